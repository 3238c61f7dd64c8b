import { describe, expect, it } from 'vitest';
import { empreinteJournal, heureJournal, texteVerification } from './formatJournal';

describe('journal screen texts', () => {
  it('shows the UTC time to the second and a 12-character fingerprint', () => {
    expect(heureJournal('2025-03-01T08:15:42.123Z')).toBe('2025-03-01 08:15:42');
    expect(empreinteJournal('ab'.repeat(32))).toBe('abababababab');
  });

  it.each([
    [{ intact: true, total: 0 }, 'Chaîne SHA-256 intacte (0 entrées).'],
    [{ intact: true, total: 17 }, 'Chaîne SHA-256 intacte (17 entrées).'],
    [{ intact: false, total: 17, anomalieIndex: 0 }, "Anomalie détectée à l'index 0."],
    [{ intact: false, total: 17, anomalieIndex: 9 }, "Anomalie détectée à l'index 9."],
  ])('%o → %s', (result, text) => {
    expect(texteVerification(result)).toBe(text);
  });
});
