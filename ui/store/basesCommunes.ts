// The common base of each record: the state this device last exchanged (sent or received) in a
// sync package. Comparing each side with it tells who changed what since, whatever the version
// numbers say. Kept in `meta`, one entry per record, so a save touches only its own entry.
import { STORE_META, type TransactionEcriture } from './base';

/** What a base remembers of a state: its version, a digest of its content, and its values when they are needed. */
export interface BaseCommune {
  version_enregistrement: number;
  /** Digest of the content (`empreinteContenu`), or EMPREINTE_SUPPRIMEE for a deletion. */
  empreinte: string;
  /** The base's field values, kept once the record has moved away from it (for the field-by-field merge). */
  valeurs?: Record<string, unknown>;
  /** The operation that wrote that state (informative). */
  op_uuid?: string;
}

/** The state of a deleted record. */
export const EMPREINTE_SUPPRIMEE = 'supprime';
const PREFIXE = 'base_sync|';

/**
 * Envelope fields every write changes, and the creation time (examples generated on two devices
 * carry the same id and values but their own `cree_le`): not part of the content.
 */
const HORS_CONTENU = new Set(['op_uuid', 'modifie_le', 'version_enregistrement', 'cree_le']);

export function cleBaseCommune(table: string, id: string): string {
  return `${PREFIXE}${table}|${id}`;
}

function canonique(valeur: unknown): string {
  if (Array.isArray(valeur)) return `[${valeur.map(canonique).join(',')}]`;
  if (valeur !== null && typeof valeur === 'object') return JSON.stringify(trie(valeur as Record<string, unknown>));
  return JSON.stringify(valeur ?? null);
}

/** A copy with the keys in sorted order (nested objects too), undefined values left out. */
function trie(objet: Record<string, unknown>): Record<string, unknown> {
  const copie: Record<string, unknown> = {};
  for (const cle of Object.keys(objet).sort()) {
    const v = objet[cle];
    if (v === undefined) continue;
    copie[cle] = v !== null && typeof v === 'object' && !Array.isArray(v) ? trie(v as Record<string, unknown>) : v;
  }
  return copie;
}

/** A record's content as text, keys sorted, without what every write changes: equal content, equal text. */
export function contenuCanonique(enregistrement: Record<string, unknown>): string {
  const contenu: Record<string, unknown> = {};
  for (const cle of Object.keys(enregistrement)) if (!HORS_CONTENU.has(cle)) contenu[cle] = enregistrement[cle];
  return canonique(contenu);
}

/**
 * A 53-bit digest of the content, as hexadecimal. Not a security measure (the packages are not
 * signed): only a short, stable way for two devices to tell whether they hold the same content.
 */
export function empreinteContenu(enregistrement: Record<string, unknown>): string {
  const connue = empreintes.get(enregistrement);
  if (connue !== undefined) return connue;
  const empreinte = calculerEmpreinte(contenuCanonique(enregistrement));
  empreintes.set(enregistrement, empreinte);
  return empreinte;
}

/** Digests of records already hashed (records read for one import are not changed meanwhile). */
const empreintes = new WeakMap<object, string>();

function calculerEmpreinte(texte: string): string {
  let h1 = 0xdeadbeef ^ texte.length;
  let h2 = 0x41c6ce57 ^ texte.length;
  for (let i = 0; i < texte.length; i++) {
    const c = texte.charCodeAt(i);
    h1 = Math.imul(h1 ^ c, 2654435761);
    h2 = Math.imul(h2 ^ c, 1597334677);
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  return (4294967296 * (2097151 & h2) + (h1 >>> 0)).toString(16).padStart(14, '0');
}

export function versionNumerique(enregistrement: Record<string, unknown> | undefined): number {
  const v = Number(enregistrement?.version_enregistrement);
  return Number.isFinite(v) && v > 0 ? Math.floor(v) : 0;
}

function estBase(valeur: unknown): valeur is BaseCommune {
  return (
    typeof valeur === 'object' &&
    valeur !== null &&
    typeof (valeur as BaseCommune).empreinte === 'string' &&
    Number.isFinite(Number((valeur as BaseCommune).version_enregistrement))
  );
}

/** The base of one record's state as exchanged now. */
export function baseDe(enregistrement: Record<string, unknown> | null): BaseCommune {
  if (!enregistrement) return { version_enregistrement: 0, empreinte: EMPREINTE_SUPPRIMEE };
  const base: BaseCommune = { version_enregistrement: versionNumerique(enregistrement), empreinte: empreinteContenu(enregistrement) };
  if (typeof enregistrement.op_uuid === 'string' && enregistrement.op_uuid) base.op_uuid = enregistrement.op_uuid;
  return base;
}

/** Every base, keyed by table + "|" + id. */
export async function lireBasesDans(tx: TransactionEcriture): Promise<Map<string, BaseCommune>> {
  const store = tx.objectStore(STORE_META);
  const entrees = (await store.getAll(IDBKeyRange.bound(PREFIXE, `${PREFIXE}\uffff`))) as { cle: string; valeur: unknown }[];
  const bases = new Map<string, BaseCommune>();
  for (const e of entrees) if (estBase(e.valeur)) bases.set(e.cle.slice(PREFIXE.length), e.valeur);
  return bases;
}

export async function lireBaseDans(tx: TransactionEcriture, table: string, id: string): Promise<BaseCommune | undefined> {
  const entree = (await tx.objectStore(STORE_META).get(cleBaseCommune(table, id))) as { valeur?: unknown } | undefined;
  return estBase(entree?.valeur) ? entree.valeur : undefined;
}

export function ecrireBaseDans(tx: TransactionEcriture, table: string, id: string, base: BaseCommune): Promise<unknown> {
  return tx.objectStore(STORE_META).put({ cle: cleBaseCommune(table, id), valeur: base });
}

/**
 * Before a record leaves the state it was last exchanged in, its values join its base: the
 * field-by-field merge needs them once both sides have moved on. Nothing to do when the record was
 * never exchanged or has already moved away.
 */
export async function retenirValeursDeBase(
  tx: TransactionEcriture,
  table: string,
  stocke: Record<string, unknown> | undefined,
): Promise<void> {
  if (!stocke) return;
  const id = String(stocke.id);
  const base = await lireBaseDans(tx, table, id);
  if (!base || base.valeurs || base.empreinte !== empreinteContenu(stocke)) return;
  await ecrireBaseDans(tx, table, id, { ...base, valeurs: { ...stocke } });
}
