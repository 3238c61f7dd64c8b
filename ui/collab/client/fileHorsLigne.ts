// The collaborator's changes waiting for the main device: a JSON array in local storage, oldest
// first, that survives log-outs and browser restarts. Each operation carries the account that made
// it, so that a session only ever sends its own account's changes.

import { lireCle, ecrireJson, type StockageCleValeur } from '../../platform/stockageLocal';
import type { Operation } from './apiWifi';
import type { ValeursChamps } from '../../catalogue';

export const CLE_FILE_HORS_LIGNE = 'velkor-wifi-offline-queue';

function estOperation(v: unknown): v is Operation {
  if (typeof v !== 'object' || v === null || Array.isArray(v)) return false;
  const o = v as Record<string, unknown>;
  return typeof o.op_uuid === 'string' && o.op_uuid !== '' && typeof o.table === 'string' && (o.type === 'upsert' || o.type === 'delete');
}

/** Whether an operation belongs to an account (an operation without owner belongs to none). */
export function appartientA(operation: Operation, compteId: string): boolean {
  return typeof operation.compte_id === 'string' && operation.compte_id !== '' && operation.compte_id === compteId;
}

/**
 * The queue in local storage. Where the browser refuses to store it, the queue lives in memory
 * for the run (nothing typed is dropped because a write failed).
 */
export class FileHorsLigne {
  private memoire: Operation[] = [];
  private stockageFiable = true;

  constructor(private readonly stockage: StockageCleValeur | null) {}

  /** Every queued operation, all accounts, oldest first; unreadable content counts as empty. */
  lire(): Operation[] {
    if (!this.stockageFiable || !this.stockage) return [...this.memoire];
    const texte = lireCle(this.stockage, CLE_FILE_HORS_LIGNE);
    if (texte === null) return [];
    try {
      const valeur: unknown = JSON.parse(texte);
      // Entries that are not operations cannot be sent: they are left out.
      return Array.isArray(valeur) ? valeur.filter(estOperation) : [];
    } catch {
      return [];
    }
  }

  ecrire(operations: readonly Operation[]): void {
    this.memoire = [...operations];
    this.stockageFiable = ecrireJson(this.stockage, CLE_FILE_HORS_LIGNE, this.memoire);
  }

  /** The operations of one account, in order. */
  duCompte(compteId: string): Operation[] {
    return this.lire().filter((o) => appartientA(o, compteId));
  }

  /** Adds an operation at the end, first removing a queued one with the same `op_uuid`. */
  ajouter(operation: Operation): void {
    this.ecrire([...this.lire().filter((o) => o.op_uuid !== operation.op_uuid), operation]);
  }

  /** Removes the operations with these `op_uuid`, read afresh so that changes queued meanwhile stay. */
  retirer(opUuids: ReadonlySet<string>): void {
    if (opUuids.size === 0) return;
    const restantes = this.lire();
    const gardees = restantes.filter((o) => !opUuids.has(o.op_uuid));
    if (gardees.length !== restantes.length) this.ecrire(gardees);
  }
}

/**
 * The module tables as the collaborator sees them: the received tables (a copy of each array,
 * empty when missing) with the queued operations applied in order on top.
 */
export function tablesAvecFile(
  recues: Record<string, unknown> | undefined,
  nomsTables: readonly string[],
  operations: readonly Operation[],
): Record<string, ValeursChamps[]> {
  const tables: Record<string, ValeursChamps[]> = {};
  for (const nom of nomsTables) {
    const recue = recues?.[nom];
    tables[nom] = Array.isArray(recue) ? (recue.filter((e) => typeof e === 'object' && e !== null) as ValeursChamps[]) : [];
  }
  for (const operation of operations) appliquerOperation(tables, operation);
  return tables;
}

/** Applies one change to local tables: an upsert replaces its record or goes first; a delete removes every copy. */
export function appliquerOperation(tables: Record<string, ValeursChamps[]>, operation: Operation): void {
  const table = tables[operation.table];
  if (!table) return;
  if (operation.type === 'upsert' && operation.record) {
    const id = operation.record.id;
    const position = table.findIndex((e) => e.id === id);
    if (position >= 0) table[position] = operation.record;
    else table.unshift(operation.record);
  } else if (operation.type === 'delete' && operation.id !== undefined) {
    tables[operation.table] = table.filter((e) => e.id !== operation.id);
  }
}
