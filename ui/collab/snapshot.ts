// The snapshot the main device pushes to the sharing server: identity, accounts (secrets
// included, the server checks logins against them), invitations, the five module tables without
// training records, and the tombstones.
import type { Compte } from '../access/compte';
import { CLE_INVITATIONS, expirationMs, listeInvitations, type Invitation } from '../access/invitations';
import { APPLICATION, MODULES } from '../catalogue';
import { appliquerStructure, type Structure } from '../commun/identite';
import { STORE_COMPTES, STORE_META, STORE_PARAMETRES, type Base } from '../store/base';
import type { Enregistrement } from '../store/enregistrements';
import { CLE_STRUCTURE } from '../store/restauration';
import { CLE_TOMBSTONES, type Tombstone } from '../store/tombstones';
import type { MutationWifi } from './hoteWifi';

export interface SnapshotWifi {
  app_nom: string;
  app_version: string;
  identifiant_paquet: string;
  structure: Structure;
  comptes: Compte[];
  invitations: Invitation[];
  tables: Record<string, Enregistrement[]>;
  tombstones: Tombstone[];
}

export interface DonneesSnapshot {
  structure: Structure;
  comptes: Compte[];
  invitations: Invitation[];
  /** Every record of each module table, training records included (they are left out here). */
  tables: Record<string, Enregistrement[]>;
  tombstones: Tombstone[];
}

/**
 * `expire_le_ms` as the server reads it. The server takes 0 for "never expires", so an
 * invitation whose expiry cannot be read at all goes as long expired instead.
 */
function expirationServeur(invitation: Invitation): number {
  if (typeof invitation.expire_le_ms === 'number' && Number.isFinite(invitation.expire_le_ms)) return invitation.expire_le_ms;
  const ms = expirationMs(invitation);
  return Number.isFinite(ms) && ms > 0 ? ms : 1;
}

/** Changes pulled but not yet stored locally, laid over the tables as the server itself does. */
function superposerMutationsEnAttente(tables: Record<string, Enregistrement[]>, enAttente: readonly MutationWifi[]): void {
  for (const m of enAttente) {
    const liste = tables[m.table];
    if (!liste) continue;
    if (m.type === 'upsert' && m.record && typeof m.record.id === 'string') {
      const i = liste.findIndex((e) => e.id === m.record!.id);
      if (i >= 0) liste[i] = m.record as Enregistrement;
      else liste.push(m.record as Enregistrement);
    } else if (m.type === 'delete' && typeof m.id === 'string') {
      tables[m.table] = liste.filter((e) => e.id !== m.id);
    }
  }
}

/**
 * What travels beside the module tables, in the shapes the server reads: each part is sent whole,
 * in the full snapshot and in a push of changes when that part changed.
 */
export interface AnnexesWifi {
  structure: Structure;
  comptes: Compte[];
  invitations: Invitation[];
  tombstones: Tombstone[];
}

export type DonneesAnnexes = Pick<DonneesSnapshot, 'structure' | 'comptes' | 'invitations' | 'tombstones'>;

export function assemblerAnnexes(donnees: DonneesAnnexes): AnnexesWifi {
  return {
    structure: donnees.structure,
    comptes: donnees.comptes,
    invitations: donnees.invitations.map((i) => ({ ...i, expire_le_ms: expirationServeur(i) })),
    tombstones: donnees.tombstones,
  };
}

export function assemblerSnapshot(donnees: DonneesSnapshot, enAttente: readonly MutationWifi[] = []): SnapshotWifi {
  const tables: Record<string, Enregistrement[]> = {};
  for (const module of MODULES) {
    tables[module.table] = (donnees.tables[module.table] ?? []).filter((e) => e.est_formation !== true);
  }
  superposerMutationsEnAttente(tables, enAttente);
  const annexes = assemblerAnnexes(donnees);
  return {
    app_nom: APPLICATION.nom,
    app_version: APPLICATION.version,
    identifiant_paquet: APPLICATION.identifiantPaquet,
    structure: annexes.structure,
    comptes: annexes.comptes,
    invitations: annexes.invitations,
    tables,
    tombstones: annexes.tombstones,
  };
}

export interface OptionsSnapshot {
  /** The identity the application runs with, used when none is stored. */
  structureEnUsage?: () => Structure;
  /** Pulled changes not stored yet. */
  enAttente?: readonly MutationWifi[];
}

type Entree = { valeur?: unknown } | undefined;
const STORES_ANNEXES = [STORE_COMPTES, STORE_META, STORE_PARAMETRES];

/** The non-module parts, read by `tx` (one consistent state with whatever else it reads). */
function lireAnnexesDans(
  tx: { objectStore(nom: string): { getAll(): Promise<unknown[]>; get(cle: string): Promise<unknown> } },
  options: OptionsSnapshot,
): Promise<DonneesAnnexes> {
  return Promise.all([
    tx.objectStore(STORE_COMPTES).getAll() as Promise<Compte[]>,
    tx.objectStore(STORE_META).get(CLE_TOMBSTONES) as Promise<Entree>,
    tx.objectStore(STORE_META).get(CLE_INVITATIONS) as Promise<Entree>,
    tx.objectStore(STORE_PARAMETRES).get(CLE_STRUCTURE) as Promise<Entree>,
  ]).then(([comptes, tombstones, invitations, structureStockee]) => ({
    structure:
      structureStockee === undefined && options.structureEnUsage
        ? options.structureEnUsage()
        : appliquerStructure(structureStockee?.valeur),
    comptes,
    invitations: listeInvitations(invitations?.valeur),
    tombstones: Array.isArray(tombstones?.valeur) ? (tombstones.valeur as Tombstone[]) : [],
  }));
}

/**
 * Accounts, invitations, identity and tombstones alone, without touching any module table: what a
 * cycle reads to learn whether one of them changed.
 */
export async function lireAnnexes(base: Base, options: OptionsSnapshot = {}): Promise<DonneesAnnexes> {
  const tx = base.transaction(STORES_ANNEXES, 'readonly');
  const annexes = await lireAnnexesDans(tx as never, options);
  await tx.done;
  return annexes;
}

/** Reads everything in one read-only transaction, so the snapshot is one consistent state. */
export async function lireDonneesSnapshot(base: Base, options: OptionsSnapshot = {}): Promise<DonneesSnapshot> {
  const tx = base.transaction([...STORES_ANNEXES, ...MODULES.map((m) => m.table)], 'readonly');
  const [annexes, ...tables] = await Promise.all([
    lireAnnexesDans(tx as never, options),
    ...MODULES.map((m) => tx.objectStore(m.table).getAll() as Promise<Enregistrement[]>),
  ]);
  await tx.done;
  return { ...annexes, tables: Object.fromEntries(MODULES.map((m, i) => [m.table, tables[i]])) };
}

export async function construireSnapshot(base: Base, options: OptionsSnapshot = {}): Promise<SnapshotWifi> {
  return assemblerSnapshot(await lireDonneesSnapshot(base, options), options.enAttente ?? []);
}
