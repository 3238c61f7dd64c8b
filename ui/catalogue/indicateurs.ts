// Interpreter of the key indicators (plain data in the module definitions).
import { evaluerFormule } from './formules';
import type { Condition, ValeursChamps, DefinitionIndicateur } from './types';

function statusText(value: unknown): string {
  return value === null || value === undefined ? '' : String(value);
}

/** Whether a record satisfies an indicator's selection. */
export function respecteCondition(condition: Condition, record: ValeursChamps): boolean {
  if ('ou' in condition) return condition.ou.some((c) => respecteCondition(c, record));
  if ('auPlus' in condition) {
    return evaluerFormule(condition.auPlus[0], record) <= evaluerFormule(condition.auPlus[1], record);
  }
  if ('egal' in condition) return statusText(record[condition.champ]) === condition.egal;
  return statusText(record[condition.champ]) !== condition.different;
}

/** The indicator's number over the given records (0 for an empty list, the average included). */
export function evaluerIndicateur(indicator: DefinitionIndicateur, records: readonly ValeursChamps[]): number {
  const f = indicator.formule;
  const selected = f.filtre ? records.filter((r) => respecteCondition(f.filtre as Condition, r)) : records;
  if ('nombre' in f) return selected.length;
  if ('somme' in f) return selected.reduce((acc, r) => acc + evaluerFormule(f.somme, r), 0);
  if (selected.length === 0) return 0;
  const total = selected.reduce((acc, r) => acc + evaluerFormule(f.moyenneArrondie, r), 0);
  return Math.round(total / selected.length);
}
