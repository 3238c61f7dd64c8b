// Where the workspace reads and writes a module's records. On the main device this is the record
// store, read through its in-memory copy; collaborator mode can hand the workspace another source
// with the same operations.

import { CopieEnregistrements, enregistrer, ouvrir_base, supprimer_groupe, type Base } from '../store';
import type { Enregistrement } from './list_search';

export interface SourceEnregistrements {
  /** The list answered may be shared with other readers: never change it. */
  lireTout(table: string): Promise<readonly Enregistrement[]>;
  enregistrer(table: string, enregistrement: Enregistrement, utilisateur: string, formation: boolean): Promise<Enregistrement>;
  supprimerGroupe(table: string, ids: readonly string[], utilisateur: string): Promise<number>;
  /** Sources whose records change on their own (a snapshot arriving) call `ecouteur` then; answers the unsubscribe. */
  suivre?(ecouteur: () => void): () => void;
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
    supprimerGroupe: async (table, ids, utilisateur) => supprimer_groupe(await base(), table, ids, utilisateur),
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
      ouvrir_base().catch((erreur: unknown) => {
        connexion = null;
        throw erreur;
      });
    connexion = ouverte;
    return ouverte;
  });
  return parDefaut;
}
