// Money text and the three independent rules deciding whether a field is shown as an amount.
import { grouperChiffres, chiffresEntier, valeurNumerique } from './nombres';
import { contientUnDe } from './textes';
import type { DefinitionChamp } from './types';

export const DEVISE_PAR_DEFAUT = 'FCFA';
const ESPACE_INSECABLE = '\u00A0';

/**
 * "380 000 FCFA": rounded to a whole number (halves toward +∞, so −2.5 gives −2), digits grouped
 * by three with U+00A0, then an ordinary space and the currency.
 */
export function texteArgent(valeur: unknown, devise: string = DEVISE_PAR_DEFAUT): string {
  const arrondi = Math.round(valeurNumerique(valeur));
  const signe = arrondi < 0 ? '-' : '';
  // An empty currency setting would leave a dangling space: fall back to the default label.
  const libelleDevise = String(devise ?? '').trim() || DEVISE_PAR_DEFAUT;
  return signe + grouperChiffres(chiffresEntier(Math.abs(arrondi)), ESPACE_INSECABLE) + ' ' + libelleDevise;
}

const MOTS_MONTANT_BUREAU = ['total', 'reste', 'valeur', 'montant', 'cout', 'recette'];
const MOTS_MONTANT_TELEPHONE = ['montant', 'solde', 'total', 'verse', 'attendu', 'arriere', 'avance', 'cout', 'prix', 'part_'];
const MOTS_MONTANT_LIBELLE = ['montant', 'solde', 'total', 'part_', 'reste', 'arriere', 'avance', 'cout', 'prix'];
const DEVISE_DANS_LIBELLE = /\b(?:FCFA|XAF|XOF|CDF)\b|F CFA/i;

/** Whether a label names a currency (FCFA, XAF, XOF, CDF or "F CFA", any case). */
export function libelleNommeDevise(libelle: string): boolean {
  return DEVISE_DANS_LIBELLE.test(libelle);
}

/** Money in desktop list cells, the detail view, documents, record summaries and numeric sort. */
export function afficheEnMontant(champ: DefinitionChamp): boolean {
  if (champ.type === 'montant') return true;
  return champ.type === 'calcule' && contientUnDe(champ.cle.toLowerCase(), MOTS_MONTANT_BUREAU);
}

/** Money in the phone list columns and their totals row. */
export function afficheEnMontantSurTelephone(champ: DefinitionChamp): boolean {
  if (champ.type === 'montant') return true;
  const k = champ.cle.toLowerCase();
  return champ.type === 'calcule' && contientUnDe(k, MOTS_MONTANT_TELEPHONE) && !contientUnDe(k, ['moyenne', 'pct']);
}

/** Whether the form label gets the currency suffix " (FCFA)". */
export function libellePrendDevise(champ: DefinitionChamp): boolean {
  if (champ.type === 'montant') return true;
  if (champ.type !== 'calcule') return false;
  const k = champ.cle.toLowerCase();
  if (contientUnDe(k, ['moyenne', 'pct', 'pourcent'])) return false;
  return libelleNommeDevise(champ.libelle) || contientUnDe(k, MOTS_MONTANT_LIBELLE);
}
