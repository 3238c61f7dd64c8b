// Sync packages: the file two installations exchange without any network, its export (with the
// common base of each record), and its import (deletions first, then the records, decided against
// the common base; what both sides changed is merged by field or queued for a person).
import { MODULES } from '../catalogue';
import {
  STORE_JOURNAL,
  STORE_META,
  baseDe,
  dansTransaction,
  ecrireBaseDans,
  empreinteContenu,
  estObjet,
  estTableModule,
  lireBasesDans,
  lireEnregistrements,
  lireTombstones,
  type Base,
  type BaseCommune,
  type Enregistrement,
  type Tombstone,
} from '../store';
import { exigerEnregistrements } from '../store/enregistrements';
import type { ElementConflit } from './conflits';
import { appliquerPaquet } from './importPaquet';

/**
 * `version_format` stays 1: the previous version reads `tables` and `tombstones` only, so it still
 * imports these files (with its own rules). `bases` is this version's addition, read when present.
 */
export interface PaquetSync {
  version_format: 1;
  appareil_emetteur: string;
  genere_le: string;
  tables: Record<string, Enregistrement[]>;
  tombstones: Tombstone[];
  /**
   * Per "{table}|{id}" of the records and tombstones above, the sender's common base (its last
   * exchange of that record), before this export. `valeurs` only where the record has moved away
   * from its base: the receiver merges field by field against them.
   */
  bases?: Record<string, BaseCommune>;
}

export interface ResultatImport {
  ajoutes: number;
  remplaces: number;
  supprimes: number;
  /** Records changed on both sides, in different fields: merged without a question. */
  fusionnes?: number;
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

/** Every module table without its training records, the tombstone list as stored, and their bases. */
export async function construirePaquet(base: Base, appareil: string, maintenant: Date = new Date()): Promise<PaquetSync> {
  const listes = await Promise.all(MODULES.map((m) => lireEnregistrements(base, m.table)));
  const tables: Record<string, Enregistrement[]> = {};
  MODULES.forEach((m, i) => (tables[m.table] = listes[i].filter((e) => e.est_formation !== true)));
  const tombstones = await lireTombstones(base);
  const connues = await dansTransaction(base, [STORE_META], (tx) => lireBasesDans(tx));
  const bases: Record<string, BaseCommune> = {};
  for (const [table, liste] of Object.entries(tables)) {
    for (const e of liste) {
      const b = connues.get(`${table}|${e.id}`);
      if (!b) continue;
      // Values are only useful where the record moved away from its base.
      bases[`${table}|${e.id}`] =
        b.valeurs && b.empreinte !== empreinteContenu(e) ? b : { version_enregistrement: b.version_enregistrement, empreinte: b.empreinte };
    }
  }
  for (const t of tombstones) {
    const b = estObjet(t) ? connues.get(`${t.table}|${t.id}`) : undefined;
    if (b) bases[`${t.table}|${t.id}`] = { version_enregistrement: b.version_enregistrement, empreinte: b.empreinte };
  }
  return {
    version_format: 1,
    appareil_emetteur: appareil,
    genere_le: maintenant.toISOString(),
    tables,
    tombstones,
    bases,
  };
}

/**
 * After a package left this device, what it carried is the new common base of each of its
 * records and deletions. Only changed bases are written.
 */
export async function retenirEchange(base: Base, paquet: PaquetSync): Promise<void> {
  await dansTransaction(base, [STORE_META], async (tx) => {
    const connues = await lireBasesDans(tx);
    const ecritures: Promise<unknown>[] = [];
    const retenir = (table: string, id: string, nouvelle: BaseCommune) => {
      const connue = connues.get(`${table}|${id}`);
      if (connue?.empreinte !== nouvelle.empreinte || connue?.valeurs) {
        ecritures.push(ecrireBaseDans(tx, table, id, nouvelle));
      }
    };
    const presents = new Set<string>();
    for (const [table, liste] of Object.entries(paquet.tables)) {
      for (const e of liste) {
        const cle = `${table}|${e.id}`;
        presents.add(cle);
        retenir(table, String(e.id), baseDe(e));
      }
    }
    for (const t of paquet.tombstones) {
      if (!estObjet(t) || !estTableModule(t.table) || presents.has(`${t.table}|${t.id}`)) continue;
      const precedente = connues.get(`${t.table}|${t.id}`);
      retenir(t.table, String(t.id), { ...baseDe(null), version_enregistrement: precedente?.version_enregistrement ?? 0 });
    }
    await Promise.all(ecritures);
  });
}

/** Indented JSON, as the file is written. */
export function serialiserPaquet(p: PaquetSync): string {
  return JSON.stringify(p, null, 2);
}

export function messageExport(nombreTombstones: number, messageEnregistrement: string): string {
  return `Paquet de synchronisation exporté (incluant ${nombreTombstones} suppression(s)). ${messageEnregistrement}`;
}

export function messageImport(r: ResultatImport): string {
  const fusion = r.fusionnes ? ` ${r.fusionnes} fiche(s) modifiée(s) des deux côtés fusionnée(s) champ par champ.` : '';
  return `Synchronisation : ${r.ajoutes} ajouté(s), ${r.remplaces} mis à jour, ${r.supprimes} supprimé(s), ${r.conflits.length} conflit(s) à arbitrer.${fusion}`;
}

export interface PaquetLu {
  tombstones: readonly unknown[];
  tables: { table: string; enregistrements: Enregistrement[] }[];
  /** The sender's bases by "{table}|{id}"; null for a previous version's package, which has none. */
  bases: Map<string, BaseCommune> | null;
  /** The sender's short name, "" when the file has none. */
  appareil: string;
}

function lireBases(valeur: unknown): Map<string, BaseCommune> | null {
  if (!estObjet(valeur)) return null;
  const bases = new Map<string, BaseCommune>();
  for (const [cle, b] of Object.entries(valeur)) {
    if (!estObjet(b) || typeof b.empreinte !== 'string') continue;
    const version = Number(b.version_enregistrement);
    bases.set(cle, {
      version_enregistrement: Number.isFinite(version) ? version : 0,
      empreinte: b.empreinte,
      ...(estObjet(b.valeurs) ? { valeurs: b.valeurs } : {}),
    });
  }
  return bases;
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
      bases: lireBases(valeur.bases),
      appareil: typeof valeur.appareil_emetteur === 'string' ? valeur.appareil_emetteur.slice(0, 60) : '',
      tables: MODULES.filter((m) => Array.isArray(tables[m.table])).map((m) => ({
        table: m.table,
        enregistrements: exigerEnregistrements(tables[m.table], m.table),
      })),
    };
  } catch (erreur) {
    throw new ErreurPaquetSync(erreur instanceof Error ? erreur.message : String(erreur), { cause: erreur });
  }
}

/**
 * Applies a package in one transaction (see `appliquerPaquet`). Any failure leaves every table,
 * the tombstone list, the bases and the journal as they were.
 */
export async function importerPaquet(
  base: Base,
  texte: string,
  utilisateur: string,
  appareilLocal = 'cet appareil',
): Promise<ResultatImport> {
  const paquet = lirePaquet(texte);
  const stores = [...MODULES.map((m) => m.table), STORE_META, STORE_JOURNAL];
  try {
    return await dansTransaction(base, stores, (tx) => appliquerPaquet(tx, paquet, utilisateur, appareilLocal));
  } catch (erreur) {
    throw new ErreurPaquetSync(erreur instanceof Error ? erreur.message : String(erreur), { cause: erreur });
  }
}
