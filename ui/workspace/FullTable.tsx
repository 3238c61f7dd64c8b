import { useRef } from 'preact/hooks';
import { fieldByKey } from '../catalogue';
import type { DroitsRole } from '../access/roles';
import type { Enregistrement } from './list_search';
import { alignementChamp, texteBrut, texteCellule } from './cell_text';
import { BadgeStatut } from './StatusBadge';
import { Icone } from './Icon';
import { CaseSelection, CaseToutSelectionner, LigneEspace, MarqueExemple, triAria, type PropsTableCommune } from './table_parts';
import { useLignesVisibles } from './visible_rows';

/** List columns of the full table. */
export const COLONNES_TABLE_MAX = 6;
export const INFOBULLE_TRI = 'Cliquer pour trier (double-clic pour aligner)';

export interface PropsTable extends PropsTableCommune {
  droits: DroitsRole;
  onModifier: (e: Enregistrement) => void;
}

export function TableComplete(p: PropsTable) {
  const colonnes = p.module.colonnes.slice(0, COLONNES_TABLE_MAX);
  const champs = colonnes.map((cle) => fieldByKey(p.module, cle));
  const corps = useRef<HTMLTableSectionElement>(null);
  const fenetre = useLignesVisibles(p.enregistrements.length, corps);
  const lignes = p.enregistrements.slice(fenetre.debut, fenetre.fin);
  const nbColonnes = colonnes.length + 2;

  return (
    <div class="velkor-table-cadre">
      <table class="velkor-table">
        <thead>
          <tr>
            <CaseToutSelectionner selection={p.selection} enregistrements={p.enregistrements} onBasculerTout={p.onBasculerTout} />
            {colonnes.map((cle, i) => {
              const trie = p.tri.colonne === cle;
              return (
                <th key={cle} class={`velkor-aligne-${alignementChamp(champs[i])}`} aria-sort={triAria(p.tri, cle)}>
                  <button type="button" class="velkor-entete-tri" title={INFOBULLE_TRI} onClick={() => p.onTrier(cle)}>
                    {(champs[i]?.libelle ?? cle) + (trie ? (p.tri.sens === 'asc' ? ' [A-Z]' : ' [Z-A]') : '')}
                  </button>
                </th>
              );
            })}
            <th>Actions</th>
          </tr>
        </thead>
        <tbody ref={corps}>
          <LigneEspace hauteur={fenetre.espaceAvant} colonnes={nbColonnes} />
          {lignes.map((e) => {
            const id = texteBrut(e.id);
            const premiere = texteBrut(e[colonnes[0]]);
            return (
              <tr key={id} data-ligne="">
                <CaseSelection id={id} premiere={premiere} selection={p.selection} onBasculer={p.onBasculer} />
                {colonnes.map((cle, i) => {
                  const champ = champs[i];
                  const valeur = e[cle];
                  return (
                    <td key={cle} class={`velkor-aligne-${alignementChamp(champ)}`}>
                      {i === 0 && <MarqueExemple enregistrement={e} court={false} />}
                      {champ?.type === 'statut' && texteBrut(valeur) ? (
                        <BadgeStatut statut={texteBrut(valeur)} />
                      ) : (
                        texteCellule(champ, valeur, p.devise)
                      )}
                    </td>
                  );
                })}
                <td class="velkor-actions-ligne">
                  <button type="button" class="velkor-bouton velkor-petit" onClick={() => p.onOuvrir(e)}>
                    Ouvrir
                  </button>
                  {p.droits.peutEcrire && (
                    <button type="button" class="velkor-bouton velkor-petit" aria-label="Modifier" title="Modifier" onClick={() => p.onModifier(e)}>
                      <Icone nom="crayon" />
                    </button>
                  )}
                </td>
              </tr>
            );
          })}
          <LigneEspace hauteur={fenetre.espaceApres} colonnes={nbColonnes} />
        </tbody>
      </table>
    </div>
  );
}
