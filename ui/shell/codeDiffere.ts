// Code fetched apart from the first script: a screen's chunk is asked for when the screen first
// opens, or earlier while the page is idle; once it has arrived it is used at once.

export interface CodeDiffere<M> {
  /** The code when it has arrived, else null. */
  disponible(): M | null;
  /** Fetches the code (once; a failed fetch is tried again at the next call). */
  charger(): Promise<M>;
}

export function codeDiffere<M>(importer: () => Promise<M>): CodeDiffere<M> {
  let charge: M | null = null;
  let chargement: Promise<M> | null = null;
  return {
    disponible: () => charge,
    charger: () =>
      (chargement ??= importer().then(
        (code) => (charge = code),
        (erreur: unknown) => {
          chargement = null;
          throw erreur;
        },
      )),
  };
}

/** Why a chunk could not be fetched, in words a user can act on. */
export function texteEchecChargement(nom: string, erreur: unknown): string {
  const detail = erreur instanceof Error ? erreur.message : String(erreur);
  return `Impossible d'ouvrir ${nom} : le code de cet écran n'a pas pu être chargé (${detail}). Réessayez ; si l'échec se répète, redémarrez l'application.`;
}
