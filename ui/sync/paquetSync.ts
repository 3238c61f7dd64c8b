// Sync packages: the file two installations exchange without any network, its export, and its
// import (deletions first, then a merge by record version, conflicts queued for a person).
import { MODULES } from '../catalogue';
import {
  STORE_JOURNAL,
  STORE_META,
  dansTransaction,
  estObjet,
  estTableModule,
  journaliserDans,
  lireEnregistrements,
  lireTombstones,
  type Base,
  type Enregistrement,
  type Tombstone,
} from '../store';
import { exigerEnregistrements } from '../store/enregistrements';
import { ecrireTombstonesDans, fusionnerListeTombstones, lireTombstonesDans } from '../store/tombstones';
import type { ElementConflit } from './conflits';
import { detecterConflits } from './detectionConflits';

export interface PaquetSync {
  version_format: 1;
  appareil_emetteur: string;
  genere_le: string;
  tables: Record<string, Enregistrement[]>;
  tombstones: Tombstone[];
}

export interface ResultatImport {
  ajoutes: number;
  remplaces: number;
  supprimes: number;
  conflits: ElementConflit[];
}

export const ECHEC_IMPORT_SYNC = 'Fichier de synchronisation invalide.';

/** An import refused before anything was written, or undone entirely. */
export class ErreurPaquetSync extends Error {
  constructor(message: string, options?: { cause?: unknown }) {
    super(message, options);
    this.name = 'ErreurPaquetSync';
  }
}

/** "sync-zqv-1764590400000.json" */
export function nomFichierPaquet(maintenantMs: number = Date.now()): string {
  return `sync-zqv-${maintenantMs}.json`;
}

/** Every module table without its training records, and the tombstone list as stored. */
export async function construirePaquet(base: Base, appareil: string, maintenant: Date = new Date()): Promise<PaquetSync> {
  const listes = await Promise.all(MODULES.map((m) => lireEnregistrements(base, m.table)));
  const tables: Record<string, Enregistrement[]> = {};
  MODULES.forEach((m, i) => (tables[m.table] = listes[i].filter((e) => e.est_formation !== true)));
  return {
    version_format: 1,
    appareil_emetteur: appareil,
    genere_le: maintenant.toISOString(),
    tables,
    tombstones: await lireTombstones(base),
  };
}

/** Indented JSON, as the file is written. */
export function serialiserPaquet(p: PaquetSync): string {
  return JSON.stringify(p, null, 2);
}

export function messageExport(nombreTombstones: number, messageEnregistrement: string): string {
  return `Paquet de synchronisation exporté (incluant ${nombreTombstones} suppression(s)). ${messageEnregistrement}`;
}

export function messageImport(r: ResultatImport): string {
  return `Synchronisation : ${r.ajoutes} ajouté(s), ${r.remplaces} mis à jour, ${r.supprimes} supprimé(s), ${r.conflits.length} conflit(s) à arbitrer.`;
}

interface PaquetLu {
  tombstones: readonly unknown[];
  tables: { table: string; enregistrements: Enregistrement[] }[];
}

/**
 * Parses and checks the whole file before anything is written: a JSON object; every module table
 * it lists holds records with an `id`. Missing `tables` or `tombstones` are simply skipped.
 */
export function lirePaquet(texte: string): PaquetLu {
  let valeur: unknown;
  try {
    valeur = JSON.parse(texte);
  } catch (erreur) {
    throw new ErreurPaquetSync('Le fichier n’est pas du JSON.', { cause: erreur });
  }
  if (!estObjet(valeur)) throw new ErreurPaquetSync('Un objet JSON est attendu.');
  const tombstones = Array.isArray(valeur.tombstones) ? valeur.tombstones : [];
  const tables = estObjet(valeur.tables) ? valeur.tables : {};
  try {
    return {
      tombstones,
      tables: MODULES.filter((m) => Array.isArray(tables[m.table])).map((m) => ({
        table: m.table,
        enregistrements: exigerEnregistrements(tables[m.table], m.table),
      })),
    };
  } catch (erreur) {
    throw new ErreurPaquetSync(erreur instanceof Error ? erreur.message : String(erreur), { cause: erreur });
  }
}

/** The module records a tombstone entry deletes: those with a module table and a non-empty `id`. */
function cibleTombstone(t: unknown): { table: string; id: string } | null {
  if (!estObjet(t) || !estTableModule(t.table) || t.id === undefined || t.id === null || String(t.id) === '') return null;
  return { table: t.table, id: String(t.id) };
}

/**
 * Applies a package in one transaction: its deletions (counted and audited), the merge of its
 * tombstones into the local list, then the merge of every table it lists. Added and replaced
 * records are written as they are: no new version, no journal entry, tombstones untouched. Any
 * failure leaves every table, the tombstone list and the journal as they were.
 */
export async function importerPaquet(base: Base, texte: string, utilisateur: string): Promise<ResultatImport> {
  const paquet = lirePaquet(texte);
  const stores = [...MODULES.map((m) => m.table), STORE_META, STORE_JOURNAL];
  try {
    return await dansTransaction(base, stores, async (tx) => {
      let supprimes = 0;
      if (paquet.tombstones.length > 0) {
        for (const t of paquet.tombstones) {
          const cible = cibleTombstone(t);
          if (!cible) continue;
          const store = tx.objectStore(cible.table);
          if ((await store.getKey(cible.id)) !== undefined) {
            await store.delete(cible.id);
            supprimes++;
          }
        }
        await ecrireTombstonesDans(tx, fusionnerListeTombstones(await lireTombstonesDans(tx), paquet.tombstones));
        if (supprimes > 0) await journaliserDans(tx, utilisateur, 'SYNC_TOMBSTONES', 'sync_locale', `nb=${supprimes}`);
      }

      const resultat: ResultatImport = { ajoutes: 0, remplaces: 0, supprimes, conflits: [] };
      for (const { table, enregistrements } of paquet.tables) {
        const store = tx.objectStore(table);
        const fusion = detecterConflits((await store.getAll()) as Enregistrement[], enregistrements, table);
        await Promise.all([...fusion.ajoutes, ...fusion.remplaces].map((e) => store.put(e)));
        resultat.ajoutes += fusion.ajoutes.length;
        resultat.remplaces += fusion.remplaces.length;
        resultat.conflits.push(...fusion.conflits);
      }
      return resultat;
    });
  } catch (erreur) {
    throw new ErreurPaquetSync(erreur instanceof Error ? erreur.message : String(erreur), { cause: erreur });
  }
}
