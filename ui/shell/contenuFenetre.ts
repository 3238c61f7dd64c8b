// What the window shows, in order of precedence, once the state of the start-up is known.

export type ContenuFenetre = 'chargement' | 'rejoindre' | 'installation' | 'deverrouillage' | 'application';

export interface EtatFenetre {
  /** The start-up sequence has finished. */
  pret: boolean;
  modeCollaborateur: boolean;
  /** Accounts are in use on this device: without them the session runs with the owner's rights. */
  comptesEnService: boolean;
  compteCourantPresent: boolean;
  verrouille: boolean;
}

export function contenuFenetre(s: EtatFenetre): ContenuFenetre {
  if (!s.pret) return 'chargement';
  if (s.modeCollaborateur) return s.compteCourantPresent ? 'application' : 'rejoindre';
  if (!s.comptesEnService) return 'application';
  if (!s.compteCourantPresent) return 'installation';
  if (s.verrouille) return 'deverrouillage';
  return 'application';
}

/** Loading line shown until the start-up has finished. */
export function texteChargement(applicationName: string): string {
  return 'Chargement de ' + applicationName + '...';
}
