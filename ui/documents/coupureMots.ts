// Words too wide for their table column (e-mail addresses, links, long references) are
// broken inside the column in the PDF, as the print page and the preview do with CSS.
// The PDF writer otherwise widens every shared column to the longest word and the table
// runs past the page edge.

/**
 * Advance widths of the printable ASCII characters (space to "~") in Roboto, in 1/2048 em,
 * the larger of the regular and the medium weights so a bold heading is never under-measured.
 */
const LARGEURS_ROBOTO = [
  509, 542, 656, 1261, 1164, 1508, 1313, 358, 709, 716, 908, 1162, 458, 696, 569, 845, 1164, 1164, 1164, 1164, 1164, 1164, 1164, 1164, 1164,
  1164, 540, 491, 1042, 1152, 1071, 996, 1839, 1358, 1293, 1337, 1344, 1164, 1132, 1395, 1461, 580, 1138, 1294, 1106, 1791, 1461, 1411,
  1307, 1411, 1289, 1240, 1248, 1340, 1322, 1817, 1293, 1251, 1235, 556, 853, 556, 878, 924, 656, 1114, 1151, 1072, 1155, 1097, 723, 1161,
  1138, 522, 514, 1068, 522, 1796, 1140, 1168, 1151, 1164, 724, 1057, 682, 1139, 1016, 1539, 1030, 1003, 1030, 693, 509, 693, 1393,
];
const UNITES_PAR_EM = 2048;
/** Any other character (symbols, other scripts) is counted as wide as the widest Latin letters. */
const LARGEUR_INCONNUE = 2000;

function largeurCaractere(c: string): number {
  let code = c.codePointAt(0) ?? 0;
  if (code > 126) code = c.normalize('NFD').codePointAt(0) ?? code; // "é" measures as "e"
  return code >= 32 && code <= 126 ? LARGEURS_ROBOTO[code - 32] : LARGEUR_INCONNUE;
}

/** Width of a text in points at a font size (Roboto). */
export function largeurTexte(texte: string, taille: number): number {
  let unites = 0;
  for (const c of texte) unites += largeurCaractere(c);
  return (unites / UNITES_PAR_EM) * taille;
}

/** A run of a table cell for the writer: a long word carries `wordBreak` so it breaks anywhere. */
export interface MorceauTexte {
  text: string;
  wordBreak?: 'break-all';
}

/**
 * The cell's text as it should reach the writer: unchanged when every word fits in `largeur`
 * points, else runs in which each word wider than the column may break between any two characters.
 */
export function texteCoupable(texte: string, largeur: number, taille: number): string | MorceauTexte[] {
  const mots = texte.split(/(\s+)/);
  if (!mots.some((m) => m.trim() !== '' && largeurTexte(m, taille) > largeur)) return texte;
  const morceaux: MorceauTexte[] = [];
  let courant = '';
  for (const mot of mots) {
    if (mot.trim() !== '' && largeurTexte(mot, taille) > largeur) {
      if (courant !== '') morceaux.push({ text: courant });
      morceaux.push({ text: mot, wordBreak: 'break-all' });
      courant = '';
    } else {
      courant += mot;
    }
  }
  if (courant !== '') morceaux.push({ text: courant });
  return morceaux;
}
