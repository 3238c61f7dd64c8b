// Tombstones: the remembered deletions that travel in sync packages and collaboration snapshots.
import { ErreurMagasin, STORE_META, dansTransaction, type Base, type TransactionEcriture } from './base';
import { journaliser } from './journal';
import { estTableModule } from './tables';

export interface Tombstone {
  table: string;
  id: string;
  deleted_at: string;
  deleted_by: string;
}

/** Meta key of the tombstone list. */
export const CLE_TOMBSTONES = 'tombstones_sync';
/** Entries the list keeps: the last ones in order of their keys' first addition. */
export const MAX_TOMBSTONES = 2000;

export function cleTombstone(t: Pick<Tombstone, 'table' | 'id'>): string {
  return `${t.table}|${t.id}`;
}

function listeOuVide(valeur: unknown): Tombstone[] {
  return Array.isArray(valeur) ? (valeur as Tombstone[]) : [];
}

/**
 * `ajouts` merged into `existantes`: one entry per key, a known key keeping its place and taking
 * the new entry, a new key going to the end; only the last MAX_TOMBSTONES remain. Anything that is
 * not an object cannot name a deletion and is left out.
 */
export function fusionnerListeTombstones(existantes: readonly unknown[], ajouts: readonly unknown[]): Tombstone[] {
  const parCle = new Map<string, Tombstone>();
  for (const t of [...existantes, ...ajouts]) {
    if (typeof t === 'object' && t !== null && !Array.isArray(t)) parCle.set(cleTombstone(t as Tombstone), t as Tombstone);
  }
  return [...parCle.values()].slice(-MAX_TOMBSTONES);
}

export async function lireTombstonesDans(tx: TransactionEcriture): Promise<Tombstone[]> {
  const entree = (await tx.objectStore(STORE_META).get(CLE_TOMBSTONES)) as { valeur?: unknown } | undefined;
  return listeOuVide(entree?.valeur);
}

export async function ecrireTombstonesDans(tx: TransactionEcriture, liste: Tombstone[]): Promise<void> {
  await tx.objectStore(STORE_META).put({ cle: CLE_TOMBSTONES, valeur: liste });
}

/** Drops the tombstones of `ids` in `table` (records saved again); writes only when one was there. */
export async function retirerTombstonesDans(tx: TransactionEcriture, table: string, ids: ReadonlySet<string>): Promise<void> {
  const tombstones = await lireTombstonesDans(tx);
  const restantes = tombstones.filter((t) => !(t.table === table && ids.has(t.id)));
  if (restantes.length !== tombstones.length) await ecrireTombstonesDans(tx, restantes);
}

/** The stored list; empty when absent or not a list. */
export async function lireTombstones(base: Base): Promise<Tombstone[]> {
  const entree = (await base.get(STORE_META, CLE_TOMBSTONES)) as { valeur?: unknown } | undefined;
  return listeOuVide(entree?.valeur);
}

function exigerListe(liste: unknown): readonly unknown[] {
  if (!Array.isArray(liste)) throw new ErreurMagasin('Suppressions distantes illisibles : une liste est attendue.');
  return liste;
}

/** Merges the given entries, stored as they come, into the stored list; returns the new list. */
export async function fusionnerTombstones(base: Base, liste: readonly Tombstone[]): Promise<Tombstone[]> {
  const ajouts = exigerListe(liste);
  return dansTransaction(base, [STORE_META], async (tx) => {
    const fusion = fusionnerListeTombstones(await lireTombstonesDans(tx), ajouts);
    await ecrireTombstonesDans(tx, fusion);
    return fusion;
  });
}

/**
 * Deletes the local records named by remote tombstones (whatever their dates), merges the whole
 * list, and audits when something was deleted. Returns the number of records deleted.
 */
export async function appliquerTombstonesDistants(base: Base, liste: readonly Tombstone[], utilisateur: string): Promise<number> {
  const entrees = exigerListe(liste);
  if (entrees.length === 0) return 0;

  const idsParTable = new Map<string, string[]>();
  for (const t of entrees) {
    if (typeof t !== 'object' || t === null) continue;
    const { table, id } = t as Partial<Tombstone>;
    if (!estTableModule(table) || id === undefined || id === null || String(id) === '') continue;
    idsParTable.set(table, [...(idsParTable.get(table) ?? []), String(id)]);
  }

  let supprimes = 0;
  for (const [table, ids] of idsParTable) {
    supprimes += await dansTransaction(base, [table], async (tx) => {
      const store = tx.objectStore(table);
      let n = 0;
      for (const id of new Set(ids)) {
        if ((await store.getKey(id)) !== undefined) {
          await store.delete(id);
          n++;
        }
      }
      return n;
    });
  }

  await fusionnerTombstones(base, entrees as Tombstone[]);
  if (supprimes > 0) await journaliser(base, utilisateur, 'SYNC_TOMBSTONES', 'sync_locale', `nb=${supprimes}`);
  return supprimes;
}
