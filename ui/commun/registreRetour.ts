// Closers for transient panels that must yield to a back request before anything else
// (a date field's calendar panel). The most recently registered closer runs first.

type Fermeture = () => void;

const fermetures: Fermeture[] = [];

/** Registers a closer; returns the function that unregisters it (call it when the panel closes). */
export function empilerFermetureRetour(fermer: Fermeture): () => void {
  const entree: Fermeture = () => fermer();
  fermetures.push(entree);
  return () => {
    const position = fermetures.lastIndexOf(entree);
    if (position >= 0) fermetures.splice(position, 1);
  };
}

/** Runs and unregisters the most recent closer; false when none is registered. */
export function fermerDerniereFermetureRetour(): boolean {
  const derniere = fermetures.pop();
  if (!derniere) return false;
  derniere();
  return true;
}
