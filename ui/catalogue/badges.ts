// Colour of a status badge, read from words in the status text.

export type BadgeColour = 'green' | 'orange' | 'red' | 'grey' | 'blue';

/** Background of each badge colour; the text is white. */
export const BADGE_HEX: Readonly<Record<BadgeColour, string>> = Object.freeze({
  green: '#15803D',
  orange: '#B45309',
  red: '#DC2626',
  grey: '#6B7280',
  blue: '#2563EB',
});

const RULES: ReadonlyArray<[BadgeColour, readonly string[]]> = [
  ['green', ['pay', 'valid', 'term', 'actif', 'service', 'confirm']],
  ['orange', ['attent', 'cours', 'bas', 'planif', 'garage', 'suivi']],
  ['red', ['annul', 'rejet', 'retard', 'suspend']],
  ['grey', ['archiv']],
];

export function statusBadgeColour(status: unknown): BadgeColour {
  const text = String(status ?? '').toLowerCase();
  for (const [colour, words] of RULES) if (words.some((w) => text.includes(w))) return colour;
  return 'blue';
}
