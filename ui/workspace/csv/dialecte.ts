// The one CSV dialect of the application, shared by the writer and the reader: UTF-8 with a byte
// order mark, ";" between fields, CR LF between records, double quotes around the fields that need them.

export const BOM = '\uFEFF';
export const SEPARATEUR = ';';
/** Separator of files whose first line holds no semicolon (files prepared by hand, keys as headers). */
export const SEPARATEUR_SECOURS = ',';
export const FIN_ENREGISTREMENT = '\r\n';
export const GUILLEMET = '"';
export const TYPE_MEDIA_CSV = 'text/csv;charset=utf-8';
/** What the file picker offers. */
export const FICHIERS_ACCEPTES = '.csv,text/csv';

/**
 * A spreadsheet runs a cell beginning with one of these as a formula. Such a text is written after
 * an apostrophe, which spreadsheets take as "this is text", and the reader removes that one mark.
 * Leading apostrophes are looked through on both sides, so that a text which itself begins with
 * apostrophes before a formula character also comes back exactly as it was.
 */
const DEBUTS_FORMULE = ['=', '+', '-', '@', '\t', '\r'];
export const MARQUE_TEXTE = "'";

function debutDeFormule(texte: string): boolean {
  let i = 0;
  while (texte[i] === MARQUE_TEXTE) i++;
  return i < texte.length && DEBUTS_FORMULE.includes(texte[i]);
}

/** The text as written to the file: one apostrophe added before a formula-looking text. */
export function neutraliserFormule(texte: string): string {
  return debutDeFormule(texte) ? MARQUE_TEXTE + texte : texte;
}

/** The reverse of `neutraliserFormule`: one apostrophe removed, and only before a formula-looking rest. */
export function retirerMarqueTexte(texte: string): string {
  return texte.startsWith(MARQUE_TEXTE) && debutDeFormule(texte.slice(1)) ? texte.slice(1) : texte;
}
