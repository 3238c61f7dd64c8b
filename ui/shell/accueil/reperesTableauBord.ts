// Named moments of the activity panels' work on the page's performance timeline (shown by the
// browser's tools, read by the home screen benchmark). Writing one costs next to nothing; a page
// without the timeline simply records nothing.

/** Every name starts with this, so that a reader can pick the panels' entries out of the timeline. */
export const PREFIXE_REPERES = 'velkor-tb-';

const horloge = (): Performance | null => (typeof performance === 'object' && typeof performance.mark === 'function' ? performance : null);

/** The time now on the timeline (0 without one). */
export function instant(): number {
  return horloge()?.now() ?? 0;
}

/** Marks the moment `nom` happened. */
export function marquer(nom: string): void {
  try {
    horloge()?.mark(PREFIXE_REPERES + nom);
  } catch {
    // the timeline is an aid: never a reason to fail
  }
}

/** Records that `nom` lasted from `debut` (an `instant()`) until now. */
export function mesurerDepuis(nom: string, debut: number): void {
  const h = horloge();
  if (!h || typeof h.measure !== 'function') return;
  try {
    h.measure(PREFIXE_REPERES + nom, { start: debut, end: h.now() });
  } catch {
    // as above
  }
}
