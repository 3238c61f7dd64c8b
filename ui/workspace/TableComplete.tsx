import { useRef } from 'preact/hooks';
import { afficheEnMontant, champParCle } from '../catalogue';
import type { DroitsRole } from '../commun/roles';
import { alignementChamp, texteBrut, texteCellule } from './texteCellule';
import { BadgeStatut } from './BadgeStatut';
import { Icone } from '../commun/Icone';
import { CaseSelection, CaseToutSelectionner, LigneEspace, MarqueExemple, triAria, type PropsTableCommune } from './partiesTable';
import { useLignesVisibles } from './lignesVisibles';
import { ID_ENTETE, paddingCss, type FormatResolu } from '../documents';
import type { ValeursChamps } from '../catalogue';

/** The table format of the list (alignment and spacing per cell) and the alignment editor's targeting. */
export interface FormatsTable {
  /** Resolved format of a cell; the heading row uses the record id `__header__`. */
  format(id: string, cle: string): FormatResolu;
  editeurOuvert: boolean;
  onCibler(id: string, cle: string): void;
}

export const INFOBULLE_ALIGNER = 'Cliquer pour aligner cette colonne';

function styleFormat(f: FormatResolu | undefined) {
  return f ? { textAlign: f.h, verticalAlign: f.v, padding: paddingCss(f.pad) } : undefined;
}

/** List columns of the full table. */
export const COLONNES_TABLE_MAX = 6;
export const INFOBULLE_TRI = 'Cliquer pour trier (double-clic pour aligner)';

export interface PropsTableComplete extends PropsTableCommune {
  droits: DroitsRole;
  onModifier: (e: ValeursChamps) => void;
  formats?: FormatsTable;
}

export function TableComplete(p: PropsTableComplete) {
  const colonnes = p.module.colonnes.slice(0, COLONNES_TABLE_MAX);
  const champs = colonnes.map((cle) => champParCle(p.module, cle));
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
              const f = p.formats?.format(ID_ENTETE, cle);
              const editeur = p.formats?.editeurOuvert === true;
              return (
                <th
                  key={cle}
                  class={`velkor-aligne-${alignementChamp(champs[i])}`}
                  style={styleFormat(f)}
                  aria-sort={triAria(p.tri, cle)}
                  onDblClick={p.formats ? () => p.formats?.onCibler(ID_ENTETE, cle) : undefined}
                >
                  <button
                    type="button"
                    class="velkor-entete-tri"
                    title={editeur ? INFOBULLE_ALIGNER : INFOBULLE_TRI}
                    onClick={() => (editeur ? p.formats?.onCibler(ID_ENTETE, cle) : p.onTrier(cle))}
                  >
                    {(champs[i]?.libelle ?? cle) + (trie ? (p.tri.sens === 'asc' ? ' [A-Z]' : ' [Z-A]') : '')}
                  </button>
                </th>
              );
            })}
            <th class="velkor-actions-ligne">Actions</th>
          </tr>
        </thead>
        <tbody ref={corps}>
          <LigneEspace hauteur={fenetre.espaceAvant} colonnes={nbColonnes} />
          {lignes.map((e, rang) => {
            const id = texteBrut(e.id);
            const premiere = texteBrut(e[colonnes[0]]);
            return (
              // Keyed by position: after a sort or a search the rows already drawn take the new
              // records' values instead of being built again.
              <tr key={fenetre.debut + rang} data-ligne="">
                <CaseSelection id={id} premiere={premiere} selection={p.selection} onBasculer={p.onBasculer} />
                {colonnes.map((cle, i) => {
                  const champ = champs[i];
                  const valeur = e[cle];
                  const f = p.formats?.format(id, cle);
                  return (
                    <td
                      key={cle}
                      class={
                        `velkor-aligne-${alignementChamp(champ)}` +
                        (champ && (afficheEnMontant(champ) || champ.type === 'date') ? ' velkor-sans-retour' : '')
                      }
                      style={styleFormat(f)}
                      onClick={p.formats?.editeurOuvert ? () => p.formats?.onCibler(id, cle) : undefined}
                      onDblClick={p.formats ? () => p.formats?.onCibler(id, cle) : undefined}
                    >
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
                    <button
                      type="button"
                      class="velkor-bouton velkor-petit"
                      aria-label="Modifier"
                      title="Modifier"
                      onClick={() => p.onModifier(e)}
                    >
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
