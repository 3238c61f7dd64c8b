// Closers for transient panels that must yield to a back request before anything else
// (a date field's calendar panel). The most recently registered closer runs first.

type Closer = () => void;

const closers: Closer[] = [];

/** Registers a closer; returns the function that unregisters it (call it when the panel closes). */
export function empilerFermetureRetour(fn: Closer): () => void {
  const entry: Closer = () => fn();
  closers.push(entry);
  return () => {
    const at = closers.lastIndexOf(entry);
    if (at >= 0) closers.splice(at, 1);
  };
}

/** Runs and unregisters the most recent closer; false when none is registered. */
export function fermerDerniereFermetureRetour(): boolean {
  const latest = closers.pop();
  if (!latest) return false;
  latest();
  return true;
}
