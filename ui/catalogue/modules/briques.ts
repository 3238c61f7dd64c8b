// Short constructors for the data of the module definitions (they only build plain objects).
import type { Condition, Formula } from '../types';

export const champ = (cle: string): Formula => ({ champ: cle });
export const fois = (...facteurs: Formula[]): Formula => ({ produit: facteurs });
export const moins = (a: Formula, b: Formula): Formula => ({ difference: [a, b] });
export const max0 = (x: Formula): Formula => ({ auMoinsZero: x });
export const egal = (cle: string, valeur: string): Condition => ({ champ: cle, egal: valeur });
export const different = (cle: string, valeur: string): Condition => ({ champ: cle, different: valeur });
export const auPlus = (a: Formula, b: Formula): Condition => ({ auPlus: [a, b] });
export const ou = (...conditions: Condition[]): Condition => ({ ou: conditions });
