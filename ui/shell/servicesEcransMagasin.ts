// The shell's services on the page's record store: one connection, opened at start-up and shared
// with the module workspace, and one in-memory copy of the module stores that the home counts and
// the workspace lists are both read from.

import { MODULES } from '../catalogue';
import { CopieEnregistrements, genererExemples, lireJournalRecent, ouvrirBase, verifierJournal, type Base } from '../store';
import { servicesFormationMagasin } from '../training/servicesFormation';
import { sourceMagasin } from '../workspace/sourceMagasin';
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
  const copie = new CopieEnregistrements(base);
  const nombresDe = (parTable: Record<string, number>) => {
    const counts: NombresParModule = {};
    for (const module of MODULES) counts[module.id] = parTable[module.table] ?? 0;
    return counts;
  };

  return {
    async ouvrir() {
      await base();
    },
    async compterFiches() {
      return nombresDe(await copie.nombresHorsFormation());
    },
    suivreNombres(ecouteur) {
      return copie.suivre(
        () =>
          void copie.nombresHorsFormation().then(
            (parTable) => ecouteur(nombresDe(parTable)),
            () => undefined,
          ),
      );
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
    sourceEnregistrements: sourceMagasin(base, copie),
    formation: servicesFormationMagasin(base),
  };
}
