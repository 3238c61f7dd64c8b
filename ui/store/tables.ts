// The module stores, the only stores that record changes (saves, deletions, imports) may target.
import { MODULES } from '../catalogue';
import { ErreurMagasin } from './base';

export const TABLES_MODULES: readonly string[] = MODULES.map((m) => m.table);

export function estTableModule(table: unknown): table is string {
  return typeof table === 'string' && TABLES_MODULES.includes(table);
}

/**
 * Refuses any store that is not a module's. Collaborators' changes name the table they target, so
 * without this check an account or a setting could be overwritten through the record path.
 */
export function exigerTableModule(table: unknown): string {
  if (!estTableModule(table)) {
    throw new ErreurMagasin(`Table « ${String(table)} » refusée : seules les tables des modules peuvent être modifiées.`);
  }
  return table;
}
