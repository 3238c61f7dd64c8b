// Deleting records from the workspace: the role's check, the confirmation asked, and the list read
// again after the deletion (or after the part of it that was applied before a refusal).

import { useState } from 'preact/hooks';
import type { DefinitionModule } from '../catalogue';
import type { DroitsRole } from '../commun/roles';
import type { ListeModule } from './listeModule';
import { MESSAGES } from './messagesEspace';
import { RefusSource, type SourceEnregistrements } from '../store/sourceEnregistrements';
import type { ValeursChamps } from '../catalogue';

export interface Suppression {
  ids: string[];
  libelle: string;
}

export interface ContexteSuppression {
  module: DefinitionModule;
  droits: DroitsRole;
  source: SourceEnregistrements;
  utilisateur: string;
  liste: ListeModule;
  /** The record view shown, left for the list when its record is deleted. */
  fiche: ValeursChamps | null;
  montrerListe(): void;
  annoncer(message: string): void;
  recharger(): Promise<void>;
  signalerChangement(): void;
}

export function useSuppressionEspace(c: ContexteSuppression) {
  const [suppression, setSuppression] = useState<Suppression | null>(null);
  const [enCours, setEnCours] = useState(false);

  const demander = (ids: string[], libelle: string) => {
    if (!c.droits.peutSupprimer) return c.annoncer(MESSAGES.suppressionRefusee);
    if (ids.length === 0) return;
    setSuppression({ ids, libelle });
  };

  const confirmer = async () => {
    if (!suppression || enCours) return;
    const { ids } = suppression;
    setEnCours(true);
    try {
      await c.source.supprimerGroupe(c.module.table, ids, c.utilisateur);
    } catch (erreur) {
      setEnCours(false);
      setSuppression(null);
      if (erreur instanceof RefusSource) {
        // Refused part-way: the records before the refused one are deleted.
        await c.recharger();
        c.signalerChangement();
        c.annoncer(erreur.message);
        return;
      }
      c.annoncer('Suppression non appliquée : ' + (erreur instanceof Error ? erreur.message : String(erreur)));
      return;
    }
    setEnCours(false);
    setSuppression(null);
    c.liste.retirerDeSelection(ids);
    if (c.fiche && ids.includes(String(c.fiche.id))) c.montrerListe();
    await c.recharger();
    c.signalerChangement();
    c.annoncer(`${ids.length} élément(s) supprimé(s) définitivement.`);
  };

  return { suppression, enCours, demander, confirmer, annuler: () => setSuppression(null) };
}

export type SuppressionEspace = ReturnType<typeof useSuppressionEspace>;
