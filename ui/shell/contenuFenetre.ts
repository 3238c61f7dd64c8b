// What the window shows, in order of precedence, once the state of the start-up is known.

export type WindowContent = 'chargement' | 'rejoindre' | 'installation' | 'deverrouillage' | 'application';

export interface WindowState {
  /** The start-up sequence has finished. */
  ready: boolean;
  collaboratorMode: boolean;
  /** Accounts are in use on this device: without them the session runs with the owner's rights. */
  accountsInUse: boolean;
  hasCurrentAccount: boolean;
  locked: boolean;
}

export function windowContent(s: WindowState): WindowContent {
  if (!s.ready) return 'chargement';
  if (s.collaboratorMode) return s.hasCurrentAccount ? 'application' : 'rejoindre';
  if (!s.accountsInUse) return 'application';
  if (!s.hasCurrentAccount) return 'installation';
  if (s.locked) return 'deverrouillage';
  return 'application';
}

/** Loading line shown until the start-up has finished. */
export function loadingText(applicationName: string): string {
  return 'Chargement de ' + applicationName + '...';
}
