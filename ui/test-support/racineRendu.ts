// The element a component test renders into: a fresh one in the document for each test, its tree
// unmounted and the element removed after it, so that no test sees another's screen.
import { render } from 'preact';

export function nouvelleRacine(): HTMLElement {
  const racine = document.createElement('div');
  document.body.append(racine);
  return racine;
}

export function retirerRacine(racine: HTMLElement | undefined): void {
  if (!racine) return;
  render(null, racine);
  racine.remove();
}

/** The window of a desktop screen (1280 × 800) in happy-dom. */
export function fenetreBureau(): void {
  (window as unknown as { happyDOM: { setViewport(v: object): void } }).happyDOM.setViewport({ width: 1280, height: 800 });
}
