// How the shell's back action reaches the backup dialog, wherever the dialog is mounted.

type Fermeture = () => boolean;
let fermeture: Fermeture | null = null;

/** Registers the open dialog's closer; answers the function that unregisters it. */
export function inscrireFermetureSauvegarde(f: Fermeture): () => void {
  fermeture = f;
  return () => {
    if (fermeture === f) fermeture = null;
  };
}

/** Closes the backup dialog when one is open (a back request then stops there). */
export function fermerDialogueSauvegarde(): boolean {
  return fermeture ? fermeture() : false;
}
