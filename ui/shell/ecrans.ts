// The fixed table of the application's screens: their context bar, phone bottom bar and the right
// each one needs. Screens whose content is not built yet are kept out of `ECRANS_DISPONIBLES`.

import type { VueEspace } from '../workspace';

export type IdEcran = 'accueil' | 'module' | 'parametres' | 'equipe' | 'journal' | 'formation' | 'aide' | 'apropos';

/** Names of the rights of ui/access that guard a screen. */
export type DroitEcran = 'peutGererEquipe' | 'peutVoirAudit' | 'peutGererParametres';

export interface DefinitionEcran {
  id: IdEcran;
  /** Title of the phone context bar. */
  titre: string;
  barreContexte: boolean;
  /** 'liste' = shown only while the workspace shows its list. */
  barreBasse: boolean | 'liste';
  boutonAccueil: boolean;
  /** Right required to open the screen; such screens are never offered in collaborator mode. */
  droit?: DroitEcran;
}

export const ECRANS: Record<IdEcran, DefinitionEcran> = {
  accueil: { id: 'accueil', titre: 'Tableau de bord', barreContexte: false, barreBasse: true, boutonAccueil: false },
  module: { id: 'module', titre: 'Module métier', barreContexte: false, barreBasse: 'liste', boutonAccueil: false },
  parametres: {
    id: 'parametres',
    titre: 'Paramètres',
    barreContexte: true,
    barreBasse: false,
    boutonAccueil: true,
    droit: 'peutGererParametres',
  },
  equipe: {
    id: 'equipe',
    titre: 'Équipe & Wi-Fi local',
    barreContexte: true,
    barreBasse: false,
    boutonAccueil: true,
    droit: 'peutGererEquipe',
  },
  journal: {
    id: 'journal',
    titre: "Journal d'audit SHA-256",
    barreContexte: true,
    barreBasse: false,
    boutonAccueil: true,
    droit: 'peutVoirAudit',
  },
  formation: { id: 'formation', titre: 'Formation hors ligne', barreContexte: true, barreBasse: false, boutonAccueil: true },
  aide: { id: 'aide', titre: 'Aide interactive', barreContexte: true, barreBasse: false, boutonAccueil: true },
  apropos: { id: 'apropos', titre: 'À propos', barreContexte: true, barreBasse: false, boutonAccueil: true },
};

/** Screens whose content exists in this build; menus offer only these. */
export const ECRANS_DISPONIBLES: ReadonlySet<IdEcran> = new Set<IdEcran>([
  'accueil',
  'module',
  'parametres',
  'equipe',
  'journal',
  'formation',
  'aide',
  'apropos',
]);

export function ecranDisponible(id: IdEcran): boolean {
  return ECRANS_DISPONIBLES.has(id);
}

export type DroitsEcrans = Partial<Record<DroitEcran, boolean>>;

/** Whether the current session may open a screen (rights, collaborator mode). */
export function peutOuvrirEcran(id: IdEcran, rights: DroitsEcrans, collaboratorMode: boolean): boolean {
  const right = ECRANS[id].droit;
  if (!right) return true;
  return !collaboratorMode && rights[right] === true;
}

/** Whether the phone bottom bar shows for a screen, given the workspace view. */
export function barreBasseVisible(id: IdEcran, workspaceView: VueEspace): boolean {
  const rule = ECRANS[id].barreBasse;
  return rule === 'liste' ? workspaceView === 'liste' : rule;
}
