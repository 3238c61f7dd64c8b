// How many records of each module store count outside training mode (the home dashboard's figures).
import { unwrap } from 'idb';
import { ErreurMagasin, type Base } from './base';
import { TABLES_MODULES } from './tables';

/**
 * The number of records of every module store whose `est_formation` is not true (examples
 * included), keyed by store name.
 *
 * The flag is a boolean, and booleans are not IndexedDB keys: the `est_formation` index holds none
 * of the stored records, so no index count can tell training records apart. The values are walked
 * instead with plain cursors (all stores in one read-only transaction), which the browser fetches
 * in batches: faster than reading every record into a list, nothing kept in memory, and the work
 * comes in short tasks that leave the page responsive.
 */
export async function compterHorsFormation(base: Base): Promise<Record<string, number>> {
  const tx = unwrap(base.transaction([...TABLES_MODULES], 'readonly'));
  const comptes = await Promise.all(TABLES_MODULES.map((table) => compterStore(tx.objectStore(table), false)));
  return Object.fromEntries(TABLES_MODULES.map((table, i) => [table, comptes[i]]));
}

/** The number of training records (`est_formation` true) of every module store, keyed by store name. */
export async function compterFichesFormation(base: Base): Promise<Record<string, number>> {
  const tx = unwrap(base.transaction([...TABLES_MODULES], 'readonly'));
  const comptes = await Promise.all(TABLES_MODULES.map((table) => compterStore(tx.objectStore(table), true)));
  return Object.fromEntries(TABLES_MODULES.map((table, i) => [table, comptes[i]]));
}

function compterStore(store: IDBObjectStore, formation: boolean): Promise<number> {
  return new Promise((ok, ko) => {
    let nombre = 0;
    const curseur = store.openCursor();
    curseur.onerror = () =>
      ko(new ErreurMagasin(`Comptage de « ${store.name} » impossible : ${curseur.error?.message ?? 'erreur inconnue'}`));
    curseur.onsuccess = () => {
      const position = curseur.result;
      if (!position) return ok(nombre);
      if (((position.value as { est_formation?: unknown } | null)?.est_formation === true) === formation) nombre++;
      position.continue();
    };
  });
}
