// The back stack: the places the user came from, newest last, bounded.

import type { ScreenId } from './screens';

export const BACK_STACK_LIMIT = 40;

export interface Location {
  screen: ScreenId;
  /** Module `id`, only for the `module` screen. */
  moduleId?: string;
}

export function location(screen: ScreenId, moduleId?: string): Location {
  return screen === 'module' ? { screen, moduleId } : { screen };
}

export function sameLocation(a: Location, b: Location): boolean {
  return a.screen === b.screen && (a.screen !== 'module' || a.moduleId === b.moduleId);
}

/** The stack after leaving `current` for `destination`: unchanged when both are the same place. */
export function pushLocation(stack: readonly Location[], current: Location, destination: Location): Location[] {
  if (sameLocation(current, destination)) return [...stack];
  const next = [...stack, current];
  return next.length > BACK_STACK_LIMIT ? next.slice(next.length - BACK_STACK_LIMIT) : next;
}

/** Where a back step leads and the stack left behind; null when already home with nothing to pop. */
export function popLocation(
  stack: readonly Location[],
  current: Location,
): { destination: Location; stack: Location[] } | null {
  if (stack.length > 0) {
    return { destination: stack[stack.length - 1], stack: stack.slice(0, -1) };
  }
  if (current.screen === 'accueil') return null;
  return { destination: location('accueil'), stack: [] };
}
