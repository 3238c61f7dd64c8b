// The last data each account received from the main device, kept on the device so that a page
// reloaded while the main device is unreachable still shows the lists (with the queued changes on
// top) instead of an empty screen. One copy per account: a shared phone never shows one
// account's data to another. The copy is also what the next request names (its revision and the
// main device's `instance`), so that a reload asks only for what changed since.
//
// A workshop's copy is far larger than local storage holds: it lives in the page's own IndexedDB
// database, where a delta writes only what it brings. Local storage is only read once (copies
// kept by earlier pages, moved into the database) and written when the database is unavailable
// or refuses a write, as before.

import type { StockageCleValeur } from '../../platform/stockageLocal';
import type { CompteCollaborateur } from './apiWifi';
import { BaseDernierSnapshot } from './baseDernierSnapshot';
import { DernierSnapshotLocal } from './dernierSnapshotLocal';
import type { EcartsCopie } from './ecartsSnapshot';

export { CLE_DERNIER_SNAPSHOT } from './dernierSnapshotLocal';
/** Session storage: the account of this tab's session, to find its data again after a reload. */
export const CLE_COMPTE_SESSION = 'velkor-wifi-secondary-account';

export interface SnapshotGarde {
  compte: CompteCollaborateur;
  structure: unknown;
  tables: Record<string, unknown>;
  revision: number;
  /** The main device's server run the copy comes from; absent from an older main device (and older entries). */
  instance?: string;
  tombstones?: unknown[];
}

/**
 * Work on the same database, in the order it was asked, even from several handles (a page's
 * successive clients): a read never overtakes a write asked before it.
 */
const TOURS = new WeakMap<object, Promise<unknown>>();

export class DernierSnapshot {
  /** What was last written per account (server run, revision, account): an unchanged snapshot is not written again. */
  private readonly ecrites = new Map<string, string>();
  private readonly local: DernierSnapshotLocal;
  private base: Promise<BaseDernierSnapshot | null> | null = null;
  /** Accounts whose newest copy is in local storage (the database refused it): that copy is the one to read. */
  private readonly enSecours = new Set<string>();
  private dernier: Promise<unknown> = Promise.resolve();

  constructor(
    stockage: StockageCleValeur | null,
    private readonly fabrique: IDBFactory | null = null,
  ) {
    this.local = new DernierSnapshotLocal(stockage);
  }

  /** Runs `travail` after the work asked before it on this database; never rejects. */
  private aSonTour<T>(travail: () => Promise<T>, siEchec: T): Promise<T> {
    const cle: object = this.fabrique ?? this;
    const suite = (TOURS.get(cle) ?? Promise.resolve()).then(travail).catch(() => siEchec);
    TOURS.set(cle, suite);
    this.dernier = suite;
    return suite;
  }

  /** Resolves once the work asked so far is done (written, or fallen back). */
  termine(): Promise<void> {
    return this.dernier.then(() => undefined);
  }

  /**
   * The database, opened once; copies an earlier page kept in local storage move into it first,
   * and leave local storage only once written. Null when the browser offers no database.
   */
  private ouvrir(): Promise<BaseDernierSnapshot | null> {
    this.base ??= (async () => {
      if (!this.fabrique) return null;
      let base: BaseDernierSnapshot;
      try {
        base = await BaseDernierSnapshot.ouvrir(this.fabrique);
      } catch {
        return null;
      }
      if (this.local.present()) {
        const entrees = this.local.entrees();
        try {
          await base.importer(entrees);
          this.local.effacer();
        } catch {
          for (const [compteId] of entrees) this.enSecours.add(compteId);
        }
      }
      return base;
    })();
    return this.base;
  }

  /**
   * Keeps the account's data: `ecarts` (what moved since the copy last kept) writes only those
   * records, null writes the copy whole. A refusal of the browser only costs the offline view.
   */
  garder(compteId: string, snapshot: SnapshotGarde, ecarts: EcartsCopie | null = null): Promise<void> {
    const marque = `${snapshot.instance ?? ''}|${snapshot.revision}|${JSON.stringify(snapshot.compte)}`;
    if (!compteId || this.ecrites.get(compteId) === marque) return this.termine();
    // Taken as written at once: the same copy handed in again meanwhile is not written twice.
    this.ecrites.set(compteId, marque);
    return this.aSonTour(async () => {
      const base = await this.ouvrir();
      if (base) {
        try {
          if (ecarts) await base.appliquer(compteId, snapshot, ecarts);
          else await base.remplacer(compteId, snapshot);
          if (this.enSecours.delete(compteId)) this.local.oublier(compteId);
          return;
        } catch {
          // Refused (quota, the database gone): the copy it still holds is the previous one, whole.
        }
      }
      if (this.local.garder(compteId, snapshot)) {
        if (base) this.enSecours.add(compteId);
      } else {
        // Not kept anywhere: an older copy in local storage must not hide the database's newer one.
        if (this.enSecours.delete(compteId)) this.local.oublier(compteId);
        if (this.ecrites.get(compteId) === marque) this.ecrites.delete(compteId);
      }
    }, undefined);
  }

  /** Removes the account's data (the session ended: revoked, expired or logged out). */
  oublier(compteId: string): Promise<void> {
    if (!compteId) return this.termine();
    this.ecrites.delete(compteId);
    return this.aSonTour(async () => {
      this.enSecours.delete(compteId);
      this.local.oublier(compteId);
      const base = await this.ouvrir();
      await base?.oublier(compteId);
    }, undefined);
  }

  /** The account's last data, or null when none was kept or it is unreadable. */
  lire(compteId: string): Promise<SnapshotGarde | null> {
    if (!compteId) return Promise.resolve(null);
    return this.aSonTour(async () => {
      const base = await this.ouvrir();
      if (!base || this.enSecours.has(compteId)) return this.local.lire(compteId);
      try {
        return await base.lire(compteId);
      } catch {
        return this.local.lire(compteId);
      }
    }, null);
  }
}
