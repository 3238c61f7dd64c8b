import type { DefinitionModule } from '../catalogue';
import { CLE_STATUT, champParCle } from '../catalogue';
import type { DroitsRole } from '../commun/roles';
import { FILTRE_TOUS } from './rechercheListe';
import type { SensTri } from './triListe';
import type { Selection } from './selection';
import { CartesIndicateurs } from './CartesIndicateurs';
import { TableComplete, type FormatsTable } from './TableComplete';
import type { ComponentChildren } from 'preact';
import { TableTelephone } from './TableTelephone';
import type { ValeursChamps } from '../catalogue';

export const TEXTE_CHARGEMENT = 'Chargement des données locales...';
export const TEXTE_AUCUN_RESULTAT = 'Aucun résultat ne correspond à votre recherche ou à vos filtres.';

export interface PropsVueListe {
  module: DefinitionModule;
  droits: DroitsRole;
  devise: string;
  telephone: boolean;
  chargement: boolean;
  /** Records of the module before search and filter. */
  nombreTotal: number;
  affiches: readonly ValeursChamps[];
  pourIndicateurs: readonly ValeursChamps[];
  recherche: string;
  filtreStatut: string;
  tri: { colonne: string; sens: SensTri };
  selection: Selection;
  feuilleOuverte: string | null;
  onRecherche: (texte: string) => void;
  onFiltre: (statut: string) => void;
  onEffacerFiltres: () => void;
  onTrier: (colonne: string) => void;
  onBasculer: (id: string) => void;
  onBasculerTout: () => void;
  onSupprimerSelection: () => void;
  onNouveau: () => void;
  onOuvrir: (e: ValeursChamps) => void;
  onModifier: (e: ValeursChamps) => void;
  onActions: (e: ValeursChamps) => void;
  /** "Exporter PDF sélection": a list PDF of the selected rows the list shows. */
  onExporterSelection?: () => void;
  /** Table format of the list and the alignment editor's targeting. */
  formats?: FormatsTable;
  /** The alignment editor's bar, drawn above the table while the editor is open. */
  barreAlignement?: ComponentChildren;
}

/** The list view: indicator cards, list bar, selection bar, empty states and the table. */
export function VueListe(p: PropsVueListe) {
  const { module, droits } = p;
  const champStatut = champParCle(module, CLE_STATUT);
  const filtrable = champStatut?.type === 'statut';
  return (
    <>
      <CartesIndicateurs module={module} enregistrements={p.pourIndicateurs} devise={p.devise} />
      <div class="velkor-barre-liste">
        <input
          type="search"
          class="velkor-controle velkor-recherche"
          placeholder="Rechercher…"
          aria-label={'Rechercher dans ' + module.nom}
          value={p.recherche}
          onInput={(e) => p.onRecherche(e.currentTarget.value)}
        />
        {filtrable && (
          <select
            class="velkor-controle velkor-filtre"
            aria-label="Filtrer par statut"
            value={p.filtreStatut}
            onChange={(e) => p.onFiltre(e.currentTarget.value)}
          >
            <option value={FILTRE_TOUS}>Tous</option>
            {(champStatut.options ?? []).map((o) => (
              <option key={o} value={o}>
                {o}
              </option>
            ))}
          </select>
        )}
        {droits.peutEcrire && (
          <button
            type="button"
            class="velkor-bouton velkor-primaire velkor-ajouter"
            aria-label={'Ajouter ' + module.objetCentral}
            onClick={p.onNouveau}
          >
            +
          </button>
        )}
      </div>
      {p.selection.size > 0 && (droits.peutSupprimer || p.onExporterSelection) && (
        <div class="velkor-barre-selection">
          {droits.peutSupprimer && (
            <button type="button" class="velkor-bouton velkor-destructif" onClick={p.onSupprimerSelection}>
              Supprimer ({p.selection.size})
            </button>
          )}
          {p.onExporterSelection && (
            <button type="button" class="velkor-bouton" onClick={p.onExporterSelection}>
              Exporter PDF sélection
            </button>
          )}
        </div>
      )}
      {p.formats?.editeurOuvert && p.barreAlignement}
      {p.chargement && <div class="velkor-carte velkor-chargement-liste">{TEXTE_CHARGEMENT}</div>}
      {!p.chargement && p.affiches.length === 0 && (
        <div class="velkor-carte velkor-liste-vide">
          {p.nombreTotal === 0 ? (
            <>
              <p>{`Aucun élément enregistré dans ${module.nom}.`}</p>
              {droits.peutEcrire && (
                <button type="button" class="velkor-bouton velkor-primaire" onClick={p.onNouveau}>
                  Créer le premier élément
                </button>
              )}
            </>
          ) : (
            <>
              <p>{TEXTE_AUCUN_RESULTAT}</p>
              <button type="button" class="velkor-bouton" onClick={p.onEffacerFiltres}>
                Effacer les filtres
              </button>
            </>
          )}
        </div>
      )}
      {p.affiches.length > 0 &&
        (p.telephone && !p.formats?.editeurOuvert ? (
          <TableTelephone
            module={module}
            enregistrements={p.affiches}
            devise={p.devise}
            tri={p.tri}
            selection={p.selection}
            feuilleOuverte={p.feuilleOuverte}
            onTrier={p.onTrier}
            onBasculer={p.onBasculer}
            onBasculerTout={p.onBasculerTout}
            onOuvrir={p.onOuvrir}
            onActions={p.onActions}
          />
        ) : (
          <TableComplete
            module={module}
            enregistrements={p.affiches}
            droits={droits}
            devise={p.devise}
            tri={p.tri}
            selection={p.selection}
            onTrier={p.onTrier}
            onBasculer={p.onBasculer}
            onBasculerTout={p.onBasculerTout}
            onOuvrir={p.onOuvrir}
            onModifier={p.onModifier}
            formats={p.formats}
          />
        ))}
    </>
  );
}
