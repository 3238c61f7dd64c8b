// Names of the fixed stores, the handle types and the one way operations open a write transaction.
import type { IDBPDatabase, IDBPTransaction } from 'idb';

export const STORE_COMPTES = 'comptes';
export const STORE_PARAMETRES = 'parametres';
export const STORE_JOURNAL = 'journal';
export const STORE_META = 'meta';
export const STORE_FORMATION = 'formation';

/** An open handle on the application database (or a test double of it). */
export type Base = IDBPDatabase<unknown>;
export type TransactionEcriture = IDBPTransaction<unknown, string[], 'readwrite'>;

/** A failure of the record store, with a French message meant for the user. */
export class ErreurMagasin extends Error {
  constructor(message: string, options?: { cause?: unknown }) {
    super(message, options);
    this.name = 'ErreurMagasin';
  }
}

function messageDe(erreur: unknown): string {
  if (erreur instanceof Error && erreur.message) return erreur.message;
  if (erreur && typeof erreur === 'object' && 'name' in erreur) return String((erreur as { name: unknown }).name);
  return String(erreur);
}

/**
 * Runs `travail` inside one read-write transaction over `stores` and commits it. Any failure,
 * including one thrown by our own code between two requests (which IndexedDB would not notice),
 * aborts the transaction so that none of its writes remain, then reaches the caller.
 */
export async function dansTransaction<T>(base: Base, stores: string[], travail: (tx: TransactionEcriture) => Promise<T>): Promise<T> {
  const tx = base.transaction(stores, 'readwrite') as TransactionEcriture;
  try {
    const resultat = await travail(tx);
    await tx.done;
    return resultat;
  } catch (erreur) {
    try {
      tx.abort();
    } catch {
      // already aborted by the failing request, or finished
    }
    tx.done.catch(() => undefined);
    if (erreur instanceof ErreurMagasin) throw erreur;
    throw new ErreurMagasin(`Écriture annulée par la base locale : ${messageDe(erreur)}`, { cause: erreur });
  }
}
