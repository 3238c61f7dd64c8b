// What the shell asks of the record store and the journal, kept narrow so that screens do not
// reach into IndexedDB and tests can hand in a fake.

import type { EntreeJournal } from '../store';
import type { SourceEnregistrements } from '../workspace';

/** Number of non-training records per module `id`. */
export type ModuleCounts = Record<string, number>;

export type JournalEntry = EntreeJournal;
export interface JournalVerification {
  intact: boolean;
  total: number;
  anomalieIndex?: number;
}

export interface ShellServices {
  /** Opens the record store; rejects with a French message when it cannot. */
  open(): Promise<void>;
  countRecords(): Promise<ModuleCounts>;
  /** Calls `listener` with fresh counts after every change of records, whoever made it; answers the unsubscribe. */
  followCounts?(listener: (counts: ModuleCounts) => void): () => void;
  /** Generates the example records in the name of `utilisateur`; answers the number created. */
  generateExamples(utilisateur: string): Promise<number>;
  /** The `limit` most recent journal entries, newest first. */
  recentJournal(limit: number): Promise<JournalEntry[]>;
  verifyJournal(): Promise<JournalVerification>;
  /** The records of the module workspace, through the same store connection. */
  recordSource?: SourceEnregistrements;
}
