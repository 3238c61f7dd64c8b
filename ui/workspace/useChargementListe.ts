// Reading a module's records into its list: at the opening, when the shell says records changed
// elsewhere, and when the source hears of a write to them.

import { useEffect, useRef } from 'preact/hooks';
import type { DefinitionModule } from '../catalogue';
import { SUIVI_IMPORT_CSV } from './csv';
import type { ListeModule } from './listeModule';
import { listeDuMode, memoriserListe } from './memoireListes';
import type { SourceEnregistrements } from '../store/sourceEnregistrements';
import type { ValeursChamps } from '../catalogue';

export interface ContexteChargement {
  liste: ListeModule;
  module: DefinitionModule;
  source: SourceEnregistrements;
  formation: boolean;
  /** Raised when records changed elsewhere (collaborators' changes): the list is read again. */
  revisionDonnees?: number;
  /** Called with each list read that is applied, while the workspace is shown. */
  apresLecture(lus: ValeursChamps[]): void;
}

/** Starts the reads; answers the function that reads the list again. */
export function useChargementListe(c: ContexteChargement): () => Promise<void> {
  const dernier = useRef(c);
  dernier.current = c;
  const monte = useRef(true);
  // Only the latest read is applied: an earlier, slower one must not bring back an older list.
  const derniereLecture = useRef(0);
  const charger = useRef(async () => {
    const { liste, module, source, formation } = dernier.current;
    const numero = ++derniereLecture.current;
    liste.definirChargement(true);
    try {
      const tous = await source.lireTout(module.table);
      if (numero !== derniereLecture.current) return;
      const gardes = listeDuMode(tous, formation);
      memoriserListe(module.table, formation, gardes);
      if (monte.current) {
        liste.definirEnregistrements(gardes);
        dernier.current.apresLecture(gardes);
      }
    } catch {
      // A failed read leaves the previous list.
    } finally {
      if (monte.current && numero === derniereLecture.current) liste.definirChargement(false);
    }
  }).current;

  useEffect(() => {
    monte.current = true;
    void charger();
    return () => {
      monte.current = false;
    };
  }, []);

  // Records changed outside this screen: read the list again (an open form keeps its values).
  const revisionVue = useRef(c.revisionDonnees);
  useEffect(() => {
    if (revisionVue.current === c.revisionDonnees) return;
    revisionVue.current = c.revisionDonnees;
    void charger();
  }, [c.revisionDonnees]);

  // A source that hears of every write to its records (any writer, another window) says so. While
  // an import writes to this module, the list waits for its end and is read once then.
  useEffect(
    () =>
      c.source.suivre?.(() => {
        if (!SUIVI_IMPORT_CSV.importe(c.module.table)) void charger();
      }),
    [c.source],
  );

  return charger;
}
