// The count line under the module title and the records the indicators are computed over.
import type { ValeursChamps } from '../catalogue';

export const SUFFIXE_EXEMPLES = ' (exemples)';
export const SUFFIXE_LECTURE_SEULE = ' · Lecture seule';

function estExemple(e: ValeursChamps): boolean {
  return e.est_exemple === true;
}

/** "3 éléments (exemples)", "1 élément · Lecture seule", … */
export function ligneDecompte(filtres: readonly ValeursChamps[], peutEcrire: boolean): string {
  const n = filtres.length;
  let texte = `${n} ${n > 1 ? 'éléments' : 'élément'}`;
  if (n > 0 && filtres.every(estExemple)) texte += SUFFIXE_EXEMPLES;
  if (!peutEcrire) texte += SUFFIXE_LECTURE_SEULE;
  return texte;
}

/** The records the indicators count, and whether they are the module's examples (no real record yet). */
export interface SelectionIndicateurs<T> {
  comptes: readonly T[];
  exemples: boolean;
}

/**
 * The records the indicators count, in one walk over `liste`: leaving out those `exclure` names, the
 * real records once there is one, the examples until then. Without `exclure`, a list holding only
 * examples is answered itself, so that what was computed from it can be kept with it.
 */
export function selectionPourIndicateurs<T extends ValeursChamps>(
  liste: readonly T[],
  exclure?: (e: T) => boolean,
): SelectionIndicateurs<T> {
  const reels: T[] = [];
  const exemples: T[] = [];
  for (let i = 0; i < liste.length; i++) {
    const e = liste[i];
    if (exclure?.(e)) continue;
    if (estExemple(e)) exemples.push(e);
    else reels.push(e);
  }
  // nothing left out and no real record: the list itself (empty, or only examples)
  if (!exclure && reels.length === 0) return { comptes: liste, exemples: exemples.length > 0 };
  return reels.length > 0 || exemples.length === 0 ? { comptes: reels, exemples: false } : { comptes: exemples, exemples: true };
}

/** The filtered list without its examples; the filtered list itself when only examples remain. */
export function enregistrementsPourIndicateurs<T extends ValeursChamps>(filtres: readonly T[]): readonly T[] {
  return selectionPourIndicateurs(filtres).comptes;
}
