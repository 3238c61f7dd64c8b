// The last data each account received from the main device, kept in local storage so that a page
// reloaded while the main device is unreachable still shows the lists (with the queued changes on
// top) instead of an empty screen. One entry per account: a shared phone never shows one
// account's data to another. The copy is also what the next request names (its revision and the
// main device's `instance`), so that a reload asks only for what changed since.

import { lireCle, ecrireJson, type StockageCleValeur } from '../../platform/stockageLocal';
import type { CompteCollaborateur } from './apiWifi';

export const CLE_DERNIER_SNAPSHOT = 'velkor-wifi-last-snapshot-v1';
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

function estObjet(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

export class DernierSnapshot {
  /** What was last written per account (server run, revision, account): an unchanged snapshot is not written again. */
  private readonly ecrites = new Map<string, string>();

  constructor(private readonly stockage: StockageCleValeur | null) {}

  private toutes(): Record<string, unknown> {
    const texte = lireCle(this.stockage, CLE_DERNIER_SNAPSHOT);
    if (texte === null) return {};
    try {
      const valeur: unknown = JSON.parse(texte);
      return estObjet(valeur) ? valeur : {};
    } catch {
      return {};
    }
  }

  /** Keeps the account's data; a refusal of the browser (quota) only costs the offline view. */
  garder(compteId: string, snapshot: SnapshotGarde): void {
    const marque = `${snapshot.instance ?? ''}|${snapshot.revision}|${JSON.stringify(snapshot.compte)}`;
    if (!compteId || this.ecrites.get(compteId) === marque) return;
    const toutes = this.toutes();
    toutes[compteId] = snapshot;
    if (ecrireJson(this.stockage, CLE_DERNIER_SNAPSHOT, toutes)) this.ecrites.set(compteId, marque);
  }

  /** Removes the account's data (the session ended: revoked, expired or logged out). */
  oublier(compteId: string): void {
    const toutes = this.toutes();
    if (!compteId || !(compteId in toutes)) return;
    delete toutes[compteId];
    this.ecrites.delete(compteId);
    ecrireJson(this.stockage, CLE_DERNIER_SNAPSHOT, toutes);
  }

  /** The account's last data, or null when none was kept or it is unreadable. */
  lire(compteId: string): SnapshotGarde | null {
    const entree = this.toutes()[compteId];
    if (!estObjet(entree) || !estObjet(entree.compte) || !estObjet(entree.tables)) return null;
    const garde: SnapshotGarde = {
      compte: entree.compte as CompteCollaborateur,
      structure: entree.structure,
      tables: entree.tables,
      revision: typeof entree.revision === 'number' ? entree.revision : 0,
    };
    // Without its server run the copy names nothing: the next request asks for the whole snapshot.
    if (typeof entree.instance === 'string' && entree.instance !== '' && Number.isSafeInteger(entree.revision)) garde.instance = entree.instance;
    if (Array.isArray(entree.tombstones)) garde.tombstones = entree.tombstones;
    return garde;
  }
}
