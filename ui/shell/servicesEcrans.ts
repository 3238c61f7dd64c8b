// What the shell asks of the record store and the journal, kept narrow so that screens do not
// reach into IndexedDB and tests can hand in a fake.

import type { EntreeJournal } from '../store';
import type { ServicesFormation } from '../training';
import type { SourceEnregistrements } from '../workspace';

/** Number of non-training records per module `id`. */
export type NombresParModule = Record<string, number>;

export interface VerificationJournal {
  intact: boolean;
  total: number;
  anomalieIndex?: number;
}

export interface ServicesEcrans {
  /** Opens the record store; rejects with a French message when it cannot. */
  ouvrir(): Promise<void>;
  compterFiches(): Promise<NombresParModule>;
  /** Calls `ecouteur` with fresh counts after every change of records, whoever made it; answers the unsubscribe. */
  suivreNombres?(ecouteur: (nombres: NombresParModule) => void): () => void;
  /** Generates the example records in the name of `utilisateur`; answers the number created. */
  genererExemples(utilisateur: string): Promise<number>;
  /** The `limit` most recent journal entries, newest first. */
  journalRecent(limit: number): Promise<EntreeJournal[]>;
  verifierJournal(): Promise<VerificationJournal>;
  /** The records of the module workspace, through the same store connection. */
  sourceEnregistrements?: SourceEnregistrements;
  /** Learners' progress and the training records' counts, through the same connection. */
  formation?: ServicesFormation;
}
