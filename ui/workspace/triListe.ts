// Sorting of the module list. The sort is stable and "desc" inverts the comparison (not the result),
// so records with equal keys keep the order they came in (most recently modified first).

import { valeurNumerique } from '../catalogue';
import type { ValeursChamps } from '../catalogue';

export type SensTri = 'asc' | 'desc';

/** What the sort needs to know about the column's field. */
export interface ChampTriable {
  cle: string;
  type: string;
}

type Cle = number | string;

const collationFrancaise = new Intl.Collator('fr');
const DATE_FRANCAISE = /^(\d{2})\/(\d{2})\/(\d{4})$/;

function enTexte(valeur: unknown): string {
  return valeur === null || valeur === undefined ? '' : String(valeur);
}

/** "JJ/MM/AAAA" rewritten "AAAA-MM-JJ"; any other text unchanged. */
export function dateTriable(valeur: unknown): string {
  const texte = enTexte(valeur);
  const m = DATE_FRANCAISE.exec(texte);
  return m ? `${m[3]}-${m[2]}-${m[1]}` : texte;
}

type Genre = 'nombre' | 'date' | 'texte';

function genreDeTri<C extends ChampTriable>(champ: C | undefined, estMontant: (c: C) => boolean): Genre {
  if (!champ) return 'texte';
  if (champ.type === 'entier' || estMontant(champ)) return 'nombre';
  if (champ.type === 'date') return 'date';
  return 'texte';
}

/**
 * Sorts (a copy of) the records by one column.
 * `estMontant` tells whether a field counts as money for lists and numeric sort.
 */
export function trierEnregistrements<T extends ValeursChamps, C extends ChampTriable>(
  enregistrements: readonly T[],
  champ: C | undefined,
  cleColonne: string,
  sens: SensTri,
  estMontant: (c: C) => boolean,
): T[] {
  const genre = genreDeTri(champ, estMontant);
  const cles: Cle[] = enregistrements.map((e) => {
    const v = e[cleColonne];
    if (genre === 'nombre') return valeurNumerique(v);
    if (genre === 'date') return dateTriable(v);
    return enTexte(v);
  });
  const comparer: (a: Cle, b: Cle) => number =
    genre === 'nombre'
      ? (a, b) => (a as number) - (b as number)
      : genre === 'date'
        ? (a, b) => (a < b ? -1 : a > b ? 1 : 0)
        : (a, b) => collationFrancaise.compare(a as string, b as string);
  const signe = sens === 'desc' ? -1 : 1;
  const indices = enregistrements.map((_, i) => i);
  indices.sort((i, j) => signe * comparer(cles[i], cles[j]));
  return indices.map((i) => enregistrements[i]);
}

/** Clicking a heading: the same column toggles the direction, another column starts ascending. */
export function triApresClic(actuel: { colonne: string; sens: SensTri }, colonne: string): { colonne: string; sens: SensTri } {
  if (actuel.colonne === colonne) return { colonne, sens: actuel.sens === 'asc' ? 'desc' : 'asc' };
  return { colonne, sens: 'asc' };
}

/** Loading order: `modifie_le` text, most recent first. */
export function ordreDeChargement<T extends ValeursChamps>(enregistrements: readonly T[]): T[] {
  return enregistrements.slice().sort((a, b) => {
    const x = enTexte(a.modifie_le);
    const y = enTexte(b.modifie_le);
    return x < y ? 1 : x > y ? -1 : 0;
  });
}
