// Notices of what was written to the module stores. Every read-write transaction opened on the
// connection is watched; once it commits, what it wrote to module stores is announced to the
// listeners of this page and, as a bare list of tables to read again, to the other windows and tabs
// of the same profile. Whoever writes (save, deletion, examples, restore, imports, collaborators'
// changes) is thereby announced without knowing it is watched; an aborted transaction announces
// nothing.
import { unwrap } from 'idb';
import type { Base } from './base';
import { MISE_EN_LOT, requetesMise } from './miseEnLot';
import { estTableModule } from './tables';

export type OperationEcriture =
  { type: 'mise'; valeur: Record<string, unknown> } | { type: 'suppression'; cle: IDBValidKey } | { type: 'vidage' };

/** What one committed transaction did to one module store; `operations` null: read the store again. */
export interface ChangementTable {
  table: string;
  operations: OperationEcriture[] | null;
}

export type EcouteurEcritures = (changements: readonly ChangementTable[]) => void;

/** The channel on which the pages of a profile tell each other which tables they wrote. */
export function canalEcritures(nomBase: string): string {
  return `velkor-ecritures:${nomBase}`;
}

/** The message of that channel: the module stores that one committed transaction wrote. */
export interface MessageEcritures {
  tables: string[];
}

/** The listeners of one connection and its channel towards the other pages of the profile. */
class Diffusion {
  private readonly ecouteurs = new Set<EcouteurEcritures>();
  private readonly canal: BroadcastChannel | null;

  constructor(nomBase: string) {
    this.canal = typeof BroadcastChannel === 'function' ? new BroadcastChannel(canalEcritures(nomBase)) : null;
    if (this.canal) {
      this.canal.onmessage = (evenement: MessageEvent) => {
        const tables = (evenement.data as Partial<MessageEcritures> | null)?.tables;
        if (!Array.isArray(tables)) return;
        this.avertir(tables.filter(estTableModule).map((table) => ({ table, operations: null })));
      };
      // Under Node (tests) an open channel would keep the process alive.
      (this.canal as unknown as { unref?: () => void }).unref?.();
    }
  }

  ecouter(ecouteur: EcouteurEcritures): () => void {
    this.ecouteurs.add(ecouteur);
    return () => this.ecouteurs.delete(ecouteur);
  }

  publier(changements: ChangementTable[]): void {
    if (changements.length === 0) return;
    this.avertir(changements);
    try {
      this.canal?.postMessage({ tables: changements.map((c) => c.table) } satisfies MessageEcritures);
    } catch {
      // a closed channel: the other pages will read the store when they next open
    }
  }

  private avertir(changements: readonly ChangementTable[]): void {
    for (const ecouteur of [...this.ecouteurs]) {
      try {
        ecouteur(changements);
      } catch {
        // one listener's failure must not keep the others uninformed
      }
    }
  }

  fermer(): void {
    this.canal?.close();
  }
}

const DIFFUSION = Symbol('diffusion des écritures');
/**
 * The connection's one-call shortcuts (`base.put(table, valeur)`…): called on the watched handle,
 * they open their transaction through it and are watched as well.
 */
const RACCOURCIS = /^(get|getKey|getAll|getAllKeys|count)(FromIndex)?$|^(put|add|delete|clear)$/;

/** Operations recorded per module store during one transaction, in the order they were asked. */
type Releve = Map<string, OperationEcriture[] | null>;

function noter(releve: Releve, table: string, operation: OperationEcriture | null): void {
  const operations = releve.has(table) ? releve.get(table)! : [];
  if (operations === null) return;
  if (operation === null) releve.set(table, null);
  else {
    operations.push(operation);
    releve.set(table, operations);
  }
}

/** Calls a method of an idb object on that object itself (its proxy refuses another `this`). */
function lier(cible: object, nom: PropertyKey): unknown {
  const valeur = Reflect.get(cible, nom, cible);
  return typeof valeur === 'function' ? valeur.bind(cible) : valeur;
}

/** A cursor whose deletions and updates are recorded; the cursors it moves to are watched too. */
function curseurObserve<C extends object>(curseur: C | null, table: string, releve: Releve): C | null {
  if (!curseur) return curseur;
  return new Proxy(curseur, {
    get(cible, nom) {
      const c = cible as unknown as { primaryKey: IDBValidKey; value: unknown };
      if (nom === 'delete') {
        return async () => {
          const cle = c.primaryKey;
          const r = await (Reflect.get(cible, nom, cible) as () => Promise<void>).call(cible);
          noter(releve, table, { type: 'suppression', cle });
          return r;
        };
      }
      if (nom === 'update') {
        return async (valeur: Record<string, unknown>) => {
          const r = await (Reflect.get(cible, nom, cible) as (v: unknown) => Promise<IDBValidKey>).call(cible, valeur);
          noter(releve, table, { type: 'mise', valeur: structuredClone(valeur) });
          return r;
        };
      }
      if (nom === 'continue' || nom === 'advance' || nom === 'continuePrimaryKey') {
        return async (...args: unknown[]) =>
          curseurObserve(
            await (Reflect.get(cible, nom, cible) as (...a: unknown[]) => Promise<C | null>).apply(cible, args),
            table,
            releve,
          );
      }
      return lier(cible, nom);
    },
  });
}

