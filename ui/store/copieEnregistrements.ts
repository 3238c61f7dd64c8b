// An in-memory copy of the module stores, read once and then kept equal to the store by the notices
// of its own writes (ecouterEcritures): a screen that lists thousands of records, or counts them,
// no longer reads and parses them all at every opening or after every change. The store stays the
// one source of truth: the copy only ever takes what was committed there, and reads a table again
// whenever it cannot follow a change exactly (another window wrote, a range was deleted).
import { ecouterEcritures, type ChangementTable, type OperationEcriture } from './avisEcritures';
import type { Base } from './base';
import type { Enregistrement } from './enregistrements';
import { TABLES_MODULES, exigerTableModule } from './tables';

/** Records read per request when a table is loaded: the page handles its events between two. */
export const LOT_CHARGEMENT = 1000;

type Cle = string | number;

/**
 * Whether the lists answered are frozen: where the tests run (and wherever the build's flags are
 * unknown), so that a reader changing a shared list fails there; not in the built program, where
 * freezing a list of tens of thousands of records costs WebKit tens of milliseconds at each read.
 */
const FIGER_LISTES = import.meta.env?.DEV !== false;

/** The order of IndexedDB keys for the keys records use: numbers first, then texts by code unit. */
function ordreCles(a: Cle, b: Cle): number {
  if (typeof a !== typeof b) return typeof a === 'number' ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

interface EtatTable {
  /** The records in key order, as getAll answers them, changed in place by every write. */
  ordonnees: Enregistrement[];
  /** What `lire` answers: a copy of `ordonnees` (frozen in development), made again after a change. */
  liste: readonly Enregistrement[] | null;
  /** Records whose `est_formation` is not true. */
  horsFormation: number;
}

/** Position of `cle` in records sorted by key: where it is, or where it would go. */
function position(ordonnees: readonly Enregistrement[], cle: Cle): { index: number; present: boolean } {
  let bas = 0;
  let haut = ordonnees.length;
  while (bas < haut) {
    const milieu = (bas + haut) >>> 1;
    const c = ordreCles(ordonnees[milieu].id as Cle, cle);
    if (c === 0) return { index: milieu, present: true };
    if (c < 0) bas = milieu + 1;
    else haut = milieu;
  }
  return { index: bas, present: false };
}

function horsFormation(e: Enregistrement | undefined): number {
  return e && e.est_formation !== true ? 1 : 0;
}

export type EcouteurCopie = (tables: readonly string[]) => void;

export class CopieEnregistrements {
  private readonly etats = new Map<string, EtatTable>();
  private readonly chargements = new Map<string, Promise<EtatTable>>();
  /** Changes heard while a table loads, replayed over what the load read. */
  private readonly enAttente = new Map<string, ChangementTable[]>();
  /** Tables to read again once their current load ends. */
  private readonly aRelire = new Set<string>();
  private readonly ecouteurs = new Set<EcouteurCopie>();
  private abonnement: Promise<Base> | null = null;

  constructor(private readonly base: () => Promise<Base>) {}

  /** Every record of a module store, in key order. The list is shared: never change it. */
  async lire(table: string): Promise<readonly Enregistrement[]> {
    const etat = await this.etat(exigerTableModule(table));
    etat.liste ??= FIGER_LISTES ? Object.freeze(etat.ordonnees.slice()) : etat.ordonnees.slice();
    return etat.liste;
  }

  /** The number of records whose `est_formation` is not true, per module store. */
  async nombresHorsFormation(): Promise<Record<string, number>> {
    const etats = await Promise.all(TABLES_MODULES.map((t) => this.etat(t)));
    return Object.fromEntries(TABLES_MODULES.map((t, i) => [t, etats[i].horsFormation]));
  }

  /** Reads every module store now (for example while the home screen is shown). */
  async precharger(): Promise<void> {
    await Promise.all(TABLES_MODULES.map((t) => this.etat(t)));
  }

  /** Calls `ecouteur` with the tables whose records changed; answers the unsubscribe. */
  suivre(ecouteur: EcouteurCopie): () => void {
    this.ecouteurs.add(ecouteur);
    void this.abonner().catch(() => undefined);
    return () => this.ecouteurs.delete(ecouteur);
  }

  private abonner(): Promise<Base> {
    this.abonnement ??= this.base().then(
      (base) => {
        ecouterEcritures(base, (changements) => this.recevoir(changements));
        return base;
      },
      (erreur: unknown) => {
        this.abonnement = null;
        throw erreur;
      },
    );
    return this.abonnement;
  }

  private async etat(table: string): Promise<EtatTable> {
    const pret = this.etats.get(table);
    if (pret && !this.aRelire.has(table)) return pret;
    return this.chargement(table);
  }

  private chargement(table: string): Promise<EtatTable> {
    let encours = this.chargements.get(table);
    if (!encours) {
      encours = this.charger(table).finally(() => this.chargements.delete(table));
      this.chargements.set(table, encours);
    }
    return encours;
  }

  private async charger(table: string): Promise<EtatTable> {
    const base = await this.abonner();
    for (;;) {
      this.aRelire.delete(table);
      this.enAttente.set(table, []);
      let ordonnees: Enregistrement[];
      try {
        ordonnees = await lireParLots(base, table);
      } catch (erreur) {
        this.enAttente.delete(table);
        throw erreur;
      }
      const etat: EtatTable = { ordonnees, liste: null, horsFormation: 0 };
      for (const e of ordonnees) etat.horsFormation += horsFormation(e);
      // Writes committed while the table was read: replaying them in order over what was read
      // gives the store as it is now (a write the read already saw is replayed to the same value).
      const attente = this.enAttente.get(table) ?? [];
      this.enAttente.delete(table);
      if (this.aRelire.has(table)) continue;
      for (const c of attente) appliquer(etat, c.operations!);
      this.etats.set(table, etat);
      return etat;
    }
  }

  private recevoir(changements: readonly ChangementTable[]): void {
    const touchees = new Set<string>();
    for (const c of changements) {
      const attente = this.enAttente.get(c.table);
      if (attente) {
        if (c.operations === null) this.aRelire.add(c.table);
        else attente.push(c);
        continue;
      }
      const etat = this.etats.get(c.table);
      if (!etat) continue;
      if (c.operations === null) {
        // Another page wrote: read the table again, then tell who follows it.
        this.aRelire.add(c.table);
        void this.chargement(c.table).then(
          () => this.avertir([c.table]),
          () => undefined,
        );
        continue;
      }
      appliquer(etat, c.operations);
      touchees.add(c.table);
    }
    if (touchees.size > 0) this.avertir([...touchees]);
  }

  private avertir(tables: readonly string[]): void {
    for (const ecouteur of [...this.ecouteurs]) {
      try {
        ecouteur(tables);
      } catch {
        // a failing listener does not stop the others
      }
    }
  }
}

function appliquer(etat: EtatTable, operations: readonly OperationEcriture[]): void {
  const liste = etat.ordonnees;
  for (const o of operations) {
    if (o.type === 'vidage') {
      liste.length = 0;
      etat.horsFormation = 0;
      continue;
    }
    const cle = (o.type === 'suppression' ? o.cle : o.valeur.id) as Cle;
    const { index, present } = position(liste, cle);
    if (present) etat.horsFormation -= horsFormation(liste[index]);
    if (o.type === 'suppression') {
      if (present) liste.splice(index, 1);
    } else {
      const e = o.valeur as Enregistrement;
      etat.horsFormation += horsFormation(e);
      if (present) liste[index] = e;
      else liste.splice(index, 0, e);
    }
  }
  etat.liste = null;
}

/** Every record of `table`, in batches within one read-only transaction (one consistent view). */
async function lireParLots(base: Base, table: string): Promise<Enregistrement[]> {
  const fiches: Enregistrement[] = [];
  const store = base.transaction(table).store;
  let lot = (await store.getAll(undefined, LOT_CHARGEMENT)) as Enregistrement[];
  for (;;) {
    for (const e of lot) fiches.push(e);
    if (lot.length < LOT_CHARGEMENT) return fiches;
    lot = (await store.getAll(IDBKeyRange.lowerBound(lot[lot.length - 1].id as Cle, true), LOT_CHARGEMENT)) as Enregistrement[];
  }
}
