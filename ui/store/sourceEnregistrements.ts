// Where the workspace reads and writes a module's records. On the main device this is the record
// store, read through its in-memory copy; collaborator mode can hand the workspace another source
// with the same operations.

import {
  CopieEnregistrements,
  ErreurConflitEnregistrement,
  enregistrer,
  enregistrerLot,
  lireEnregistrement,
  ouvrirBase,
  supprimerGroupe,
  type Base,
  type Enregistrement,
} from '.';
import { attendreConflit, type ElementConflit } from '../sync/conflits';
import type { LigneListe } from '../workspace/rechercheListe';

export interface SourceEnregistrements {
  /** The list answered may be shared with other readers: never change it. */
  lireTout(table: string): Promise<readonly LigneListe[]>;
  /**
   * `versionBase` is the version the form opened (none for a new record) and `ouvert` the record as
   * the form opened it: a record changed since is not overwritten but met in the conflict dialog.
   * A refusal rejects with `RefusSource`.
   */
  enregistrer(
    table: string, enregistrement: LigneListe, utilisateur: string, formation: boolean, versionBase?: number | null, ouvert?: LigneListe | null,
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

export const MESSAGES_CONFLIT_SAISIE = {
  reporte: 'Conflit reporté : cette fiche a été modifiée depuis l’ouverture du formulaire. Vos valeurs sont toujours là ; « Mettre à jour » rouvre le choix.',
  suppressionGardee: 'La fiche avait été supprimée entre-temps : la suppression est conservée.',
} as const;

/**
 * The record changed since the form opened it: both versions (and the opened one as their base)
 * go to the conflict dialog, and the save waits for the person's decision. Settled: the stored
 * record comes back (or, the deletion kept, a conflict refusal that closes the form). Postponed: a
 * plain refusal, so the form stays open with its values.
 */
async function arbitrerSaisie(
  base: Base, conflit: ErreurConflitEnregistrement, saisie: LigneListe, ouvert: LigneListe | null | undefined, versionBase: number,
): Promise<LigneListe> {
  const depart = (ouvert ?? conflit.actuel ?? { id: conflit.id }) as Enregistrement;
  const local = { ...depart, ...saisie, id: conflit.id, version_enregistrement: versionBase } as Enregistrement;
  const element: ElementConflit = {
    table: conflit.table,
    id: conflit.id,
    local,
    distant: conflit.actuel ?? depart,
    source: 'saisie',
    base: ouvert ? (ouvert as Enregistrement) : null,
    ...(conflit.actuel ? {} : { suppression: 'distant' as const }),
  };
  const issue = await attendreConflit(element);
  if (!issue.resolu) throw new RefusSource(MESSAGES_CONFLIT_SAISIE.reporte);
  const stocke = await lireEnregistrement(base, conflit.table, conflit.id);
  if (!stocke) throw new RefusSource(issue.message ?? MESSAGES_CONFLIT_SAISIE.suppressionGardee, true);
  return issue.message ? avecMessage({ ...stocke }, issue.message) : stocke;
}

/**
 * The record store behind a database connection. Lists come from `copie` (one per connection),
 * which every write to the store keeps current, whoever makes it; the list answered is shared and
 * must not be changed.
 */
export function sourceMagasin(base: () => Promise<Base>, copie = new CopieEnregistrements(base)): SourceEnregistrements {
  return {
    lireTout: async (table) => copie.lire(table),
    async enregistrer(table, e, utilisateur, formation, versionBase, ouvert) {
      const b = await base();
      const attendue = typeof versionBase === 'number' ? versionBase : null;
      try {
        return await enregistrer(b, table, e, utilisateur, formation, attendue);
      } catch (erreur) {
        if (!(erreur instanceof ErreurConflitEnregistrement) || attendue === null) throw erreur;
        return arbitrerSaisie(b, erreur, e, ouvert, attendue);
      }
    },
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
