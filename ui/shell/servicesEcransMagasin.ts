// The shell's services on the page's record store: one connection, opened at start-up and shared
// with the module workspace.

import { MODULES } from '../catalogue';
import { compterHorsFormation, genererExemples, lireJournalRecent, ouvrirBase, verifierJournal, type Base } from '../store';
import { servicesFormationMagasin } from '../training/servicesFormation';
import { sourceMagasin } from '../workspace/sourceEnregistrements';
import type { NombresParModule, ServicesEcrans } from './servicesEcrans';

export function servicesEcransMagasin(open: () => Promise<Base> = () => ouvrirBase()): ServicesEcrans {
  let connection: Promise<Base> | null = null;
  // A failed opening is tried again on the next use rather than kept as a permanent failure.
  const base = () => {
    connection ??= open().catch((e: unknown) => {
      connection = null;
      throw e;
    });
    return connection;
  };

  return {
    async ouvrir() {
      await base();
    },
    async compterFiches() {
      const parTable = await compterHorsFormation(await base());
      const counts: NombresParModule = {};
      for (const module of MODULES) counts[module.id] = parTable[module.table] ?? 0;
      return counts;
    },
    async genererExemples(utilisateur) {
      return genererExemples(await base(), utilisateur);
    },
    async journalRecent(limit) {
      return lireJournalRecent(await base(), limit);
    },
    async verifierJournal() {
      return verifierJournal(await base());
    },
    sourceEnregistrements: sourceMagasin(base),
    formation: servicesFormationMagasin(base),
  };
}
