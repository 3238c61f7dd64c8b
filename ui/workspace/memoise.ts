// A component that redraws only when one of its props changed (compared one by one), for the parts
// that a redraw of their parent usually leaves as they were.

import { h, type Component, type FunctionComponent } from 'preact';

function proprietesDifferentes(avant: Record<string, unknown>, apres: Record<string, unknown>): boolean {
  for (const cle in avant) if (!(cle in apres)) return true;
  for (const cle in apres) if (avant[cle] !== apres[cle]) return true;
  return false;
}

export function memoise<P extends object>(composant: FunctionComponent<P>): FunctionComponent<P> {
  function Memoise(this: Component<P>, props: P) {
    this.shouldComponentUpdate = (suivantes: P) =>
      proprietesDifferentes(this.props as Record<string, unknown>, suivantes as Record<string, unknown>);
    return h(composant, props);
  }
  Memoise.displayName = `Memoise(${composant.displayName ?? composant.name})`;
  return Memoise;
}
