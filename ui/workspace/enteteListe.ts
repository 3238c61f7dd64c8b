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

/** The filtered list without its examples; the filtered list itself when only examples remain. */
export function enregistrementsPourIndicateurs<T extends ValeursChamps>(filtres: readonly T[]): readonly T[] {
  const reels = filtres.filter((e) => !estExemple(e));
  return reels.length > 0 ? reels : filtres;
}
