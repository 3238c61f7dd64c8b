// How one stored value reads in a list cell or the record view.

import type { DefinitionChamp } from '../catalogue';
import { texteArgent, afficheEnMontant } from '../catalogue';

export function texteBrut(valeur: unknown): string {
  return valeur === null || valeur === undefined ? '' : String(valeur);
}

/** A cell of the full table: money fields as money text, anything else as its text. */
export function texteCellule(champ: DefinitionChamp | undefined, valeur: unknown, devise: string): string {
  if (champ && afficheEnMontant(champ)) return texteArgent(valeur, devise);
  return texteBrut(valeur);
}

/** Alignment of a column by its field: right for amounts and integers, centred for status and dates. */
export function alignementChamp(champ: DefinitionChamp | undefined): 'gauche' | 'centre' | 'droite' {
  if (!champ) return 'gauche';
  if (champ.type === 'entier' || afficheEnMontant(champ)) return 'droite';
  if (champ.type === 'statut' || champ.type === 'date') return 'centre';
  return 'gauche';
}
