// Business records: reading, the versioned save, bulk deletion and the unversioned direct write.
import { estObjet, type ValeursChamps } from '../catalogue';
import { ErreurMagasin, STORE_JOURNAL, STORE_META, dansTransaction, type Base } from './base';
import { maintenantIso, nouvelUuid } from './identifiants';
import { journaliserDans } from './journal';
import { exigerTableModule } from './tables';
import { fusionnerListeTombstones, lireTombstonesDans, ecrireTombstonesDans, retirerTombstonesDans, type Tombstone } from './tombstones';
import { retenirValeursDeBase } from './basesCommunes';

/** Envelope every business record carries beside its field values. */
export interface Enveloppe {
  id: string;
  op_uuid: string;
  version_enregistrement: number;
  cree_le: string;
  modifie_le: string;
  est_exemple: boolean;
  est_formation: boolean;
}

export type Enregistrement = Enveloppe & { [cle: string]: unknown };

/**
 * A save refused because the record changed (or was deleted) since the version the caller's form
 * opened with: writing would silently overwrite the other change. `actuel` is the stored record
 * (undefined when it was deleted meanwhile); nothing was written.
 */
export class ErreurConflitEnregistrement extends ErreurMagasin {
  constructor(
    readonly table: string,
    readonly id: string,
    readonly actuel: Enregistrement | undefined,
  ) {
    super('Cette fiche a été modifiée entre-temps : choisissez les valeurs à conserver.');
    this.name = 'ErreurConflitEnregistrement';
  }
}

export { estObjet };

/** Any value (a number id included) as text, or undefined when absent or empty. */
export function enTexteOuRien(valeur: unknown): string | undefined {
  if (valeur === undefined || valeur === null) return undefined;
  const texte = String(valeur);
  return texte === '' ? undefined : texte;
}

export function versionDe(enregistrement: Record<string, unknown> | undefined): number {
  const v = Number(enregistrement?.version_enregistrement);
  return Number.isFinite(v) && v > 0 ? Math.floor(v) : 0;
}

/**
 * The next version of `stocke` (undefined for a new record) with the caller's values: the values
 * over the stored ones, a new `op_uuid`, version and `modifie_le`, the first `cree_le` kept.
 */
export function versionSuivante(
  stocke: Enregistrement | undefined,
  saisie: ValeursChamps,
  id: string,
  op: string,
  maintenant: string,
  formation: boolean,
): Enregistrement {
  return {
    ...stocke,
    ...saisie,
    id,
    op_uuid: op,
    version_enregistrement: versionDe(stocke) + 1,
    cree_le: stocke?.cree_le ? stocke.cree_le : maintenant,
    modifie_le: maintenant,
    est_formation: formation,
  } as Enregistrement;
}

/** Every record of a module store, in key order; callers filter and sort. */
export async function lireEnregistrements(base: Base, table: string): Promise<Enregistrement[]> {
  return (await base.getAll(exigerTableModule(table))) as Enregistrement[];
}

/**
 * Every record of each of `tables`, read in one transaction: one consistent view across the tables
 * (a write spanning several of them is seen whole or not at all).
 */
export async function lireTables(base: Base, tables: readonly string[]): Promise<Enregistrement[][]> {
  tables.forEach(exigerTableModule);
  if (tables.length === 0) return [];
  const tx = base.transaction([...tables], 'readonly');
  const listes = await Promise.all(tables.map((t) => tx.objectStore(t).getAll() as Promise<Enregistrement[]>));
  await tx.done;
  return listes;
}

/** One record by `id`, or undefined. */
export async function lireEnregistrement(base: Base, table: string, id: string): Promise<Enregistrement | undefined> {
  return (await base.get(exigerTableModule(table), String(id))) as Enregistrement | undefined;
}

/**
 * Saves a record as a new version, in one transaction with the removal of its tombstone and its
 * audit entry. A save whose `op_uuid` the stored record already carries is a replay: the stored
 * record comes back and nothing is written. Training saves write no entry and leave tombstones.
 * With `versionAttendue` (the version an edit form opened), a record stored under another version,
 * or deleted meanwhile, is refused with ErreurConflitEnregistrement instead of being overwritten.
 */
