// Reading values of unknown shape (a stored record, a JSON answer, a kept copy).

/** A plain object: not null, not an array. */
export function estObjet(valeur: unknown): valeur is Record<string, unknown> {
  return typeof valeur === 'object' && valeur !== null && !Array.isArray(valeur);
}
