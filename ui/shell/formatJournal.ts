// How the journal screen writes an entry and a verification result.

import type { VerificationJournal } from './servicesEcrans';

export const LIMITE_ECRAN_JOURNAL = 80;

/** "2025-03-01T08:15:42.123Z" → "2025-03-01 08:15:42". */
export function heureJournal(horodatage: string): string {
  return horodatage.slice(0, 19).replace('T', ' ');
}

/** The first 12 characters of the entry's digest. */
export function empreinteJournal(hash: string): string {
  return hash.slice(0, 12);
}

export function texteVerification(result: VerificationJournal): string {
  return result.intact
    ? 'Chaîne SHA-256 intacte (' + result.total + ' entrées).'
    : "Anomalie détectée à l'index " + result.anomalieIndex + '.';
}
