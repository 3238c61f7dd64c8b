// The phone's own small database for the last snapshot of each account: one entry per account
// (revision, server run, account, identity, tombstones, which tables it holds) and one entry per
// received record, so that a delta writes only the records it brings. Every write is one
// transaction: the copy on the device is always one whole revision.

import { estObjet } from '../../catalogue';
import { wrap, type IDBPDatabase, type IDBPTransaction } from 'idb';
import type { CompteCollaborateur } from './apiWifi';
import type { SnapshotGarde } from './dernierSnapshot';
import type { EcartsCopie } from './ecartsSnapshot';

export const NOM_BASE_DERNIER_SNAPSHOT = 'velkor_wifi_dernier_snapshot';
export const STORE_COPIES = 'copies';
export const STORE_ENREGISTREMENTS_RECUS = 'enregistrements_recus';

/** What the database keeps of an account's copy besides its records. */
interface EntreeCopie {
  compte_id: string;
  compte: CompteCollaborateur;
  structure: unknown;
  revision: number;
  instance?: string;
  tombstones?: unknown[];
  /** Per table held: the rank the next record added to it takes (records are read back in rank order). */
  rangs: Record<string, number>;
  /** Tables whose value is not a list, kept as they came. */
  autres: Record<string, unknown>;
}

interface EntreeEnregistrement {
  compte_id: string;
  table: string;
  /** The record's id as text; a record without one (or a repeated id) gets a key of its own. */
  cle: string;
  rang: number;
  valeur: unknown;
}

type Transaction = IDBPTransaction<unknown, string[], 'readwrite'>;

/**
 * Collects a transaction's requests to wait for them all. Each is marked as looked after at
 * once: when a later step fails and the transaction is aborted, the ones already made reject
 * too, and that is expected.
 */
function demandes(): { ajouter(p: Promise<unknown>): void; toutes(): Promise<unknown> } {
  const liste: Promise<unknown>[] = [];
  return {
    ajouter(p) {
      p.catch(() => undefined);
      liste.push(p);
    },
    toutes: () => Promise.all(liste),
  };
}

/** The key range of every record of one account. */
function plageCompte(compteId: string): IDBKeyRange {
  return IDBKeyRange.bound([compteId], [compteId, []]);
}

function entreeDe(compteId: string, copie: SnapshotGarde, rangs: Record<string, number>, autres: Record<string, unknown>): EntreeCopie {
  const entree: EntreeCopie = {
    compte_id: compteId,
    compte: copie.compte,
    structure: copie.structure,
    revision: copie.revision,
    rangs,
    autres,
  };
  if (copie.instance !== undefined) entree.instance = copie.instance;
  if (copie.tombstones !== undefined) entree.tombstones = copie.tombstones;
  return entree;
}

export class BaseDernierSnapshot {
  private constructor(private readonly base: IDBPDatabase<unknown>) {}

  /** Opens (and creates on first use) the database; rejects when the browser refuses it. */
  static async ouvrir(fabrique: IDBFactory): Promise<BaseDernierSnapshot> {
    const requete = fabrique.open(NOM_BASE_DERNIER_SNAPSHOT, 1);
    requete.onupgradeneeded = () => {
      const b = requete.result;
      b.createObjectStore(STORE_COPIES, { keyPath: 'compte_id' });
      b.createObjectStore(STORE_ENREGISTREMENTS_RECUS, { keyPath: ['compte_id', 'table', 'cle'] });
    };
    return new BaseDernierSnapshot((await wrap(requete)) as IDBPDatabase<unknown>);
  }

  fermer(): void {
    this.base.close();
  }

  private async ecrire(travail: (tx: Transaction) => Promise<void>): Promise<void> {
    const tx = this.base.transaction([STORE_COPIES, STORE_ENREGISTREMENTS_RECUS], 'readwrite') as Transaction;
    try {
      await travail(tx);
      await tx.done;
    } catch (erreur) {
      // A failure of ours between two requests would not stop IndexedDB: nothing of it must stay.
      try {
        tx.abort();
      } catch {
        // already aborted by the failing request
      }
      tx.done.catch(() => undefined);
      throw erreur;
    }
  }

  /** The account's copy replaced whole by `copie`. */
  remplacer(compteId: string, copie: SnapshotGarde): Promise<void> {
    return this.ecrire((tx) => this.remplacerDans(tx, compteId, copie));
  }

  /** Several accounts' copies, each replaced whole, all in one transaction. */
  importer(copies: ReadonlyArray<[string, SnapshotGarde]>): Promise<void> {
    return this.ecrire(async (tx) => {
      for (const [compteId, copie] of copies) await this.remplacerDans(tx, compteId, copie);
    });
  }

