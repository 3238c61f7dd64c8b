// The shell's services on the page's record store: one connection, opened at start-up and shared
// with the module workspace, and one in-memory copy of the module stores that the home counts and
// the workspace lists are both read from.

import { MODULES } from '../catalogue';
import { CopieEnregistrements, generer_exemples, lire_journal_recent, ouvrir_base, verifier_journal, type Base } from '../store';
import { sourceMagasin } from '../workspace/records_source';
import type { ModuleCounts, ShellServices } from './services';

export function storeServices(open: () => Promise<Base> = () => ouvrir_base()): ShellServices {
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
  const countsOf = (parTable: Record<string, number>) => {
    const counts: ModuleCounts = {};
    for (const module of MODULES) counts[module.id] = parTable[module.table] ?? 0;
    return counts;
  };

  return {
    async open() {
      await base();
    },
    async countRecords() {
      return countsOf(await copie.nombresHorsFormation());
    },
    followCounts(listener) {
      return copie.suivre(() => void copie.nombresHorsFormation().then((parTable) => listener(countsOf(parTable)), () => undefined));
    },
    async generateExamples(utilisateur) {
      return generer_exemples(await base(), utilisateur);
    },
    async recentJournal(limit) {
      return lire_journal_recent(await base(), limit);
    },
    async verifyJournal() {
      return verifier_journal(await base());
    },
    recordSource: sourceMagasin(base, copie),
  };
}
