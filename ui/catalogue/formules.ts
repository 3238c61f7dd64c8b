// Interpreter of the formulas of calculated fields (plain data in the module definitions).
import { valeurNumerique } from './nombres';
import type { DefinitionChamp, ValeursChamps, Formule, DefinitionModule } from './types';

/** Value of a formula on one record, from the numeric values of its fields. */
export function evaluerFormule(formula: Formule, record: ValeursChamps): number {
  if ('champ' in formula) return valeurNumerique(record[formula.champ]);
  if ('nombre' in formula) return formula.nombre;
  if ('produit' in formula) return formula.produit.reduce((acc, f) => acc * evaluerFormule(f, record), 1);
  if ('somme' in formula) return formula.somme.reduce((acc, f) => acc + evaluerFormule(f, record), 0);
  if ('difference' in formula) {
    return evaluerFormule(formula.difference[0], record) - evaluerFormule(formula.difference[1], record);
  }
  return Math.max(0, evaluerFormule(formula.auMoinsZero, record));
}

/** Value of a "calcule" field on a record (0 for a field without formula). */
export function calculerChamp(field: DefinitionChamp, record: ValeursChamps): number {
  return field.calcule ? evaluerFormule(field.calcule, record) : 0;
}

/**
 * A copy of the record with every calculated field recomputed. Formulas read only
 * non-calculated fields, so one pass in form order is enough.
 */
export function calculerChamps<T extends ValeursChamps>(module: DefinitionModule, record: T): T {
  const result: ValeursChamps = { ...record };
  for (const field of module.champs) {
    if (field.type === 'calcule') result[field.cle] = calculerChamp(field, result);
  }
  return result as T;
}
