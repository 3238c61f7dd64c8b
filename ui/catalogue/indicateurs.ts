// Interpreter of the key indicators (plain data in the module definitions).
import { evaluateFormula } from './formulas';
import type { Condition, FieldValues, IndicatorDefinition } from './types';

function statusText(value: unknown): string {
  return value === null || value === undefined ? '' : String(value);
}

/** Whether a record satisfies an indicator's selection. */
export function matchesCondition(condition: Condition, record: FieldValues): boolean {
  if ('ou' in condition) return condition.ou.some((c) => matchesCondition(c, record));
  if ('auPlus' in condition) {
    return evaluateFormula(condition.auPlus[0], record) <= evaluateFormula(condition.auPlus[1], record);
  }
  if ('egal' in condition) return statusText(record[condition.champ]) === condition.egal;
  return statusText(record[condition.champ]) !== condition.different;
}

/** The indicator's number over the given records (0 for an empty list, the average included). */
export function evaluateIndicator(indicator: IndicatorDefinition, records: readonly FieldValues[]): number {
  const f = indicator.formule;
  const selected = f.filtre ? records.filter((r) => matchesCondition(f.filtre as Condition, r)) : records;
  if ('nombre' in f) return selected.length;
  if ('somme' in f) return selected.reduce((acc, r) => acc + evaluateFormula(f.somme, r), 0);
  if (selected.length === 0) return 0;
  const total = selected.reduce((acc, r) => acc + evaluateFormula(f.moyenneArrondie, r), 0);
  return Math.round(total / selected.length);
}
