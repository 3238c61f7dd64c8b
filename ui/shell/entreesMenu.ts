// The tool entries the menus and the sidebar offer, by the rights of the session.
// Each menu names the same screens in its own words.

import { peutOuvrirEcran, ecranDisponible, type IdEcran, type DroitsEcrans } from './ecrans';

export interface EntreeOutil {
  ecran: IdEcran;
  libelle: string;
  icone: string;
}

export const ICONES_ECRANS: Record<IdEcran, string> = {
  accueil: 'accueil',
  module: 'document',
  parametres: 'parametres',
  equipe: 'equipe',
  journal: 'journal',
  formation: 'formation',
  aide: 'aide',
  apropos: 'info',
};

export const OUTILS_MENU_MODULES: ReadonlyArray<[IdEcran, string]> = [
  ['parametres', 'Paramètres'],
  ['equipe', 'Équipe & Wi-Fi'],
  ['journal', 'Journal SHA-256'],
  ['formation', 'Formation'],
  ['aide', 'Aide interactive'],
  ['apropos', 'À propos'],
];

export const OUTILS_MENU_PLUS: ReadonlyArray<[IdEcran, string]> = [
  ['accueil', 'Tableau de bord'],
  ['parametres', 'Paramètres'],
  ['equipe', 'Équipe & Wi-Fi'],
  ['journal', 'Audit SHA-256'],
  ['formation', 'Formation'],
  ['aide', 'Aide'],
  ['apropos', 'À propos'],
];

export const OUTILS_BARRE_LATERALE: ReadonlyArray<[IdEcran, string]> = [
  ['equipe', 'Équipe'],
  ['journal', 'Audit'],
  ['formation', 'Formation'],
  ['aide', 'Aide'],
  ['apropos', 'À propos'],
];

/** The entries of a list that this session may open and that exist in this build. */
export function entreesOutils(list: ReadonlyArray<[IdEcran, string]>, rights: DroitsEcrans, collaboratorMode: boolean): EntreeOutil[] {
  return list
    .filter(([screen]) => ecranDisponible(screen) && peutOuvrirEcran(screen, rights, collaboratorMode))
    .map(([screen, libelle]) => ({ ecran: screen, libelle, icone: ICONES_ECRANS[screen] }));
}

export function libelleEntreeTheme(theme: 'clair' | 'sombre'): string {
  return theme === 'sombre' ? 'Mode clair' : 'Mode sombre';
}
