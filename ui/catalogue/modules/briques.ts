// Short constructors for the data of the module definitions (they only build plain objects).
import type { Condition, Formule } from '../types';

export const champ = (cle: string): Formule => ({ champ: cle });
export const fois = (...facteurs: Formule[]): Formule => ({ produit: facteurs });
export const moins = (a: Formule, b: Formule): Formule => ({ difference: [a, b] });
export const max0 = (x: Formule): Formule => ({ auMoinsZero: x });
export const egal = (cle: string, valeur: string): Condition => ({ champ: cle, egal: valeur });
export const different = (cle: string, valeur: string): Condition => ({ champ: cle, different: valeur });
export const auPlus = (a: Formule, b: Formule): Condition => ({ auPlus: [a, b] });
export const ou = (...conditions: Condition[]): Condition => ({ ou: conditions });
