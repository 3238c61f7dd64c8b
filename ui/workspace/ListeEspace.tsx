// The list view of the workspace, drawn from the module list it listens to: every change of the
// search, filter, sort, selection or records redraws it, and nothing else of the workspace.

import { champParCle, type DefinitionModule } from '../catalogue';
import type { DroitsRole } from '../commun/roles';
import { resoudreFormat } from '../documents';
import { BarreAlignement, cibleValide, type DocumentsEspace } from '../documents/ecrans';
import type { ListeModule } from './listeModule';
import { revisionListe, useListeModule } from './useListeModule';
import { VueListe } from './VueListe';
import type { ValeursChamps } from '../catalogue';

export interface PropsListeEspace {
  liste: ListeModule;
  module: DefinitionModule;
  droits: DroitsRole;
  devise: string;
  telephone: boolean;
  docs: DocumentsEspace;
  /** The columns of the list's table. */
  colonnes: readonly string[];
  /** Id of the record whose actions sheet is open. */
  feuille: string | null;
  onNouveau(): void;
  onOuvrir(e: ValeursChamps): void;
  onModifier(e: ValeursChamps): void;
  onActions(e: ValeursChamps): void;
  onSupprimer(ids: string[], libelle: string): void;
}

export function ListeEspace(p: PropsListeEspace) {
  const { liste, module, docs } = p;
  useListeModule(liste, revisionListe);
  const affiches = liste.affiches();
  const selection = liste.selection;
  // The row ids serve the alignment editor only: a keystroke does not list them while it is closed.
  const editeurOuvert = docs.editeur.ouvert;
  const idsAffiches = editeurOuvert ? liste.idsAffiches() : [];
  const cibleAlignement = editeurOuvert ? cibleValide(docs.editeur, idsAffiches, p.colonnes) : null;
  return (
    <VueListe
      module={module}
      droits={p.droits}
      devise={p.devise}
      telephone={p.telephone}
      chargement={liste.chargement}
      nombreTotal={liste.enregistrements.length}
      affiches={affiches}
      pourIndicateurs={liste.pourIndicateurs()}
      recherche={liste.recherche}
      filtreStatut={liste.filtreStatut}
      tri={liste.tri}
      selection={selection}
      feuilleOuverte={p.feuille}
      onRecherche={(texte) => liste.chercher(texte)}
      onFiltre={(statut) => liste.filtrer(statut)}
      onEffacerFiltres={() => liste.effacerFiltres()}
      onTrier={(c) => liste.trier(c)}
      onBasculer={(id) => liste.basculer(id)}
      onBasculerTout={() => liste.basculerTout()}
      onSupprimerSelection={() => p.onSupprimer([...selection], `${selection.size} élément(s) sélectionné(s)`)}
      onNouveau={p.onNouveau}
      onOuvrir={p.onOuvrir}
      onModifier={p.onModifier}
      onActions={p.onActions}
      onExporterSelection={() => void docs.exporterSelection(affiches, selection)}
      formats={{
        format: (id, cle) => resoudreFormat(docs.tableau, id, cle, champParCle(module, cle)?.type),
        editeurOuvert,
        onCibler: (id, cle) => docs.cibler({ id, cle }),
      }}
      barreAlignement={
        editeurOuvert && (
          <BarreAlignement
            module={module}
            prefs={docs.tableau}
            cible={cibleAlignement}
            portee={docs.editeur.portee}
            idsAffiches={idsAffiches}
            onPortee={docs.choisirPortee}
            onChoix={(changement) => docs.choisirFormat(cibleAlignement, changement)}
            onReinitialiser={docs.reinitialiserFormats}
          />
        )
      }
    />
  );
}
