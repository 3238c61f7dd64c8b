// The audit journal: an append-only chain of entries, each sealed by the SHA-256 of its content
// and of the previous entry's seal, so that an edit, insertion or removal inside it is detected.
import { STORE_JOURNAL, dansTransaction, type Base, type TransactionEcriture } from './base';
import { empreinteSha256Immediate } from './empreinte';
import { nouvelUuid } from './identifiants';
import { mettreEnLot } from './miseEnLot';

export interface EntreeJournal {
  id: string;
  horodatage: string;
  utilisateur: string;
  action: string;
  cible: string;
  details: string;
  hash_precedent: string;
  hash_courant: string;
}

export type ResultatVerification = { intact: true; total: number } | { intact: false; total: number; anomalieIndex: number };

/** `hash_precedent` of the first entry of a chain. */
export const HASH_ORIGINE = '0'.repeat(64);
/** Entries the journal screen shows. */
export const ENTREES_RECENTES = 80;
/** Entries verified between two pauses that let the page handle its events. */
const LOT_VERIFICATION = 10_000;

/** The text an entry's `hash_courant` seals. */
export function contenuChaine(e: Omit<EntreeJournal, 'id' | 'hash_courant'>): string {
  return [e.hash_precedent, e.horodatage, e.utilisateur, e.action, e.cible, e.details].map(String).join('|');
}

/**
 * Stamp of a new entry. Chain order sorts equal stamps by the random `id`, not by write order, so
 * no two entries may share one: when the clock has not passed the tip (same millisecond, or a
 * clock set back) the entry takes the millisecond after the tip.
 */
function horodatageApres(tip: EntreeJournal | undefined): string {
  const maintenant = Date.now();
  const dernier = tip ? Date.parse(tip.horodatage) : NaN;
  return new Date(Number.isFinite(dernier) && dernier >= maintenant ? dernier + 1 : maintenant).toISOString();
}

/**
 * Appends one entry within `tx`, which must cover the journal store in read-write mode. Reading the
 * tip, hashing and storing happen in that one transaction, and IndexedDB runs read-write
 * transactions over the same store one after the other, so two appends never share a tip.
 */
export async function journaliserDans(
  tx: TransactionEcriture,
  utilisateur: string,
  action: string,
  cible: string,
  details: string,
): Promise<EntreeJournal> {
  const store = tx.objectStore(STORE_JOURNAL);
  const curseur = await store.index('horodatage').openCursor(null, 'prev');
  const tip = curseur?.value as EntreeJournal | undefined;
  const partielle = {
    hash_precedent: tip ? String(tip.hash_courant) : HASH_ORIGINE,
    horodatage: horodatageApres(tip),
    utilisateur: String(utilisateur),
    action: String(action),
    cible: String(cible),
    details: String(details),
  };
  const entree: EntreeJournal = {
    id: nouvelUuid(),
    ...partielle,
    // synchronous on purpose: waiting on Web Crypto here would let the transaction commit
    hash_courant: empreinteSha256Immediate(contenuChaine(partielle)),
  };
  await store.put(entree);
  return entree;
}

/** One entry to append: what `journaliserDans` takes besides the transaction and the user. */
export interface EntreeAJournaliser {
  action: string;
  cible: string;
  details: string;
}

/**
 * Appends several entries within `tx`, in the order given, each chained to the one before: the
 * same entries as as many calls of `journaliserDans`, but the tip is read once and the entries are
 * put without waiting on each other (a batch of thousands stays one short transaction).
 */
export async function journaliserSuiteDans(
  tx: TransactionEcriture,
  utilisateur: string,
  entrees: readonly EntreeAJournaliser[],
): Promise<EntreeJournal[]> {
  if (entrees.length === 0) return [];
  const store = tx.objectStore(STORE_JOURNAL);
  const curseur = await store.index('horodatage').openCursor(null, 'prev');
  let tip = curseur?.value as EntreeJournal | undefined;
  const ecrites: EntreeJournal[] = [];
  for (const e of entrees) {
    const partielle = {
      hash_precedent: tip ? String(tip.hash_courant) : HASH_ORIGINE,
      horodatage: horodatageApres(tip),
      utilisateur: String(utilisateur),
      action: String(e.action),
      cible: String(e.cible),
      details: String(e.details),
    };
    tip = { id: nouvelUuid(), ...partielle, hash_courant: empreinteSha256Immediate(contenuChaine(partielle)) };
    ecrites.push(tip);
  }
  await mettreEnLot(store, ecrites);
  return ecrites;
}