  private async remplacerDans(tx: Transaction, compteId: string, copie: SnapshotGarde): Promise<void> {
    const enregistrements = tx.objectStore(STORE_ENREGISTREMENTS_RECUS);
    const ecritures = demandes();
    ecritures.ajouter(enregistrements.delete(plageCompte(compteId)));
    const rangs: Record<string, number> = {};
    const autres: Record<string, unknown> = {};
    for (const [table, valeur] of Object.entries(copie.tables)) {
      if (!Array.isArray(valeur)) {
        autres[table] = valeur;
        continue;
      }
      const vues = new Set<string>();
      valeur.forEach((enregistrement: unknown, rang) => {
        const id = estObjet(enregistrement) ? enregistrement.id : undefined;
        let cle = id === undefined || id === null ? '' : String(id);
        if (cle === '' || cle.startsWith('\u0000') || vues.has(cle)) cle = `\u0000${rang}`;
        vues.add(cle);
        const entree: EntreeEnregistrement = { compte_id: compteId, table, cle, rang, valeur: enregistrement };
        ecritures.ajouter(enregistrements.put(entree));
      });
      rangs[table] = valeur.length;
    }
    ecritures.ajouter(tx.objectStore(STORE_COPIES).put(entreeDe(compteId, copie, rangs, autres)));
    await ecritures.toutes();
  }

  /**
   * The account's copy brought to `copie` by writing only what `ecarts` lists. When the database
   * does not hold the revision the delta starts from (a write lost earlier, another tab), the
   * copy is written whole instead.
   */
  appliquer(compteId: string, copie: SnapshotGarde, ecarts: EcartsCopie): Promise<void> {
    return this.ecrire(async (tx) => {
      const copies = tx.objectStore(STORE_COPIES);
      const tenue = (await copies.get(compteId)) as EntreeCopie | undefined;
      if (!tenue || tenue.revision !== ecarts.depuis || tenue.instance !== copie.instance) {
        await this.remplacerDans(tx, compteId, copie);
        return;
      }
      const enregistrements = tx.objectStore(STORE_ENREGISTREMENTS_RECUS);
      const rangs = { ...tenue.rangs };
      const autres = { ...tenue.autres };
      const retraits = demandes();
      for (const [table, ids] of ecarts.retires) {
        for (const id of ids) retraits.ajouter(enregistrements.delete([compteId, table, id]));
      }
      await retraits.toutes();
      const ecritures = demandes();
      for (const [table, changes] of ecarts.changes) {
        if (!(table in rangs)) {
          rangs[table] = 0;
          delete autres[table];
        }
        // Looked up after the removals: a record removed and made again goes after the others.
        const lectures = changes.map(
          (e) => enregistrements.get([compteId, table, String(e.id)]) as Promise<EntreeEnregistrement | undefined>,
        );
        lectures.forEach((p) => p.catch(() => undefined));
        const presents = await Promise.all(lectures);
        const rangsPris = new Map<string, number>();
        changes.forEach((enregistrement, i) => {
          const cle = String(enregistrement.id);
          let rang = presents[i]?.rang ?? rangsPris.get(cle);
          if (rang === undefined) rang = rangs[table]++;
          rangsPris.set(cle, rang);
          const entree: EntreeEnregistrement = { compte_id: compteId, table, cle, rang, valeur: enregistrement };
          ecritures.ajouter(enregistrements.put(entree));
        });
      }
      ecritures.ajouter(copies.put(entreeDe(compteId, copie, rangs, autres)));
      await ecritures.toutes();
    });
  }

  /** The account's copy as the page uses it, or null when none is kept. */
  async lire(compteId: string): Promise<SnapshotGarde | null> {
    const tx = this.base.transaction([STORE_COPIES, STORE_ENREGISTREMENTS_RECUS], 'readonly');
    const [entree, enregistrements] = await Promise.all([
      tx.objectStore(STORE_COPIES).get(compteId) as Promise<EntreeCopie | undefined>,
      tx.objectStore(STORE_ENREGISTREMENTS_RECUS).getAll(plageCompte(compteId)) as Promise<EntreeEnregistrement[]>,
    ]);
    await tx.done;
    if (!entree || !estObjet(entree.compte)) return null;
    const parTable = new Map<string, EntreeEnregistrement[]>();
    for (const e of enregistrements) {
      let liste = parTable.get(e.table);
      if (!liste) parTable.set(e.table, (liste = []));
      liste.push(e);
    }
    const tables: Record<string, unknown> = { ...entree.autres };
    for (const table of Object.keys(entree.rangs)) {
      tables[table] = (parTable.get(table) ?? []).sort((x, y) => x.rang - y.rang).map((e) => e.valeur);
    }
    const garde: SnapshotGarde = { compte: entree.compte, structure: entree.structure, tables, revision: entree.revision };
    if (entree.instance !== undefined) garde.instance = entree.instance;
    if (entree.tombstones !== undefined) garde.tombstones = entree.tombstones;
    return garde;
  }

  /** Removes the account's copy. */
  oublier(compteId: string): Promise<void> {
    return this.ecrire(async (tx) => {
      await Promise.all([
        tx.objectStore(STORE_ENREGISTREMENTS_RECUS).delete(plageCompte(compteId)),
        tx.objectStore(STORE_COPIES).delete(compteId),
      ]);
    });
  }
}
