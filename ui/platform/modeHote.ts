// Extra work the desktop program asks of the page (start-up measurement, environment self-check).
// The host sets `velkorHote` with a script injected before the page starts; in a collaborator's
// browser, and in a normal start of the desktop program, nothing is asked and nothing runs.
import { invoquer } from './pont';

export interface ModeHote {
  /** Report the first frame shown (`signaler_premier_affichage`). */
  premierAffichage?: boolean;
  /** Probe the web view's environment and report (`rapport_auto_verification`). */
  autoVerification?: boolean;
}

export function modeHote(): ModeHote {
  const value = (globalThis as { velkorHote?: unknown }).velkorHote;
  return value && typeof value === 'object' ? (value as ModeHote) : {};
}

function afterNextFrame(): Promise<void> {
  // Two frames: the first callback runs before the paint, the second after it has been shown.
  return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve())));
}

/** Runs what the host asked for; call once, right after the first render. */
export async function lancerTachesModeHote(): Promise<void> {
  const mode = modeHote();
  if (mode.premierAffichage) {
    await afterNextFrame();
    await invoquer('signaler_premier_affichage').catch(() => undefined);
  }
  if (mode.autoVerification) {
    // Only the self-check needs the probes: their code stays out of a normal start.
    const { lancerAutoVerification } = await import('./autoVerification');
    const sondes = await lancerAutoVerification();
    await invoquer('rapport_auto_verification', { sondes }).catch(() => undefined);
  }
}