/** Cursor openings of a store or index, answering watched cursors. */
function ouvertureCurseur(cible: object, nom: PropertyKey, table: string, releve: Releve) {
  return async (...args: unknown[]) =>
    curseurObserve(await (Reflect.get(cible, nom, cible) as (...a: unknown[]) => Promise<object | null>).apply(cible, args), table, releve);
}

function indexObserve<I extends object>(index: I, table: string, releve: Releve): I {
  return new Proxy(index, {
    get(cible, nom) {
      if (nom === 'openCursor') return ouvertureCurseur(cible, nom, table, releve);
      return lier(cible, nom);
    },
  });
}

/** A module store whose writes are recorded once IndexedDB has accepted them. */
function storeObserve<S extends object>(store: S, table: string, releve: Releve): S {
  return new Proxy(store, {
    get(cible, nom) {
      if (nom === 'put' || nom === 'add') {
        return async (valeur: Record<string, unknown>, ...reste: unknown[]) => {
          const r = await (Reflect.get(cible, nom, cible) as (...a: unknown[]) => Promise<IDBValidKey>).call(cible, valeur, ...reste);
          noter(releve, table, { type: 'mise', valeur: structuredClone(valeur) });
          return r;
        };
      }
      if (nom === 'delete') {
        return async (cle: IDBValidKey | IDBKeyRange) => {
          const r = await (Reflect.get(cible, nom, cible) as (c: unknown) => Promise<void>).call(cible, cle);
          const simple = typeof cle === 'string' || typeof cle === 'number';
          noter(releve, table, simple ? { type: 'suppression', cle } : null);
          return r;
        };
      }
      if (nom === MISE_EN_LOT) {
        return async (valeurs: readonly object[]) => {
          await requetesMise(unwrap(cible as Parameters<typeof unwrap>[0]) as unknown as IDBObjectStore, valeurs);
          for (const valeur of valeurs) noter(releve, table, { type: 'mise', valeur: structuredClone(valeur) as Record<string, unknown> });
        };
      }
      if (nom === 'clear') {
        return async () => {
          const r = await (Reflect.get(cible, nom, cible) as () => Promise<void>).call(cible);
          noter(releve, table, { type: 'vidage' });
          return r;
        };
      }
      if (nom === 'openCursor') return ouvertureCurseur(cible, nom, table, releve);
      if (nom === 'index')
        return (nomIndex: string) => indexObserve((cible as unknown as { index(n: string): object }).index(nomIndex), table, releve);
      return lier(cible, nom);
    },
  });
}

/** A read-write transaction whose module-store writes are announced once it has committed. */
function transactionObservee<T extends object>(tx: T, diffusion: Diffusion): T {
  const releve: Releve = new Map();
  let publie = false;
  const publier = () => {
    if (publie) return;
    publie = true;
    diffusion.publier([...releve].map(([table, operations]) => ({ table, operations })));
  };
  // For a caller that never waits on `done`; one that does hears of it before it resumes.
  unwrap(tx as never as Parameters<typeof unwrap>[0] & IDBTransaction).addEventListener('complete', publier);
  let fin: Promise<void> | null = null;
  const observer = (store: object) => {
    const nom = (store as { name: string }).name;
    return estTableModule(nom) ? storeObserve(store, nom, releve) : store;
  };
  return new Proxy(tx, {
    get(cible, nom) {
      if (nom === 'objectStore') return (n: string) => observer((cible as unknown as { objectStore(n: string): object }).objectStore(n));
      if (nom === 'store') return observer(Reflect.get(cible, nom, cible) as object);
      if (nom === 'done') return (fin ??= (Reflect.get(cible, nom, cible) as Promise<void>).then(publier));
      return lier(cible, nom);
    },
  });
}

/**
 * The connection `base`, its read-write transactions over module stores watched. Opening the store
 * goes through it, so every writer of the page is covered.
 */
export function observerEcritures(base: Base): Base {
  const diffusion = new Diffusion(base.name);
  return new Proxy(base, {
    get(cible, nom) {
      if (nom === DIFFUSION) return diffusion;
      if (nom === 'transaction') {
        return (stores: string | string[], mode?: IDBTransactionMode, options?: IDBTransactionOptions) => {
          const tx = cible.transaction(stores as string[], mode, options);
          const liste = Array.isArray(stores) ? stores : [stores];
          return mode === 'readwrite' && liste.some(estTableModule) ? transactionObservee(tx, diffusion) : tx;
        };
      }
      if (typeof nom === 'string' && RACCOURCIS.test(nom)) return Reflect.get(cible, nom, cible);
      if (nom === 'close') {
        return () => {
          diffusion.fermer();
          cible.close();
        };
      }
      return lier(cible, nom);
    },
  });
}

/**
 * Calls `ecouteur` after every committed write to module stores through `base`, and when another
 * page of the profile wrote (then with `operations` null). Answers the unsubscribe. A handle that
 * was not opened through `observerEcritures` has no notices: nothing is ever called.
 */
export function ecouterEcritures(base: Base, ecouteur: EcouteurEcritures): () => void {
  const diffusion = (base as unknown as Record<symbol, unknown>)[DIFFUSION];
  return diffusion instanceof Diffusion ? diffusion.ecouter(ecouteur) : () => undefined;
}
