// What every part of the frame (header, menus, sidebar, bars) is given to draw itself.

import type { DefinitionModule } from '../catalogue';
import type { InstantaneNavigation, EtatNavigation } from './etatNavigation';
import type { IdEcran, DroitsEcrans } from './ecrans';
import type { TextesVerrouillage } from './session';
import type { Theme } from './theme';

export interface CommandeVerrouillage {
  textes: TextesVerrouillage;
  onVerrouiller(): void;
}

export interface PropsCadre {
  nav: EtatNavigation;
  instantane: InstantaneNavigation;
  modules: readonly DefinitionModule[];
  droits: DroitsEcrans;
  modeCollaborateur: boolean;
  theme: Theme;
  onBasculerTheme(): void;
  /** Absent while no account can be locked (accounts not in use on this device). */
  verrouillage: CommandeVerrouillage | null;
}

/** The entry of the current screen (and of the current module on the module screen) is marked active. */
export function estActif(snap: InstantaneNavigation, screen: IdEcran, moduleId?: string): boolean {
  if (snap.ecran !== screen) return false;
  return screen !== 'module' || snap.moduleId === moduleId;
}
