// Where the workspace reads and writes a module's records. On the main device this is the record
// store, read through its in-memory copy; collaborator mode can hand the workspace another source
// with the same operations.

import { CopieEnregistrements, enregistrer, enregistrerLot, ouvrirBase, supprimerGroupe, type Base } from '../store';
import type { LigneListe } from './rechercheListe';

export interface SourceEnregistrements {
  /** The list answered may be shared with other readers: never change it. */
  lireTout(table: string): Promise<readonly LigneListe[]>;
  /**
   * `versionBase` is the version the form opened (none for a new record): a source that checks
   * versions elsewhere sends it along. A refusal rejects with `RefusSource`.
   */
  enregistrer(
    table: string, enregistrement: LigneListe, utilisateur: string, formation: boolean, versionBase?: number | null,
  ): Promise<LigneListe>;
  /**
   * New records saved together, each with every rule of `enregistrer`, in one write that is kept
   * whole or not at all (large imports). A source without it is given the records one at a time.
   */
  enregistrerLot?(table: string, enregistrements: readonly LigneListe[], utilisateur: string, formation: boolean): Promise<LigneListe[]>;
  /** Deletes in order; a refusal rejects with `RefusSource` once the ids before it are deleted. */
  supprimerGroupe(table: string, ids: readonly string[], utilisateur: string): Promise<number>;
  /** Sources whose records change without the workspace (any writer of the store) call `ecouteur` then; answers the unsubscribe. */
  suivre?(ecouteur: () => void): () => void;
}

/** A change the source did not apply, with the message to show; `conflit`: settled in the conflict dialog instead. */
export class RefusSource extends Error {
  constructor(message: string, readonly conflit = false) {
    super(message);
    this.name = 'RefusSource';
  }
}

const messagesSource = new WeakMap<object, string>();

/** Marks a saved record with the message the workspace shows instead of its own (a change kept for later). */
export function avecMessage<T extends object>(enregistrement: T, message: string): T {
  messagesSource.set(enregistrement, message);
  return enregistrement;
}

export function messageDeSource(enregistrement: unknown): string | undefined {
  return typeof enregistrement === 'object' && enregistrement !== null ? messagesSource.get(enregistrement) : undefined;
}

/**
 * The record store behind a database connection. Lists come from `copie` (one per connection),
 * which every write to the store keeps current, whoever makes it; the list answered is shared and
 * must not be changed.
 */
export function sourceMagasin(base: () => Promise<Base>, copie = new CopieEnregistrements(base)): SourceEnregistrements {
  return {
    lireTout: async (table) => copie.lire(table),
    enregistrer: async (table, e, utilisateur, formation) => enregistrer(await base(), table, e, utilisateur, formation),
    enregistrerLot: async (table, liste, utilisateur, formation) => enregistrerLot(await base(), table, liste, utilisateur, formation),
    supprimerGroupe: async (table, ids, utilisateur) => supprimerGroupe(await base(), table, ids, utilisateur),
    suivre: (ecouteur) => copie.suivre(() => ecouteur()),
  };
}

let connexion: Promise<Base> | null = null;
let parDefaut: SourceEnregistrements | null = null;

/** The page's record store, opened on first use (a failed opening is tried again next time). */
export function sourceParDefaut(): SourceEnregistrements {
  parDefaut ??= sourceMagasin(() => {
    const ouverte =
      connexion ??
      ouvrirBase().catch((erreur: unknown) => {
        connexion = null;
        throw erreur;
      });
    connexion = ouverte;
    return ouverte;
  });
  return parDefaut;
}
