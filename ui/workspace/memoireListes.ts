// The last list read for each module store and mode, kept for the run. Reopening a module shows it
// at once while the store is read again (a read of thousands of records takes a noticeable time);
// the fresh read then replaces it.

import type { LigneListe } from './rechercheListe';

const listes = new Map<string, LigneListe[]>();

function cle(table: string, formation: boolean): string {
  return `${table}|${formation ? 'formation' : 'operationnel'}`;
}

export function derniereListe(table: string, formation: boolean): LigneListe[] | undefined {
  return listes.get(cle(table, formation));
}

export function memoriserListe(table: string, formation: boolean, enregistrements: LigneListe[]): void {
  listes.set(cle(table, formation), enregistrements);
}

/** For tests: forget every list. */
export function oublierListes(): void {
  listes.clear();
}
