// The device name sent with a redeemed code and a login, from the browser's user-agent text.

const REGLES: ReadonlyArray<[RegExp, string]> = [
  [/android/i, 'Téléphone / Tablette Android'],
  [/iphone|ipad|ios/i, 'iPhone / iPad'],
  [/windows/i, 'Ordinateur Windows'],
  [/mac/i, 'Ordinateur Mac'],
];

export function libelleAppareil(userAgent: string): string {
  return REGLES.find(([motif]) => motif.test(userAgent))?.[1] ?? 'Navigateur collaborateur';
}
