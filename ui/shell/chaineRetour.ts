// The order in which a back request is served: the first step that applies ends the request.

export type BackStep =
  | 'calendrier'
  | 'dialogue_sortie'
  | 'dialogue_sauvegarde'
  | 'conflits'
  | 'menus'
  | 'espace_module'
  | 'pile'
  | 'aucun';

/** Each member answers whether its step applied (and, if so, has done its part). */
export interface BackChainSteps {
  closeCalendar(): boolean;
  closeLeaveDialog(): boolean;
  closeBackupDialog(): boolean;
  clearConflicts(): boolean;
  closeMenus(): boolean;
  offerToWorkspace(): boolean;
  popBackStack(): boolean;
}

const ORDER: ReadonlyArray<[BackStep, keyof BackChainSteps]> = [
  ['calendrier', 'closeCalendar'],
  ['dialogue_sortie', 'closeLeaveDialog'],
  ['dialogue_sauvegarde', 'closeBackupDialog'],
  ['conflits', 'clearConflicts'],
  ['menus', 'closeMenus'],
  ['espace_module', 'offerToWorkspace'],
  ['pile', 'popBackStack'],
];

/** Runs the chain and names the step that handled the request. */
export function runBackChain(steps: BackChainSteps): BackStep {
  for (const [name, step] of ORDER) {
    if (steps[step]()) return name;
  }
  return 'aucun';
}
