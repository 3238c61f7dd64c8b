// What the training screen asks of the record store, kept narrow so tests can hand in a fake.
import { MODULES } from '../catalogue';
import { compterFichesFormation, ecrireProgression, lireProgressions, type Base } from '../store';
import type { Progression } from './progression';

export interface ServicesFormation {
  /** Every stored progress entry, whoever the learner. */
  lireProgressions(): Promise<unknown[]>;
  ecrireProgression(p: Progression): Promise<void>;
  /** Training records of each module, by module `id`. */
  compterFiches(): Promise<Record<string, number>>;
}

export function servicesFormationMagasin(base: () => Promise<Base>): ServicesFormation {
  return {
    lireProgressions: async () => lireProgressions(await base()),
    ecrireProgression: async (p) => ecrireProgression(await base(), p),
    async compterFiches() {
      const parTable = await compterFichesFormation(await base());
      return Object.fromEntries(MODULES.map((m) => [m.id, parTable[m.table] ?? 0]));
    },
  };
}
