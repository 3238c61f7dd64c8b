// Reading a text out of a value of unknown shape (a stored record, a JSON answer): only a real,
// non-empty string counts; a number or an object is not taken for a text.

export function estTexteNonVide(valeur: unknown): valeur is string {
  return typeof valeur === 'string' && valeur !== '';
}

/** The value when it is a non-empty string, else nothing. */
export function texteOuRien(valeur: unknown): string | undefined {
  return estTexteNonVide(valeur) ? valeur : undefined;
}

/** Whether `texte` holds any of `mots` (a key read against word lists). */
export function contientUnDe(texte: string, mots: readonly string[]): boolean {
  return mots.some((mot) => texte.includes(mot));
}
