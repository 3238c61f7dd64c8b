// Checks the entry form runs over its displayed fields before saving a record.
import { controleDate } from './dates';
import type { DefinitionChamp, ValeursChamps } from './types';

function isBlank(value: unknown): boolean {
  return value === null || value === undefined || String(value).trim() === '';
}

/** The message of the first failing check of one field, or null when the value may be saved. */
export function controleChamp(field: DefinitionChamp, value: unknown): string | null {
  if (isBlank(value)) {
    return field.obligatoire ? 'Le champ « ' + field.libelle + ' » est obligatoire.' : null;
  }
  if (field.type === 'date') {
    const result = controleDate(String(value));
    return result.ok ? null : result.message;
  }
  if ((field.type === 'entier' || field.type === 'montant') && Number(String(value).trim()) < 0) {
    return 'Le champ « ' + field.libelle + ' » ne peut pas être négatif.';
  }
  return null;
}

/** Messages keyed by `cle` for every failing field, in form order; empty when the record may be saved. */
export function controlesEnregistrement(fields: readonly DefinitionChamp[], values: ValeursChamps): Record<string, string> {
  const messages: Record<string, string> = {};
  for (const field of fields) {
    const message = controleChamp(field, values[field.cle]);
    if (message !== null) messages[field.cle] = message;
  }
  return messages;
}
