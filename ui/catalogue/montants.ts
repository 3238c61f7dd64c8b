// Money text and the three independent rules deciding whether a field is shown as an amount.
import { grouperChiffres, chiffresEntier, valeurNumerique } from './nombres';
import type { DefinitionChamp } from './types';

export const DEVISE_PAR_DEFAUT = 'FCFA';
const NBSP = '\u00A0';

/**
 * "380 000 FCFA": rounded to a whole number (halves toward +∞, so −2.5 gives −2), digits grouped
 * by three with U+00A0, then an ordinary space and the currency.
 */
export function texteArgent(value: unknown, devise: string = DEVISE_PAR_DEFAUT): string {
  const rounded = Math.round(valeurNumerique(value));
  const sign = rounded < 0 ? '-' : '';
  // An empty currency setting would leave a dangling space: fall back to the default label.
  const currency = String(devise ?? '').trim() || DEVISE_PAR_DEFAUT;
  return sign + grouperChiffres(chiffresEntier(Math.abs(rounded)), NBSP) + ' ' + currency;
}

const containsAny = (text: string, words: readonly string[]): boolean => words.some((w) => text.includes(w));

const DESKTOP_MONEY_WORDS = ['total', 'reste', 'valeur', 'montant', 'cout', 'recette'];
const PHONE_MONEY_WORDS = ['montant', 'solde', 'total', 'verse', 'attendu', 'arriere', 'avance', 'cout', 'prix', 'part_'];
const LABEL_MONEY_WORDS = ['montant', 'solde', 'total', 'part_', 'reste', 'arriere', 'avance', 'cout', 'prix'];
const CURRENCY_IN_LABEL = /\b(?:FCFA|XAF|XOF|CDF)\b|F CFA/i;

/** Whether a label names a currency (FCFA, XAF, XOF, CDF or "F CFA", any case). */
export function libelleNommeDevise(libelle: string): boolean {
  return CURRENCY_IN_LABEL.test(libelle);
}

/** Money in desktop list cells, the detail view, documents, record summaries and numeric sort. */
export function afficheEnMontant(field: DefinitionChamp): boolean {
  if (field.type === 'montant') return true;
  return field.type === 'calcule' && containsAny(field.cle.toLowerCase(), DESKTOP_MONEY_WORDS);
}

/** Money in the phone list columns and their totals row. */
export function afficheEnMontantSurTelephone(field: DefinitionChamp): boolean {
  if (field.type === 'montant') return true;
  const k = field.cle.toLowerCase();
  return field.type === 'calcule' && containsAny(k, PHONE_MONEY_WORDS) && !containsAny(k, ['moyenne', 'pct']);
}

/** Whether the form label gets the currency suffix " (FCFA)". */
export function libellePrendDevise(field: DefinitionChamp): boolean {
  if (field.type === 'montant') return true;
  if (field.type !== 'calcule') return false;
  const k = field.cle.toLowerCase();
  if (containsAny(k, ['moyenne', 'pct', 'pourcent'])) return false;
  return libelleNommeDevise(field.libelle) || containsAny(k, LABEL_MONEY_WORDS);
}
