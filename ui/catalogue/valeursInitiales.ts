// Values proposed for a new record: `auto` rules first, then the per-type defaults.
import { calculerChamps } from './formules';
import { aujourdhui } from './dates';
import type { DefinitionChamp, ValeursChamps, DefinitionModule } from './types';

/**
 * Evaluates a field's `auto` rule on the local clock (a fresh value on every call);
 * undefined for a field without one. The number is only a proposal: it may repeat.
 */
export function valeurAutomatique(field: DefinitionChamp, now: Date = new Date()): string | undefined {
  const rule = field.auto;
  if (!rule) return undefined;
  if ('aujourdhui' in rule) return aujourdhui(now);
  const lastDigits = String(now.getTime() % 10000).padStart(4, '0');
  return `${rule.numerotation}-${String(now.getFullYear()).padStart(4, '0')}-${lastDigits}`;
}

/** The value a field takes in a newly opened record. */
export function valeurInitiale(field: DefinitionChamp, now: Date = new Date()): unknown {
  const auto = valeurAutomatique(field, now);
  if (auto !== undefined) return auto;
  switch (field.type) {
    case 'date':
      return aujourdhui(now);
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
export function valeursInitiales(module: DefinitionModule, now: Date = new Date()): ValeursChamps {
  const values: ValeursChamps = {};
  for (const field of module.champs) values[field.cle] = valeurInitiale(field, now);
  return calculerChamps(module, values);
}