/** Appends one entry in a transaction of its own and returns it. */
export async function journaliser(base: Base, utilisateur: string, action: string, cible: string, details: string): Promise<EntreeJournal> {
  return dansTransaction(base, [STORE_JOURNAL], (tx) => journaliserDans(tx, utilisateur, action, cible, details));
}

/** Chain order: `horodatage`, then `id`, compared as the store's index compares texts. */
export function ordreChaine(a: EntreeJournal, b: EntreeJournal): number {
  const ha = String(a.horodatage);
  const hb = String(b.horodatage);
  if (ha !== hb) return ha < hb ? -1 : 1;
  return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

/**
 * Every entry in chain order. The store is read whole and sorted here rather than read through
 * its `horodatage` index: browsers return a whole store several times faster than an index, and an
 * entry whose stamp was damaged into something the index cannot hold is still examined.
 */
export async function lireJournal(base: Base): Promise<EntreeJournal[]> {
  return ((await base.getAll(STORE_JOURNAL)) as EntreeJournal[]).sort(ordreChaine);
}

/** The latest entries, newest first. */
export async function lireJournalRecent(base: Base, nombre = ENTREES_RECENTES): Promise<EntreeJournal[]> {
  const resultat: EntreeJournal[] = [];
  let curseur = await base.transaction(STORE_JOURNAL).store.index('horodatage').openCursor(null, 'prev');
  while (curseur && resultat.length < nombre) {
    resultat.push(curseur.value as EntreeJournal);
    curseur = await curseur.continue();
  }
  return resultat;
}

/**
 * Checks a list of entries given in chain order; reports the first position that fails. Hashes with
 * the writer's own digest function, and lets the page breathe between batches of a long journal.
 */
export async function verifierChaine(entrees: readonly EntreeJournal[]): Promise<ResultatVerification> {
  const total = entrees.length;
  let attendu = HASH_ORIGINE;
  for (let i = 0; i < total; i++) {
    const e = entrees[i];
    if (e.hash_precedent !== attendu || empreinteSha256Immediate(contenuChaine(e)) !== e.hash_courant) {
      return { intact: false, total, anomalieIndex: i };
    }
    attendu = e.hash_courant;
    if ((i + 1) % LOT_VERIFICATION === 0) await new Promise((suite) => setTimeout(suite, 0));
  }
  return { intact: true, total };
}

/** Entries read per request while verifying. */
export const LOT_LECTURE_VERIFICATION = 2000;

/**
 * Reads the whole journal and checks every link, reporting the first failing position in chain
 * order. Never repairs anything.
 *
 * An entry's own seal does not depend on where it stands, so the entries are hashed as they arrive:
 * the store is read in batches (key order, within one read-only transaction, so appends made
 * meanwhile wait), the next batch asked for before the current one is hashed, and reading overlaps
 * hashing. Once all are in, they are put in chain order and the links are followed: the first entry
 * whose `hash_precedent` differs from the previous seal, or whose own seal failed, is the anomaly —
 * the very position a pass in chain order stops at. Every entry is examined, whatever its stamp.
 */
export async function verifierJournal(base: Base, lot = LOT_LECTURE_VERIFICATION): Promise<ResultatVerification> {
  const store = base.transaction(STORE_JOURNAL).store;
  const scellees: { entree: EntreeJournal; intacte: boolean }[] = [];
  let demande = store.getAll(undefined, lot) as Promise<EntreeJournal[]>;
  for (;;) {
    const entrees = await demande;
    const encore = entrees.length === lot;
    if (encore) demande = store.getAll(IDBKeyRange.lowerBound(entrees[lot - 1].id, true), lot) as Promise<EntreeJournal[]>;
    for (const e of entrees) scellees.push({ entree: e, intacte: empreinteSha256Immediate(contenuChaine(e)) === e.hash_courant });
    if (!encore) break;
  }
  scellees.sort((a, b) => ordreChaine(a.entree, b.entree));
  const total = scellees.length;
  let attendu = HASH_ORIGINE;
  for (let i = 0; i < total; i++) {
    const { entree, intacte } = scellees[i];
    if (entree.hash_precedent !== attendu || !intacte) return { intact: false, total, anomalieIndex: i };
    attendu = entree.hash_courant;
  }
  return { intact: true, total };
}
