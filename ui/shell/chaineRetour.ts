// The order in which a back request is served: the first step that applies ends the request.

export type EtapeRetour =
  'calendrier' | 'dialogue_sortie' | 'dialogue_sauvegarde' | 'conflits' | 'menus' | 'espace_module' | 'pile' | 'aucun';

/** Each member answers whether its step applied (and, if so, has done its part). */
export interface EtapesChaineRetour {
  fermerCalendrier(): boolean;
  fermerDialogueQuitter(): boolean;
  fermerDialogueSauvegarde(): boolean;
  effacerConflits(): boolean;
  fermerMenus(): boolean;
  confierAEspace(): boolean;
  depilerRetour(): boolean;
}

const ORDER: ReadonlyArray<[EtapeRetour, keyof EtapesChaineRetour]> = [
  ['calendrier', 'fermerCalendrier'],
  ['dialogue_sortie', 'fermerDialogueQuitter'],
  ['dialogue_sauvegarde', 'fermerDialogueSauvegarde'],
  ['conflits', 'effacerConflits'],
  ['menus', 'fermerMenus'],
  ['espace_module', 'confierAEspace'],
  ['pile', 'depilerRetour'],
];

/** Runs the chain and names the step that handled the request. */
export function executerChaineRetour(steps: EtapesChaineRetour): EtapeRetour {
  for (const [name, step] of ORDER) {
    if (steps[step]()) return name;
  }
  return 'aucun';
}
