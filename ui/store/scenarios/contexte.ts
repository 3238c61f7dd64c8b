// What a scenario receives: a way to open a fresh, empty application database.
import type { Base } from '../base';

export interface Contexte {
  /** A new database of the application's schema, empty and used by this scenario only. */
  ouvrir(): Promise<Base>;
}

export interface Scenario {
  nom: string;
  executer(contexte: Contexte): Promise<void>;
}

export type ModePanne = 'exception' | 'requete';

/**
 * The same database handle, except that writing a journal entry fails: either our code throws
 * between two requests (which IndexedDB alone would not roll back) or the request itself fails.
 */
export function baseAvecJournalEnPanne(base: Base, mode: ModePanne): Base {
  const lie = <T extends object>(cible: T, prop: string | symbol) => {
    const v = Reflect.get(cible, prop, cible);
    return typeof v === 'function' ? v.bind(cible) : v;
  };
  const magasin = (store: object) =>
    new Proxy(store, {
      get(cible, prop) {
        if (prop !== 'put') return lie(cible, prop);
        return (entree: { id: string }) => {
          if (mode === 'exception') throw new Error('panne simulée du journal');
          // a key the journal already holds makes `add` fail inside IndexedDB
          const store = cible as unknown as { add(v: unknown): Promise<unknown> };
          return store.add({ ...entree, id: 'doublon' }).then(() => store.add({ ...entree, id: 'doublon' }));
        };
      },
    });
  const transaction = (tx: object) =>
    new Proxy(tx, {
      get(cible, prop) {
        if (prop !== 'objectStore') return lie(cible, prop);
        return (nom: string) => {
          const store = (cible as { objectStore(n: string): object }).objectStore(nom);
          return nom === 'journal' ? magasin(store) : store;
        };
      },
    });
  return new Proxy(base, {
    get(cible, prop) {
      if (prop !== 'transaction') return lie(cible, prop);
      return (...args: unknown[]) => transaction((cible.transaction as (...a: unknown[]) => object)(...args));
    },
  }) as Base;
}
