// What every part of the frame (header, menus, sidebar, bars) is given to draw itself.

import type { ModuleDefinition } from '../catalogue';
import type { NavigationSnapshot, NavigationState } from './navigation_state';
import type { ScreenId, ShellRights } from './screens';
import type { LockTexts } from './session';
import type { Theme } from './theme';

export interface LockControl {
  texts: LockTexts;
  onLock(): void;
}

export interface FrameProps {
  nav: NavigationState;
  snap: NavigationSnapshot;
  modules: readonly ModuleDefinition[];
  rights: ShellRights;
  collaboratorMode: boolean;
  theme: Theme;
  onToggleTheme(): void;
  /** Absent while no account can be locked (accounts not in use on this device). */
  lock: LockControl | null;
}

/** The entry of the current screen (and of the current module on the module screen) is marked active. */
export function isActive(snap: NavigationSnapshot, screen: ScreenId, moduleId?: string): boolean {
  if (snap.screen !== screen) return false;
  return screen !== 'module' || snap.moduleId === moduleId;
}
