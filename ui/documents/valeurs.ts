// How a field's value is written in documents and record summaries.
import { texteArgent, afficheEnMontant, type DefinitionChamp, type ValeursChamps, type DefinitionModule } from '../catalogue';

/** A field is written as money when it is an amount, or a computed total/balance/value/cost. */
export function estChampMontant(champ: DefinitionChamp | undefined): boolean {
  return champ !== undefined && afficheEnMontant(champ);
}

/** Money text with the identity's currency label. */
export function texteMontant(valeur: unknown, devise: string): string {
  return texteArgent(valeur, devise);
}

/** A stored value as text, an absent value giving the empty text. */
export function texteBrut(valeur: unknown): string {
  if (valeur === null || valeur === undefined) return '';
  if (typeof valeur === 'object') return JSON.stringify(valeur);
  return String(valeur);
}

/** A document cell: money text for money fields (0 when absent), else the stored value as text. */
export function texteCellule(champ: DefinitionChamp | undefined, valeur: unknown, devise: string): string {
  return estChampMontant(champ) ? texteMontant(valeur, devise) : texteBrut(valeur);
}

/** The record's reference: its first list column, else the first 8 characters of its id. */
export function referenceEnregistrement(module: Pick<DefinitionModule, 'colonnes'>, enregistrement: ValeursChamps): string {
  const premiere = module.colonnes[0];
  const valeur = premiere === undefined ? undefined : enregistrement[premiere];
  if (valeur !== undefined && valeur !== null && String(valeur).trim() !== '') return String(valeur);
  return texteBrut(enregistrement.id).slice(0, 8);
}
