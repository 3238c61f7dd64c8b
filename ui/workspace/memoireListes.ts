// The last list read for each module store and mode, kept for the run, and the orders derived from
// a list read. Reopening a module shows its last list at once; and since the record source answers
// the same list object until a record changes, its loading order and its sorts are computed once
// per change rather than at every opening or reload (and so are the indicators of the whole list).

import { ordreDeChargement } from './triListe';
import type { ValeursChamps } from '../catalogue';

const listes = new Map<string, ValeursChamps[]>();

function cle(table: string, formation: boolean): string {
  return `${table}|${formation ? 'formation' : 'operationnel'}`;
}

export function derniereListe(table: string, formation: boolean): ValeursChamps[] | undefined {
  return listes.get(cle(table, formation));
}

export function memoriserListe(table: string, formation: boolean, enregistrements: ValeursChamps[]): void {
  listes.set(cle(table, formation), enregistrements);
}

/** For tests: forget every list. */
export function oublierListes(): void {
  listes.clear();
}

const chargees = new WeakMap<readonly ValeursChamps[], Map<boolean, ValeursChamps[]>>();

/** The records of one mode (training or not), most recently modified first; computed once per list read. */
export function listeDuMode(tous: readonly ValeursChamps[], formation: boolean): ValeursChamps[] {
  let parMode = chargees.get(tous);
  if (!parMode) chargees.set(tous, (parMode = new Map()));
  let liste = parMode.get(formation);
  if (!liste) parMode.set(formation, (liste = ordreDeChargement(tous.filter((e) => (e.est_formation === true) === formation))));
  return liste;
}

const calculs = new WeakMap<object, Map<string, unknown>>();

/** `calcul()` made from `liste`, kept under `cle` for as long as the list itself lives. */
export function calculMemorise<R>(liste: object, cle: string, calcul: () => R): R {
  let parCle = calculs.get(liste);
  if (!parCle) calculs.set(liste, (parCle = new Map()));
  if (!parCle.has(cle)) parCle.set(cle, calcul());
  return parCle.get(cle) as R;
}
