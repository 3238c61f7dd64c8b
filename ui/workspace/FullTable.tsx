import { useRef } from 'preact/hooks';
import { fieldByKey, type ModuleDefinition } from '../catalogue';
import type { DroitsRole } from '../access/roles';
import type { Enregistrement } from './list_search';
import type { SensTri } from './list_sort';
import { toutEstSelectionne, type Selection } from './selection';
import { alignementChamp, texteBrut, texteCellule } from './cell_text';
import { BadgeExemple, BadgeStatut } from './StatusBadge';
import { Icone } from './Icon';
import { useLignesVisibles } from './visible_rows';

/** List columns of the full table. */
export const COLONNES_TABLE_MAX = 6;
export const INFOBULLE_TRI = 'Cliquer pour trier (double-clic pour aligner)';

export interface PropsTable {
  module: ModuleDefinition;
  enregistrements: readonly Enregistrement[];
  droits: DroitsRole;
  devise: string;
  tri: { colonne: string; sens: SensTri };
  selection: Selection;
  onTrier: (colonne: string) => void;
  onBasculer: (id: string) => void;
  onBasculerTout: () => void;
  onOuvrir: (e: Enregistrement) => void;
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
            <th class="velkor-col-choix">
              <input
                type="checkbox"
                aria-label="Tout sélectionner"
                checked={toutEstSelectionne(p.selection, p.enregistrements)}
                onChange={p.onBasculerTout}
              />
            </th>
            {colonnes.map((cle, i) => {
              const trie = p.tri.colonne === cle;
              return (
                <th
                  key={cle}
                  class={`velkor-aligne-${alignementChamp(champs[i])}`}
                  aria-sort={trie ? (p.tri.sens === 'asc' ? 'ascending' : 'descending') : undefined}
                >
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
          {fenetre.espaceAvant > 0 && <tr aria-hidden="true" style={{ height: `${fenetre.espaceAvant}px` }}><td colSpan={nbColonnes} /></tr>}
          {lignes.map((e) => {
            const id = texteBrut(e.id);
            const premiere = texteBrut(e[colonnes[0]]);
            return (
              <tr key={id} data-ligne="">
                <td class="velkor-col-choix">
                  <input
                    type="checkbox"
                    aria-label={'Sélectionner ' + (premiere || id)}
                    checked={p.selection.has(id)}
                    onChange={() => p.onBasculer(id)}
                  />
                </td>
                {colonnes.map((cle, i) => {
                  const champ = champs[i];
                  const valeur = e[cle];
                  return (
                    <td key={cle} class={`velkor-aligne-${alignementChamp(champ)}`}>
                      {i === 0 && e.est_exemple === true && (
                        <>
                          <BadgeExemple court={false} />{' '}
                        </>
                      )}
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
          {fenetre.espaceApres > 0 && <tr aria-hidden="true" style={{ height: `${fenetre.espaceApres}px` }}><td colSpan={nbColonnes} /></tr>}
        </tbody>
      </table>
    </div>
  );
}
