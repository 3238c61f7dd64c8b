// The last data each account received from the main device, kept in local storage so that a page
// reloaded while the main device is unreachable still shows the lists (with the queued changes on
// top) instead of an empty screen. One entry per account: a shared phone never shows one
// account's data to another.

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
}

function estObjet(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

export class DernierSnapshot {
  /** The revision last written per account: an unchanged snapshot is not written again. */
  private readonly ecrites = new Map<string, number>();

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
    if (!compteId || this.ecrites.get(compteId) === snapshot.revision) return;
    const toutes = this.toutes();
    toutes[compteId] = snapshot;
    if (ecrireJson(this.stockage, CLE_DERNIER_SNAPSHOT, toutes)) this.ecrites.set(compteId, snapshot.revision);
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
    return {
      compte: entree.compte as CompteCollaborateur,
      structure: entree.structure,
      tables: entree.tables,
      revision: typeof entree.revision === 'number' ? entree.revision : 0,
    };
  }
}
