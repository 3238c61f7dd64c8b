// Many puts into one store of an open read-write transaction, without a promise per record: a
// restore or an import of tens of thousands of records otherwise spends more time in the promise
// and watch wrappers of every request than IndexedDB spends writing.
import { unwrap } from 'idb';

/** The hook by which a watched store (see avisEcritures) takes a batch and records what it wrote. */
export const MISE_EN_LOT = Symbol('mise en lot');

type Valeur = object;

/**
 * Puts every value of `valeurs`, in order, into the raw `store`, and resolves once IndexedDB has
 * accepted them all. Requests of one transaction complete in the order they were made, so the last
 * one's success says every earlier one succeeded. Any failure, a value refused at once (no key, not
 * clonable) or a request failing later, aborts the transaction, so none of the batch remains, and
 * rejects with that failure.
 */
export function requetesMise(store: IDBObjectStore, valeurs: readonly Valeur[]): Promise<void> {
  if (valeurs.length === 0) return Promise.resolve();
  const tx = store.transaction;
  let derniere: IDBRequest;
  try {
    for (const valeur of valeurs) derniere = store.put(valeur);
  } catch (erreur) {
    try {
      tx.abort();
    } catch {
      // already finished or aborted
    }
    return Promise.reject(erreur);
  }
  return new Promise<void>((ok, ko) => {
    const fin = () => {
      tx.removeEventListener('error', echec);
      tx.removeEventListener('abort', echec);
    };
    const echec = (evenement: Event) => {
      fin();
      ko((evenement.target as IDBRequest | IDBTransaction).error ?? new DOMException('Transaction annulée', 'AbortError'));
    };
    // one listener for the whole batch: a request's error bubbles up to its transaction
    tx.addEventListener('error', echec);
    tx.addEventListener('abort', echec);
    derniere.addEventListener('success', () => {
      fin();
      ok();
    });
  });
}

/**
 * Puts `valeurs` into `store` (a store of a read-write transaction opened through the watched
 * connection, or any idb store). A watched module store records them for its write notices; a
 * store behind some other wrapper gets its own `put` for each value.
 */
export function mettreEnLot(store: object, valeurs: readonly Valeur[]): Promise<void> {
  const crochet = (store as Record<symbol, unknown>)[MISE_EN_LOT];
  if (typeof crochet === 'function') return (crochet as (v: readonly Valeur[]) => Promise<void>)(valeurs);
  const brut = unwrap(store as Parameters<typeof unwrap>[0]) as unknown;
  if (typeof IDBObjectStore !== 'undefined' && brut instanceof IDBObjectStore) return requetesMise(brut, valeurs);
  const emballe = store as { put(v: Valeur): Promise<unknown> };
  return Promise.all(valeurs.map((v) => emballe.put(v))).then(() => undefined);
}
