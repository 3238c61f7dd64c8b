// Interpreter of the formulas of calculated fields (plain data in the module definitions).
import { numericValue } from './numbers';
import type { FieldDefinition, FieldValues, Formula, ModuleDefinition } from './types';

/** Value of a formula on one record, from the numeric values of its fields. */
export function evaluateFormula(formula: Formula, record: FieldValues): number {
  if ('champ' in formula) return numericValue(record[formula.champ]);
  if ('nombre' in formula) return formula.nombre;
  if ('produit' in formula) return formula.produit.reduce((acc, f) => acc * evaluateFormula(f, record), 1);
  if ('somme' in formula) return formula.somme.reduce((acc, f) => acc + evaluateFormula(f, record), 0);
  if ('difference' in formula) {
    return evaluateFormula(formula.difference[0], record) - evaluateFormula(formula.difference[1], record);
  }
  return Math.max(0, evaluateFormula(formula.auMoinsZero, record));
}

/** Value of a "calcule" field on a record (0 for a field without formula). */
export function computeFieldValue(field: FieldDefinition, record: FieldValues): number {
  return field.calcule ? evaluateFormula(field.calcule, record) : 0;
}

/**
 * A copy of the record with every calculated field recomputed. Formulas read only
 * non-calculated fields, so one pass in form order is enough.
 */
export function computeFields<T extends FieldValues>(module: ModuleDefinition, record: T): T {
  const result: FieldValues = { ...record };
  for (const field of module.champs) {
    if (field.type === 'calcule') result[field.cle] = computeFieldValue(field, result);
  }
  return result as T;
}
