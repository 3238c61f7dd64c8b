// Where a table cell of the print page and of the on-screen preview may break: amounts, numbers and
// dates never (a line cut inside "115 000 FCFA" misreads the amount), other texts between words
// only, and a word too long for any column (an e-mail address, a link) anywhere inside itself.
// The PDF makes the same choice with measured widths (coupureMots.ts).

/** A word longer than this many characters may break between any two of its characters. */
export const LONGUEUR_MOT_LONG = 24;

// "115 000 FCFA", "-45 000", "12,5 %", "3 kg": a number with its group separators and a short unit
const MONTANT_OU_NOMBRE = /^[-−+]?\d[\d\s\u00a0\u202f.,']*(\s?[^\s\d]{1,6})?$/u;
// "05/12/2026", "2026-12-05", "05/12/26", optionally followed by a time "09:30"
const DATE = /^(\d{1,2}\/\d{1,2}\/\d{2,4}|\d{4}-\d{2}-\d{2})([ T]\d{1,2}[:h]\d{2}(:\d{2})?)?$/;

/** True for a cell text that must stay on one line: an amount, a number or a date. */
export function estValeurInsecable(texte: string): boolean {
  const t = texte.trim();
  if (t === '' || t.length > 40) return false;
  return MONTANT_OU_NOMBRE.test(t) || DATE.test(t);
}

export interface MorceauCellule {
  texte: string;
  /** A word too long for a column: it may break anywhere. */
  long: boolean;
}

/** The text in runs, its over-long words apart (blanks stay in the ordinary runs). */
export function morceauxCellule(texte: string): MorceauCellule[] {
  const morceaux: MorceauCellule[] = [];
  let courant = '';
  for (const mot of texte.split(/(\s+)/)) {
    if (Array.from(mot).length > LONGUEUR_MOT_LONG && mot.trim() !== '') {
      if (courant !== '') morceaux.push({ texte: courant, long: false });
      morceaux.push({ texte: mot, long: true });
      courant = '';
    } else {
      courant += mot;
    }
  }
  if (courant !== '' || morceaux.length === 0) morceaux.push({ texte: courant, long: false });
  return morceaux;
}
