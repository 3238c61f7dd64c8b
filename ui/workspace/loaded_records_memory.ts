// The last list read for each module store and mode, kept for the run, and the orders derived from
// a list read. Reopening a module shows its last list at once; and since the record source answers
// the same list object until a record changes, its loading order and its sorts are computed once
// per change rather than at every opening or reload.

import type { Enregistrement } from './list_search';
import { ordreDeChargement } from './list_sort';

const listes = new Map<string, Enregistrement[]>();

function cle(table: string, formation: boolean): string {
  return `${table}|${formation ? 'formation' : 'operationnel'}`;
}

export function derniereListe(table: string, formation: boolean): Enregistrement[] | undefined {
  return listes.get(cle(table, formation));
}

export function memoriserListe(table: string, formation: boolean, enregistrements: Enregistrement[]): void {
  listes.set(cle(table, formation), enregistrements);
}

/** For tests: forget every list. */
export function oublierListes(): void {
  listes.clear();
}

const chargees = new WeakMap<readonly Enregistrement[], Map<boolean, Enregistrement[]>>();

/** The records of one mode (training or not), most recently modified first; computed once per list read. */
export function listeDuMode(tous: readonly Enregistrement[], formation: boolean): Enregistrement[] {
  let parMode = chargees.get(tous);
  if (!parMode) chargees.set(tous, (parMode = new Map()));
  let liste = parMode.get(formation);
  if (!liste) parMode.set(formation, (liste = ordreDeChargement(tous.filter((e) => (e.est_formation === true) === formation))));
  return liste;
}

const tris = new WeakMap<readonly Enregistrement[], Map<string, Enregistrement[]>>();

/** `trier()` of `liste`, kept under `cleTri` for as long as the list itself lives. */
export function triMemorise(liste: readonly Enregistrement[], cleTri: string, trier: () => Enregistrement[]): Enregistrement[] {
  let parCle = tris.get(liste);
  if (!parCle) tris.set(liste, (parCle = new Map()));
  let trie = parCle.get(cleTri);
  if (!trie) parCle.set(cleTri, (trie = trier()));
  return trie;
}
