// Summaries of repeated measures, as every benchmark prints them.

/** The middle value (the upper one of an even count). */
export function mediane(valeurs: number[]): number {
  const v = [...valeurs].sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
}

/** The `p`-th percentile, by the nearest rank. */
export function centile(valeurs: number[], p: number): number {
  const v = [...valeurs].sort((a, b) => a - b);
  return v[Math.min(v.length - 1, Math.ceil((p / 100) * v.length) - 1)];
}
