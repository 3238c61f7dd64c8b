// The copy of the main device's data a phone holds, carried forward by each snapshot answer: a
// whole snapshot replaces it, "nothing new" leaves it as it is, and a delta lays the records it
// brings and the removals it lists over it. Tables a delta does not touch keep their very arrays,
// so that nothing downstream rebuilds or redraws them.

import { estObjet, type ValeursChamps } from '../../catalogue';
import type { CompteCollaborateur, ReponseSnapshot, RevisionTenue } from './apiWifi';
import type { SnapshotGarde } from './dernierSnapshot';

/** What the copy names in the next request; nothing (the whole snapshot is asked) without a server run. */
export function revisionTenue(copie: SnapshotGarde | null): RevisionTenue | undefined {
  if (!copie?.instance || !Number.isSafeInteger(copie.revision)) return undefined;
  return { revision: copie.revision, instance: copie.instance };
}

/** A delta's readable parts: the ids removed and the records changed, per table. */
export interface EcartsLus {
  retires: Map<string, Set<string>>;
  changes: Map<string, ValeursChamps[]>;
}

/**
 * What a copy differs by from the one at revision `depuis`: the removals go first, then the
 * changed records replace theirs or come after the others. Kept storage applies exactly this.
 */
export interface EcartsCopie extends EcartsLus {
  depuis: number;
}

/** What an answer makes of the held copy. */
export type SuiteSnapshot =
  /** Nothing changed: nothing to rebuild, nothing to write. */
  | { type: 'inchange' }
  /**
   * The new copy; `complet` when it replaced the old one whole, otherwise `ecarts` says what moved
   * since the copy the request named.
   */
  | { type: 'copie'; copie: SnapshotGarde; complet: boolean; ecarts?: EcartsCopie }
  /** An answer that does not fit the copy it claims to follow: the whole snapshot must be asked. */
  | { type: 'incoherente' };

/**
 * The copy after `reponse` (an `ok` answer), given the copy the request named (`tenue`, null when
 * it named none) and the account the session knows (for an answer that does not carry it).
 */
export function copieSuivante(
  tenue: SnapshotGarde | null,
  reponse: ReponseSnapshot,
  compteSession: CompteCollaborateur | null,
): SuiteSnapshot {
  if (reponse.inchange === true) {
    if (!tenue?.instance || reponse.revision !== tenue.revision) return { type: 'incoherente' };
    if (!estObjet(reponse.compte)) return { type: 'inchange' };
    const ecarts: EcartsCopie = { depuis: tenue.revision, retires: new Map(), changes: new Map() };
    return { type: 'copie', copie: { ...tenue, compte: reponse.compte }, complet: false, ecarts };
  }
  if (reponse.delta === true) {
    const suivante = tenue ? ecartsAppliques(tenue, reponse) : null;
    const lus = suivante ? ecartsLus(reponse) : null;
    if (!tenue || !suivante || !lus) return { type: 'incoherente' };
    return { type: 'copie', copie: suivante, complet: false, ecarts: { depuis: tenue.revision, ...lus } };
  }
  const compte = estObjet(reponse.compte) ? reponse.compte : compteSession;
  if (!compte) return { type: 'incoherente' };
  const copie: SnapshotGarde = {
    compte,
    structure: reponse.structure ?? {},
    // An answer without tables (an older main device before its first push) leaves the lists as they are.
    tables: estObjet(reponse.tables) ? reponse.tables : (tenue?.tables ?? {}),
    revision: typeof reponse.revision === 'number' ? reponse.revision : 0,
  };
  if (Array.isArray(reponse.tombstones)) copie.tombstones = reponse.tombstones;
  if (
    typeof reponse.instance === 'string' &&
    reponse.instance !== '' &&
    estObjet(reponse.tables) &&
    Number.isSafeInteger(reponse.revision)
  ) {
    copie.instance = reponse.instance;
  }
  return { type: 'copie', copie, complet: true };
}

/**
 * `tenue` with a delta laid over it, or null when the delta does not follow it (another server
 * run, another starting revision, unreadable parts). Removals go first: a record listed in both
 * was removed and made again since, and the main device holds it.
 */
export function ecartsAppliques(tenue: SnapshotGarde, delta: ReponseSnapshot): SnapshotGarde | null {
  const { revision, depuis } = delta;
  if (!tenue.instance || delta.instance !== tenue.instance || depuis !== tenue.revision) return null;
  if (typeof revision !== 'number' || !Number.isSafeInteger(revision) || revision < tenue.revision) return null;
  const lus = ecartsLus(delta);
  if (!lus) return null;

  const tables: Record<string, unknown> = { ...tenue.tables };
  const copies = new Map<string, ValeursChamps[]>();
  /** The table's own array for this delta, copied once from the held one. */
  const copieDe = (nom: string): ValeursChamps[] => {
    let copie = copies.get(nom);
    if (!copie) {
      const tenueTable = tables[nom];
      copie = Array.isArray(tenueTable) ? tenueTable.filter(estObjet) : [];
      copies.set(nom, copie);
      tables[nom] = copie;
    }
    return copie;
  };

  for (const [nom, ids] of lus.retires) {
    if (!Array.isArray(tables[nom])) continue;
    const restants = copieDe(nom).filter((e) => !ids.has(String(e.id)));
    copies.set(nom, restants);
    tables[nom] = restants;
  }

  for (const [nom, enregistrements] of lus.changes) {
    const table = copieDe(nom);
    const positions = new Map<string, number>();
    table.forEach((e, i) => positions.set(String(e.id), i));
    for (const enregistrement of enregistrements) {
      const id = String(enregistrement.id);
      const position = positions.get(id);
      if (position === undefined) {
        positions.set(id, table.length);
        table.push(enregistrement);
      } else {
        table[position] = enregistrement;
      }
    }
  }

  const suivante: SnapshotGarde = { ...tenue, tables, revision };
  if (estObjet(delta.compte)) suivante.compte = delta.compte as CompteCollaborateur;
  if (estObjet(delta.structure)) suivante.structure = delta.structure;
  if (Array.isArray(delta.tombstones)) suivante.tombstones = delta.tombstones;
  return suivante;
}

/** The removals and changed records a delta lists (unreadable entries left out), or null when its parts are unreadable. */
export function ecartsLus(delta: ReponseSnapshot): EcartsLus | null {
  const changees: unknown = delta.tables ?? {};
  const suppressions: unknown = delta.suppressions ?? [];
  if (!estObjet(changees) || !Array.isArray(suppressions)) return null;
  const retires = new Map<string, Set<string>>();
  for (const s of suppressions) {
    if (!estObjet(s) || typeof s.table !== 'string' || s.table === '' || s.id === undefined || s.id === null) continue;
    let ids = retires.get(s.table);
    if (!ids) retires.set(s.table, (ids = new Set()));
    ids.add(String(s.id));
  }
  const changes = new Map<string, ValeursChamps[]>();
  for (const [nom, enregistrements] of Object.entries(changees)) {
    if (!Array.isArray(enregistrements)) continue;
    const lisibles = enregistrements.filter((e): e is ValeursChamps => estObjet(e) && e.id !== undefined && e.id !== null);
    if (lisibles.length > 0) changes.set(nom, lisibles);
  }
  return { retires, changes };
}
