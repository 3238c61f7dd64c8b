// The tool entries the menus and the sidebar offer, by the rights of the session.
// Each menu names the same screens in its own words.

import { mayOpenScreen, screenAvailable, type ScreenId, type ShellRights } from './screens';

export interface ToolEntry {
  screen: ScreenId;
  libelle: string;
  icone: string;
}

export const SCREEN_ICONS: Record<ScreenId, string> = {
  accueil: 'accueil',
  module: 'document',
  parametres: 'parametres',
  equipe: 'equipe',
  journal: 'journal',
  formation: 'formation',
  aide: 'aide',
  apropos: 'info',
};

export const MODULES_MENU_TOOLS: ReadonlyArray<[ScreenId, string]> = [
  ['parametres', 'Paramètres'],
  ['equipe', 'Équipe & Wi-Fi'],
  ['journal', 'Journal SHA-256'],
  ['formation', 'Formation'],
  ['aide', 'Aide interactive'],
  ['apropos', 'À propos'],
];

export const PLUS_MENU_TOOLS: ReadonlyArray<[ScreenId, string]> = [
  ['accueil', 'Tableau de bord'],
  ['parametres', 'Paramètres'],
  ['equipe', 'Équipe & Wi-Fi'],
  ['journal', 'Audit SHA-256'],
  ['formation', 'Formation'],
  ['aide', 'Aide'],
  ['apropos', 'À propos'],
];

export const SIDEBAR_TOOLS: ReadonlyArray<[ScreenId, string]> = [
  ['equipe', 'Équipe'],
  ['journal', 'Audit'],
  ['formation', 'Formation'],
  ['aide', 'Aide'],
  ['apropos', 'À propos'],
];

/** The entries of a list that this session may open and that exist in this build. */
export function toolEntries(
  list: ReadonlyArray<[ScreenId, string]>,
  rights: ShellRights,
  collaboratorMode: boolean,
): ToolEntry[] {
  return list
    .filter(([screen]) => screenAvailable(screen) && mayOpenScreen(screen, rights, collaboratorMode))
    .map(([screen, libelle]) => ({ screen, libelle, icone: SCREEN_ICONS[screen] }));
}

export function themeEntryLabel(theme: 'clair' | 'sombre'): string {
  return theme === 'sombre' ? 'Mode clair' : 'Mode sombre';
}
