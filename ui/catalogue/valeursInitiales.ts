// Values proposed for a new record: `auto` rules first, then the per-type defaults.
import { computeFields } from './formulas';
import { today } from './dates';
import type { FieldDefinition, FieldValues, ModuleDefinition } from './types';

/**
 * Evaluates a field's `auto` rule on the local clock (a fresh value on every call);
 * undefined for a field without one. The number is only a proposal: it may repeat.
 */
export function autoValue(field: FieldDefinition, now: Date = new Date()): string | undefined {
  const rule = field.auto;
  if (!rule) return undefined;
  if ('aujourdhui' in rule) return today(now);
  const lastDigits = String(now.getTime() % 10000).padStart(4, '0');
  return `${rule.numerotation}-${String(now.getFullYear()).padStart(4, '0')}-${lastDigits}`;
}

/** The value a field takes in a newly opened record. */
export function initialValue(field: FieldDefinition, now: Date = new Date()): unknown {
  const auto = autoValue(field, now);
  if (auto !== undefined) return auto;
  switch (field.type) {
    case 'date':
      return today(now);
    case 'select':
    case 'statut':
      return field.options?.[0] ?? '';
    case 'calcule':
      return 0;
    default:
      return '';
  }
}

/** All the values of a newly opened record, calculated fields included. */
export function initialValues(module: ModuleDefinition, now: Date = new Date()): FieldValues {
  const values: FieldValues = {};
  for (const field of module.champs) values[field.cle] = initialValue(field, now);
  return computeFields(module, values);
}
