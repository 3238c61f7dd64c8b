// Automatic lock while a session is open: after a delay without pointer press or key press
// (checked periodically), or after the same delay with the window in the background.
// The clock is injected so tests (and the browser's own clock control) decide what time it is.

/** Main device: 15 minutes. */
export const DELAI_VERROUILLAGE_MS = 900_000;
/** Collaborator mode runs the same timer with 5 minutes. */
export const DELAI_VERROUILLAGE_COLLABORATEUR_MS = 300_000;
export const INTERVALLE_CONTROLE_MS = 15_000;

export interface Horloge {
  maintenant(): number;
  /** Calls `action` every `ms`; answers the function that stops it. */
  repeter(action: () => void, ms: number): () => void;
}

export const horlogeDuNavigateur: Horloge = {
  maintenant: () => Date.now(),
  repeter(action, ms) {
    const minuterie = setInterval(action, ms);
    return () => clearInterval(minuterie);
  },
};

export interface OptionsSurveillance {
  delaiMs: number;
  horloge?: Horloge;
  /** The periodic check found no input for the whole delay. */
  surInactivite: () => void;
  /** The window came back after at least the delay in the background. */
  surRetourArrierePlan: () => void;
}

export class SurveillanceInactivite {
  private readonly horloge: Horloge;
  private derniereSaisie = 0;
  private masqueeDepuis: number | null = null;
  private arreterControle: (() => void) | null = null;

  constructor(private readonly options: OptionsSurveillance) {
    this.horloge = options.horloge ?? horlogeDuNavigateur;
  }

  get active(): boolean {
    return this.arreterControle !== null;
  }

  /** A session opens: the delay starts from now. */
  demarrer(): void {
    this.arreter();
    this.derniereSaisie = this.horloge.maintenant();
    this.masqueeDepuis = null;
    this.arreterControle = this.horloge.repeter(() => this.controler(), INTERVALLE_CONTROLE_MS);
  }

  arreter(): void {
    this.arreterControle?.();
    this.arreterControle = null;
    this.masqueeDepuis = null;
  }

  /** A pointer press or a key press anywhere in the window. */
  saisie(): void {
    this.derniereSaisie = this.horloge.maintenant();
  }

  fenetreMasquee(): void {
    if (this.active && this.masqueeDepuis === null) this.masqueeDepuis = this.horloge.maintenant();
  }

  fenetreVisible(): void {
    if (!this.active || this.masqueeDepuis === null) return;
    const masquee = this.horloge.maintenant() - this.masqueeDepuis;
    this.masqueeDepuis = null;
    if (masquee >= this.options.delaiMs) this.declencher(this.options.surRetourArrierePlan);
  }

  /** The periodic check (also callable directly). */
  controler(): void {
    if (!this.active) return;
    if (this.horloge.maintenant() - this.derniereSaisie >= this.options.delaiMs) {
      this.declencher(this.options.surInactivite);
    }
  }

  private declencher(action: () => void): void {
    // Fires once: the session is locked (or closed) and a new one starts the watch again.
    this.arreter();
    action();
  }
}

/** Feeds the watch from the window's events; answers the function that detaches them. */
export function ecouterLaFenetre(surveillance: SurveillanceInactivite, fenetre: Window = window): () => void {
  const document = fenetre.document;
  const surSaisie = () => surveillance.saisie();
  const surVisibilite = () => {
    if (document.visibilityState === 'hidden') surveillance.fenetreMasquee();
    else surveillance.fenetreVisible();
  };
  // Capture phase: a control that stops propagation still counts as input.
  fenetre.addEventListener('pointerdown', surSaisie, true);
  fenetre.addEventListener('keydown', surSaisie, true);
  document.addEventListener('visibilitychange', surVisibilite);
  return () => {
    fenetre.removeEventListener('pointerdown', surSaisie, true);
    fenetre.removeEventListener('keydown', surSaisie, true);
    document.removeEventListener('visibilitychange', surVisibilite);
  };
}
