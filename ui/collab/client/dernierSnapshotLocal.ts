// The last snapshots as earlier pages kept them: one JSON object in local storage, account id →
// copy. Read once to move it into the page's database, and still written when that database is
// unavailable or refuses a write (private browsing, quota), as the best the browser allows.

import { estObjet } from '../../catalogue';
import { effacerCle, ecrireCle, lireCle, ecrireJson, type StockageCleValeur } from '../../platform/stockageLocal';
import type { CompteCollaborateur } from './apiWifi';
import type { SnapshotGarde } from './dernierSnapshot';

export const CLE_DERNIER_SNAPSHOT = 'velkor-wifi-last-snapshot-v1';

/**
 * Beyond this many characters the copies are not written: local storage holds about five million,
 * and the offline queue, kept beside them, must always find room for the changes it keeps.
 */
export const TAILLE_MAX_DERNIER_SNAPSHOT_LOCAL = 1_500_000;

/** A kept entry as the page uses it, or null when it is not one; an entry without its server run names none. */
export function snapshotGardeLu(entree: unknown): SnapshotGarde | null {
  if (!estObjet(entree) || !estObjet(entree.compte) || !estObjet(entree.tables)) return null;
  const garde: SnapshotGarde = {
    compte: entree.compte as CompteCollaborateur,
    structure: entree.structure,
    tables: entree.tables,
    revision: typeof entree.revision === 'number' ? entree.revision : 0,
  };
  // Without its server run the copy names nothing: the next request asks for the whole snapshot.
  if (typeof entree.instance === 'string' && entree.instance !== '' && Number.isSafeInteger(entree.revision))
    garde.instance = entree.instance;
  if (Array.isArray(entree.tombstones)) garde.tombstones = entree.tombstones;
  return garde;
}

export class DernierSnapshotLocal {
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

  /** Whether anything is stored under the key, readable or not. */
  present(): boolean {
    return lireCle(this.stockage, CLE_DERNIER_SNAPSHOT) !== null;
  }

  /** Every readable entry, by account. */
  entrees(): Array<[string, SnapshotGarde]> {
    const lues: Array<[string, SnapshotGarde]> = [];
    for (const [compteId, entree] of Object.entries(this.toutes())) {
      const garde = compteId ? snapshotGardeLu(entree) : null;
      if (garde) lues.push([compteId, garde]);
    }
    return lues;
  }

  /** Keeps the account's data; answers false when the browser refused it or it would crowd the queue out. */
  garder(compteId: string, snapshot: SnapshotGarde): boolean {
    if (!compteId) return false;
    const toutes = this.toutes();
    toutes[compteId] = snapshot;
    let texte: string;
    try {
      texte = JSON.stringify(toutes);
    } catch {
      return false;
    }
    return texte.length <= TAILLE_MAX_DERNIER_SNAPSHOT_LOCAL && ecrireCle(this.stockage, CLE_DERNIER_SNAPSHOT, texte);
  }

  /** Removes the account's data; the key goes once no account is left in it. */
  oublier(compteId: string): void {
    const toutes = this.toutes();
    if (!(compteId in toutes)) return;
    delete toutes[compteId];
    if (Object.keys(toutes).length === 0) effacerCle(this.stockage, CLE_DERNIER_SNAPSHOT);
    else ecrireJson(this.stockage, CLE_DERNIER_SNAPSHOT, toutes);
  }

  /** Removes the whole key (its entries are kept elsewhere now). */
  effacer(): void {
    effacerCle(this.stockage, CLE_DERNIER_SNAPSHOT);
  }

  /** The account's last data, or null when none was kept or it is unreadable. */
  lire(compteId: string): SnapshotGarde | null {
    return compteId ? snapshotGardeLu(this.toutes()[compteId]) : null;
  }
}
