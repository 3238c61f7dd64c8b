// The collaborator's versions that met a newer one on the main device and wait for a person to
// choose: written to local storage before the conflict dialog shows them, so that a reload or a
// closed tab brings the dialog back instead of losing the phone's edit. An entry leaves only once
// the choice is made (or when "Reporter" hands it back to the queue of pending changes).

import { lireCle, ecrireJson, type StockageCleValeur } from '../../platform/stockageLocal';
import { estObjet, type ValeursChamps } from '../../catalogue';

export const CLE_CONFLITS_EN_SUSPENS = 'velkor-wifi-conflits-en-suspens';

export interface ConflitEnSuspens {
  /** The account whose change it is: only its own sessions show it. */
  compte_id: string;
  table: string;
  id: string;
  /** The phone's version, as it was sent. */
  local: ValeursChamps;
  /** The main device's version that refused it (HTTP 409). */
  distant: ValeursChamps;
  /** The version the phone's change was made on (absent for a record new on the phone). */
  base_version?: number;
  /** The record as the phone had it when the change was made: the dialog asks only about fields both sides changed. */
  base?: ValeursChamps;
  cree_le: string;
}

function estConflitEnSuspens(v: unknown): v is ConflitEnSuspens {
  if (!estObjet(v)) return false;
  return (
    typeof v.compte_id === 'string' &&
    v.compte_id !== '' &&
    typeof v.table === 'string' &&
    typeof v.id === 'string' &&
    estObjet(v.local) &&
    estObjet(v.distant) &&
    (v.base_version === undefined || typeof v.base_version === 'number') &&
    (v.base === undefined || estObjet(v.base))
  );
}

/** What tells two undecided versions apart: the record and the very change the phone made. */
export function cleConflit(table: string, id: string, local: ValeursChamps): string {
  return `${table}|${id}|${String(local.op_uuid ?? '')}`;
}

/**
 * The undecided versions in local storage, all accounts. Where the browser refuses to store them
 * they live in memory for the run, as the queue does.
 */
export class ConflitsEnSuspens {
  private memoire: ConflitEnSuspens[] = [];
  private stockageFiable = true;

  constructor(private readonly stockage: StockageCleValeur | null) {}

  /** Every entry, oldest first; unreadable content counts as empty. */
  lire(): ConflitEnSuspens[] {
    if (!this.stockageFiable || !this.stockage) return [...this.memoire];
    const texte = lireCle(this.stockage, CLE_CONFLITS_EN_SUSPENS);
    if (texte === null) return [];
    try {
      const valeur: unknown = JSON.parse(texte);
      return Array.isArray(valeur) ? valeur.filter(estConflitEnSuspens) : [];
    } catch {
      return [];
    }
  }

  private ecrire(entrees: readonly ConflitEnSuspens[]): void {
    this.memoire = [...entrees];
    this.stockageFiable = ecrireJson(this.stockage, CLE_CONFLITS_EN_SUSPENS, this.memoire);
  }

  duCompte(compteId: string): ConflitEnSuspens[] {
    return this.lire().filter((e) => e.compte_id === compteId);
  }

  /** Adds entries at the end; one already kept for the same change is replaced (a change met the conflict again). */
  ajouter(entrees: readonly ConflitEnSuspens[]): void {
    if (entrees.length === 0) return;
    const nouvelles = new Set(entrees.map((e) => e.compte_id + '|' + cleConflit(e.table, e.id, e.local)));
    const gardees = this.lire().filter((e) => !nouvelles.has(e.compte_id + '|' + cleConflit(e.table, e.id, e.local)));
    this.ecrire([...gardees, ...entrees]);
  }

  /** The entry of this account for that change, if it is kept. */
  trouver(compteId: string, cle: string): ConflitEnSuspens | undefined {
    return this.duCompte(compteId).find((e) => cleConflit(e.table, e.id, e.local) === cle);
  }

  /** Removes this account's entries for these changes, read afresh so that entries added meanwhile stay. */
  retirer(compteId: string, cles: ReadonlySet<string>): void {
    if (cles.size === 0) return;
    const toutes = this.lire();
    const gardees = toutes.filter((e) => !(e.compte_id === compteId && cles.has(cleConflit(e.table, e.id, e.local))));
    if (gardees.length !== toutes.length) this.ecrire(gardees);
  }
}
