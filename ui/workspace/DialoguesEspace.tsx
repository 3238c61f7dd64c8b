// What opens above the workspace: a record's actions sheet, the document viewer, the confirmation
// of a deletion, the CSV question about ignored columns and the question about unsaved changes.

import type { DroitsRole } from '../commun/roles';
import { Visualiseur, type DocumentsEspace } from '../documents/ecrans';
import { DialogueColonnesIgnorees } from './DialogueColonnesIgnorees';
import { DialogueNonEnregistre } from './DialogueNonEnregistre';
import { DialogueSuppression } from './DialogueSuppression';
import { FeuilleActions } from './FeuilleActions';
import { libelleEnregistrement } from '../commun/libelleEnregistrement';
import type { ListeModule } from './listeModule';
import type { CsvEspace } from './useCsvEspace';
import type { FormulaireEspace } from './useFormulaireEspace';
import { useListeModule } from './useListeModule';
import type { SuppressionEspace } from './useSuppressionEspace';
import type { ValeursChamps } from '../catalogue';
import type { EnvironnementSortie } from '../commun/environnement';

interface PropsFeuilleEspace {
  liste: ListeModule;
  id: string;
  droits: DroitsRole;
  docs: DocumentsEspace;
  onFermer(): void;
  onOuvrir(e: ValeursChamps): void;
  onModifier(e: ValeursChamps): void;
  onSupprimer(ids: string[], libelle: string): void;
}

/** The actions sheet of a record of the list; gone when the record is no longer in it. */
function FeuilleEspace(p: PropsFeuilleEspace) {
  const e = useListeModule(p.liste, (l) => l.enregistrement(p.id));
  if (!e) return null;
  return (
    <FeuilleActions
      libelle={libelleEnregistrement(e)}
      droits={p.droits}
      onFermer={p.onFermer}
      onOuvrir={() => p.onOuvrir(e)}
      onModifier={() => p.onModifier(e)}
      onSupprimer={() => p.onSupprimer([String(e.id)], libelleEnregistrement(e))}
      onConsulter={() => p.docs.ouvrirApercuFiche(e)}
      onImprimer={() => p.docs.imprimerFiche(e)}
    />
  );
}

export interface PropsDialoguesEspace extends Omit<PropsFeuilleEspace, 'id' | 'onSupprimer'> {
  idModule: string;
  telephone: boolean;
  feuille: string | null;
  message: string | null;
  onMessage(message: string): void;
  env?: EnvironnementSortie;
  suppression: SuppressionEspace;
  csv: CsvEspace;
  formulaire: FormulaireEspace;
}

export function DialoguesEspace(p: PropsDialoguesEspace) {
  const { docs, suppression, csv, formulaire } = p;
  const visualiseur = docs.visualiseur;
  return (
    <>
      {p.feuille !== null && <FeuilleEspace {...p} id={p.feuille} onSupprimer={suppression.demander} />}
      {visualiseur && (
        <Visualiseur
          description={visualiseur.description}
          idModule={p.idModule}
          onOrientation={(o) => docs.changerOrientation(visualiseur.demande.type, o)}
          messageEspace={p.message}
          onMessage={p.onMessage}
          partageWhatsApp={
            visualiseur.demande.enregistrements.length === 1 ? () => docs.whatsAppFiche(visualiseur.demande.enregistrements[0]) : undefined
          }
          telephone={p.telephone}
          onFermer={docs.fermerVisualiseur}
          env={p.env}
        />
      )}
      {suppression.suppression && (
        <DialogueSuppression
          libelle={suppression.suppression.libelle}
          enCours={suppression.enCours}
          onAnnuler={suppression.annuler}
          onConfirmer={() => void suppression.confirmer()}
        />
      )}
      {csv.question && (
        <DialogueColonnesIgnorees question={csv.question} onAnnuler={() => csv.repondre(false)} onImporter={() => csv.repondre(true)} />
      )}
      {formulaire.formulaire?.dialogue && (
        <DialogueNonEnregistre
          onContinuer={formulaire.continuer}
          onAbandonner={() => formulaire.montrerListe()}
          onEnregistrer={() => void formulaire.enregistrer()}
        />
      )}
    </>
  );
}
