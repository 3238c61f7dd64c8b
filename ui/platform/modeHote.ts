// Extra work the desktop program asks of the page (start-up measurement, environment self-check).
// The host sets `velkorHote` with a script injected before the page starts; in a collaborator's
// browser, and in a normal start of the desktop program, nothing is asked and nothing runs.
import { invoquer } from './pont';
import { DEBUT_SCRIPT } from './debutScript';
import { COMMANDES_HOTE } from './commandesHote';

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

/**
 * When the first frame was drawn: a task queued from an animation frame's callback runs once that
 * frame's rendering (style, layout, paint) is done, before any later frame. The second animation
 * frame (afterNextFrame) also waits for whatever work the page does right after its first frame.
 */
function apresPremierePeinture(): Promise<number> {
  return new Promise((resolve) =>
    // A timer, not a MessageChannel: WebKit carries port messages through another process.
    requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0)),
  );
}

/**
 * When each step of the page's loading ended, in ms since the page's start (navigation): the page
 * received, the first script received and parsed (it starts to run), the script run up to the first
 * render, the first frame drawn (`peinte`, when given) and the first frame shown. Steps the engine
 * does not time are left out. `origine` is the page's
 * start on the wall clock (ms since 1970), so that the host can place the steps on its own clock.
 */
export function phasesChargement(maintenant: number, rendu: number, peinte?: number): Record<string, number> {
  const phases: Record<string, number> = {};
  const entrees = typeof performance.getEntriesByType === 'function' ? performance : null;
  const navigation = entrees?.getEntriesByType('navigation')[0] as PerformanceNavigationTiming | undefined;
  if (navigation?.responseEnd) phases.page = navigation.responseEnd;
  phases.script = DEBUT_SCRIPT;
  phases.rendu = rendu;
  if (peinte !== undefined) phases.peinte = peinte;
  phases.image = maintenant;
  if (typeof performance.timeOrigin === 'number') phases.origine = performance.timeOrigin;
  return phases;
}

/** Runs what the host asked for; call once, right after the first render. */
export async function lancerTachesModeHote(): Promise<void> {
  const mode = modeHote();
  if (mode.premierAffichage) {
    const rendu = performance.now();
    const peinte = apresPremierePeinture();
    await afterNextFrame();
    const image = performance.now();
    await invoquer(COMMANDES_HOTE.signalerPremierAffichage, { phases: phasesChargement(image, rendu, await peinte) }).catch(
      () => undefined,
    );
  }
  if (mode.autoVerification) {
    // Only the self-check needs the probes: their code stays out of a normal start.
    const { lancerAutoVerification } = await import('./autoVerification');
    const sondes = await lancerAutoVerification();
    await invoquer(COMMANDES_HOTE.rapportAutoVerification, { sondes }).catch(() => undefined);
  }
}
