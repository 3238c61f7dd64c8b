// Where the workspace reads and writes a module's records. On the main device this is the record
// store; collaborator mode can hand the workspace another source with the same three operations.

import { enregistrer, lireEnregistrements, ouvrirBase, supprimerGroupe, type Base } from '../store';
import type { LigneListe } from './rechercheListe';

/**
 * Thrown by a source's `enregistrer` when the record is refused for itself (for example by the main
 * device in collaborator mode), as opposed to a source that cannot write at all.
 */
export class EnregistrementRefuse extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'EnregistrementRefuse';
  }
}

export interface SourceEnregistrements {
  lireTout(table: string): Promise<LigneListe[]>;
  enregistrer(table: string, enregistrement: LigneListe, utilisateur: string, formation: boolean): Promise<LigneListe>;
  supprimerGroupe(table: string, ids: readonly string[], utilisateur: string): Promise<number>;
}

/** The record store behind a database connection. */
export function sourceMagasin(base: () => Promise<Base>): SourceEnregistrements {
  return {
    lireTout: async (table) => lireEnregistrements(await base(), table),
    enregistrer: async (table, e, utilisateur, formation) => enregistrer(await base(), table, e, utilisateur, formation),
    supprimerGroupe: async (table, ids, utilisateur) => supprimerGroupe(await base(), table, ids, utilisateur),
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
