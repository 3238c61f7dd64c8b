// How the journal screen writes an entry and a verification result.

import type { JournalVerification } from './services';

export const JOURNAL_SCREEN_LIMIT = 80;

/** "2025-03-01T08:15:42.123Z" → "2025-03-01 08:15:42". */
export function journalTime(horodatage: string): string {
  return horodatage.slice(0, 19).replace('T', ' ');
}

/** The first 12 characters of the entry's digest. */
export function journalFingerprint(hash: string): string {
  return hash.slice(0, 12);
}

export function verificationText(result: JournalVerification): string {
  return result.intact
    ? 'Chaîne SHA-256 intacte (' + result.total + ' entrées).'
    : "Anomalie détectée à l'index " + result.anomalieIndex + '.';
}
