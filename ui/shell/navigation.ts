// The back stack: the places the user came from, newest last, bounded.

import type { IdEcran } from './ecrans';

export const LIMITE_PILE_RETOUR = 40;

export interface Emplacement {
  ecran: IdEcran;
  /** Module `id`, only for the `module` screen. */
  moduleId?: string;
}

export function emplacement(screen: IdEcran, moduleId?: string): Emplacement {
  return screen === 'module' ? { ecran: screen, moduleId } : { ecran: screen };
}

export function memeEmplacement(a: Emplacement, b: Emplacement): boolean {
  return a.ecran === b.ecran && (a.ecran !== 'module' || a.moduleId === b.moduleId);
}

/** The stack after leaving `current` for `destination`: unchanged when both are the same place. */
export function empilerEmplacement(stack: readonly Emplacement[], current: Emplacement, destination: Emplacement): Emplacement[] {
  if (memeEmplacement(current, destination)) return [...stack];
  const next = [...stack, current];
  return next.length > LIMITE_PILE_RETOUR ? next.slice(next.length - LIMITE_PILE_RETOUR) : next;
}

/** Where a back step leads and the stack left behind; null when already home with nothing to pop. */
export function depilerEmplacement(
  stack: readonly Emplacement[],
  current: Emplacement,
): { destination: Emplacement; stack: Emplacement[] } | null {
  if (stack.length > 0) {
    return { destination: stack[stack.length - 1], stack: stack.slice(0, -1) };
  }
  if (current.ecran === 'accueil') return null;
  return { destination: emplacement('accueil'), stack: [] };
}
