import { useMemo, useRef } from 'preact/hooks';
import { colonnesTelephone, totalColonne } from './colonnesTelephone';
import { libelleEnregistrement } from '../commun/libelleEnregistrement';
import { texteBrut } from './texteCellule';
import { BadgeStatut } from './BadgeStatut';
import { texteArgent, afficheEnMontantSurTelephone } from '../catalogue';
import { useLignesVisibles } from './lignesVisibles';
import { CaseSelection, CaseToutSelectionner, LigneEspace, MarqueExemple, triAria, type PropsTableCommune } from './partiesTable';
import type { ValeursChamps } from '../catalogue';

/** Check box, three columns and the actions button. */
const NB_COLONNES = 5;

export interface PropsTableTelephone extends PropsTableCommune {
  feuilleOuverte: string | null;
  onActions: (e: ValeursChamps) => void;
}

/** The compact three-column table of phone-sized screens, with its totals row. */
export function TableTelephone(p: PropsTableTelephone) {
  const colonnes = useMemo(() => colonnesTelephone(p.module.champs, p.module.colonnes, afficheEnMontantSurTelephone), [p.module]);
  const corps = useRef<HTMLTableSectionElement>(null);
  const fenetre = useLignesVisibles(p.enregistrements.length, corps);
  const lignes = p.enregistrements.slice(fenetre.debut, fenetre.fin);
  const avecTotaux = p.enregistrements.length > 0 && colonnes.some((c) => c.estMontant);
  const typeDe = (cle: string) => p.module.champs.find((c) => c.cle === cle)?.type;

  return (
    <div class="velkor-table-cadre">
      <table class="velkor-table velkor-table-telephone">
        <thead>
          <tr>
            <CaseToutSelectionner selection={p.selection} enregistrements={p.enregistrements} onBasculerTout={p.onBasculerTout} />
            {colonnes.map((c) => {
              const trie = p.tri.colonne === c.cle;
              return (
                <th key={c.cle} class={`velkor-aligne-${c.alignement}`} aria-sort={triAria(p.tri, c.cle)}>
                  <button type="button" class="velkor-entete-tri" onClick={() => p.onTrier(c.cle)}>
                    {c.titre + (trie ? (p.tri.sens === 'asc' ? ' ▲' : ' ▼') : '')}
                  </button>
                </th>
              );
            })}
            <th aria-label="Actions">⋮</th>
          </tr>
        </thead>
        <tbody ref={corps}>
          <LigneEspace hauteur={fenetre.espaceAvant} colonnes={NB_COLONNES} />
          {lignes.map((e, rang) => {
            const id = texteBrut(e.id);
            const premiere = texteBrut(e[colonnes[0]?.cle ?? '']);
            const libelle = libelleEnregistrement(e);
            return (
              // Keyed by position: after a sort or a search the rows already drawn take the new
              // records' values instead of being built again.
              <tr key={fenetre.debut + rang} data-ligne="">
                <CaseSelection id={id} premiere={premiere} selection={p.selection} onBasculer={p.onBasculer} />
                {colonnes.map((c, i) => {
                  const valeur = e[c.cle];
                  const texte = texteBrut(valeur);
                  const statut = typeDe(c.cle) === 'statut' && texte !== '';
                  let contenu;
                  if (statut) contenu = <BadgeStatut statut={texte} />;
                  else if (c.estMontant) contenu = <span class="velkor-sans-retour">{texteArgent(valeur, p.devise)}</span>;
                  else if (typeDe(c.cle) === 'date') contenu = <span class="velkor-sans-retour">{texte}</span>;
                  else contenu = texte;
                  // The identifying first column wraps whole; other plain texts keep two lines,
                  // with the whole value as tooltip.
                  const texteLibre = !statut && !c.estMontant && typeDe(c.cle) !== 'date';
                  const coupee = texteLibre && i > 0;
                  const classe = i === 0 && texteLibre ? ' velkor-cellule-identifiant' : coupee ? ' velkor-cellule-coupee' : '';
                  return (
                    <td
                      key={c.cle}
                      class={`velkor-aligne-${c.alignement} velkor-cellule-touchable` + classe}
                      title={coupee ? texte : undefined}
                      onClick={() => p.onOuvrir(e)}
                    >
                      {i === 0 && <MarqueExemple enregistrement={e} court />}
                      {coupee ? <span class="velkor-deux-lignes">{contenu}</span> : contenu}
                    </td>
                  );
                })}
                <td class="velkor-actions-ligne">
                  <button
                    type="button"
                    class="velkor-bouton velkor-petit"
                    aria-label={'Actions pour ' + libelle}
                    aria-expanded={p.feuilleOuverte === id}
                    onClick={() => p.onActions(e)}
                  >
                    ⋮
                  </button>
                </td>
              </tr>
            );
          })}
          <LigneEspace hauteur={fenetre.espaceApres} colonnes={NB_COLONNES} />
        </tbody>
        {avecTotaux && (
          <tfoot>
            <tr class="velkor-ligne-totaux">
              <td />
              {colonnes.map((c, i) => (
                <td key={c.cle} class={`velkor-aligne-${c.alignement}`}>
                  {i === 0 ? (
                    `Total (${p.enregistrements.length})`
                  ) : c.estMontant ? (
                    <span class="velkor-sans-retour">{texteArgent(totalColonne(p.enregistrements, c.cle), p.devise)}</span>
                  ) : (
                    ''
                  )}
                </td>
              ))}
              <td />
            </tr>
          </tfoot>
        )}
      </table>
    </div>
  );
}
