// Where the workspace reads and writes a module's records: the operations every source offers and
import type { ValeursChamps } from '../catalogue';
// how it refuses a change. On the main device the source is the record store (`sourceMagasin` in the
// workspace); collaborator mode hands the workspace the main device's records over the LAN.

export interface SourceEnregistrements {
  /** The list answered may be shared with other readers: never change it. */
  lireTout(table: string): Promise<readonly ValeursChamps[]>;
  /**
   * `versionBase` is the version the form opened (none for a new record) and `ouvert` the record as
   * the form opened it: a record changed since is not overwritten but met in the conflict dialog.
   * A refusal rejects with `RefusSource`.
   */
  enregistrer(
    table: string,
    enregistrement: ValeursChamps,
    utilisateur: string,
    formation: boolean,
    versionBase?: number | null,
    ouvert?: ValeursChamps | null,
  ): Promise<ValeursChamps>;
  /**
   * New records saved together, each with every rule of `enregistrer`, in one write that is kept
   * whole or not at all (large imports). A source without it is given the records one at a time.
   */
  enregistrerLot?(
    table: string,
    enregistrements: readonly ValeursChamps[],
    utilisateur: string,
    formation: boolean,
  ): Promise<ValeursChamps[]>;
  /** Deletes in order; a refusal rejects with `RefusSource` once the ids before it are deleted. */
  supprimerGroupe(table: string, ids: readonly string[], utilisateur: string): Promise<number>;
  /** Sources whose records change without the workspace (any writer of the store) call `ecouteur` then; answers the unsubscribe. */
  suivre?(ecouteur: () => void): () => void;
}

/** A change the source did not apply, with the message to show; `conflit`: settled in the conflict dialog instead. */
export class RefusSource extends Error {
  constructor(
    message: string,
    readonly conflit = false,
  ) {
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
