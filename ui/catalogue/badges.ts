// Colour of a status badge, read from words in the status text.

export type CouleurBadge = 'green' | 'orange' | 'red' | 'grey' | 'blue';

/** Background of each badge colour; the text is white. */
export const HEX_BADGE: Readonly<Record<CouleurBadge, string>> = Object.freeze({
  green: '#15803D',
  orange: '#B45309',
  red: '#DC2626',
  grey: '#6B7280',
  blue: '#2563EB',
});

const RULES: ReadonlyArray<[CouleurBadge, readonly string[]]> = [
  ['green', ['pay', 'valid', 'term', 'actif', 'service', 'confirm']],
  ['orange', ['attent', 'cours', 'bas', 'planif', 'garage', 'suivi']],
  ['red', ['annul', 'rejet', 'retard', 'suspend']],
  ['grey', ['archiv']],
];

export function couleurBadgeStatut(status: unknown): CouleurBadge {
  const text = String(status ?? '').toLowerCase();
  for (const [colour, words] of RULES) if (words.some((w) => text.includes(w))) return colour;
  return 'blue';
}