export async function enregistrer(
  base: Base,
  table: string,
  enregistrement: ValeursChamps,
  utilisateur: string,
  formation = false,
  versionAttendue: number | null = null,
): Promise<Enregistrement> {
  exigerTableModule(table);
  if (!estObjet(enregistrement)) throw new ErreurMagasin('Enregistrement refusé : les valeurs de la fiche sont illisibles.');
  const maintenant = maintenantIso();
  const id = enTexteOuRien(enregistrement.id) ?? nouvelUuid();
  const op = enTexteOuRien(enregistrement.op_uuid) ?? nouvelUuid();

  return dansTransaction(base, [table, STORE_JOURNAL, STORE_META], async (tx) => {
    const store = tx.objectStore(table);
    const stocke = (await store.get(id)) as Enregistrement | undefined;
    if (stocke && stocke.op_uuid === op) return stocke;
    if (versionAttendue !== null && (!stocke || Math.max(1, versionDe(stocke)) !== Math.max(1, Math.floor(versionAttendue)))) {
      throw new ErreurConflitEnregistrement(table, id, stocke);
    }
    if (!formation) await retenirValeursDeBase(tx, table, stocke);

    const nouveau = versionSuivante(stocke, enregistrement, id, op, maintenant, formation);
    await store.put(nouveau);

    if (!formation) {
      await retirerTombstonesDans(tx, table, new Set([id]));
      await journaliserDans(
        tx,
        utilisateur,
        stocke ? 'MODIFICATION' : 'CREATION',
        `${table}:${id}`,
        `version=${nouveau.version_enregistrement}`,
      );
    }
    return nouveau;
  });
}

/**
 * Deletes records of one module store, leaves a tombstone for every id given and audits the
 * deletion, all in one transaction. Returns the number of ids given, found or not.
 */
export async function supprimerGroupe(base: Base, table: string, ids: readonly string[], utilisateur: string): Promise<number> {
  exigerTableModule(table);
  if (!Array.isArray(ids)) throw new ErreurMagasin('Suppression refusée : la liste des fiches à supprimer est illisible.');
  if (ids.length === 0) return 0;
  const maintenant = maintenantIso();
  const liste = ids.map(String);

  await dansTransaction(base, [table, STORE_JOURNAL, STORE_META], async (tx) => {
    const store = tx.objectStore(table);
    await Promise.all(liste.map((id) => store.delete(id)));
    const nouvelles: Tombstone[] = liste.map((id) => ({
      table,
      id,
      deleted_at: maintenant,
      deleted_by: String(utilisateur),
    }));
    await ecrireTombstonesDans(tx, fusionnerListeTombstones(await lireTombstonesDans(tx), nouvelles));
    await journaliserDans(tx, utilisateur, 'SUPPRESSION_GROUPEE', table, `nb=${liste.length}`);
  });
  return liste.length;
}

/** Refuses, before anything is written, a list that holds something other than records with an `id`. */
export function exigerEnregistrements(enregistrements: unknown, table: string): Enregistrement[] {
  if (!Array.isArray(enregistrements)) {
    throw new ErreurMagasin(`Table « ${table} » illisible : une liste de fiches est attendue.`);
  }
  enregistrements.forEach((e, position) => {
    if (!estObjet(e) || enTexteOuRien(e.id) === undefined || !['string', 'number'].includes(typeof e.id)) {
      throw new ErreurMagasin(`Table « ${table} » illisible : la fiche n° ${position + 1} n'a pas d'identifiant.`);
    }
  });
  return enregistrements as Enregistrement[];
}

/**
 * Writes complete records as they are into a module store, without new version, journal entry or
 * tombstone change (sync-package imports and conflict choices). All of them or none.
 */
export async function ecrireDirect(base: Base, table: string, enregistrements: readonly Enregistrement[]): Promise<number> {
  exigerTableModule(table);
  const liste = exigerEnregistrements(enregistrements, table);
  if (liste.length === 0) return 0;
  await dansTransaction(base, [table], async (tx) => {
    const store = tx.objectStore(table);
    await Promise.all(liste.map((e) => store.put(e)));
  });
  return liste.length;
}
