// The fixed table of the application's screens: their context bar, phone bottom bar and the right
// each one needs. Screens whose content is not built yet are kept out of `AVAILABLE_SCREENS`.

export type ScreenId = 'accueil' | 'module' | 'parametres' | 'equipe' | 'journal' | 'formation' | 'aide' | 'apropos';

/** Names of the rights of ui/access that guard a screen. */
export type ScreenRight = 'peutGererEquipe' | 'peutVoirAudit' | 'peutGererParametres';

export interface ScreenDefinition {
  id: ScreenId;
  /** Title of the phone context bar. */
  titre: string;
  barreContexte: boolean;
  /** 'liste' = shown only while the workspace shows its list. */
  barreBasse: boolean | 'liste';
  boutonAccueil: boolean;
  /** Right required to open the screen; such screens are never offered in collaborator mode. */
  droit?: ScreenRight;
}

export const SCREENS: Record<ScreenId, ScreenDefinition> = {
  accueil: { id: 'accueil', titre: 'Tableau de bord', barreContexte: false, barreBasse: true, boutonAccueil: false },
  module: { id: 'module', titre: 'Module métier', barreContexte: false, barreBasse: 'liste', boutonAccueil: false },
  parametres: {
    id: 'parametres', titre: 'Paramètres', barreContexte: true, barreBasse: false, boutonAccueil: true,
    droit: 'peutGererParametres',
  },
  equipe: {
    id: 'equipe', titre: 'Équipe & Wi-Fi local', barreContexte: true, barreBasse: false, boutonAccueil: true,
    droit: 'peutGererEquipe',
  },
  journal: {
    id: 'journal', titre: "Journal d'audit SHA-256", barreContexte: true, barreBasse: false, boutonAccueil: true,
    droit: 'peutVoirAudit',
  },
  formation: { id: 'formation', titre: 'Formation hors ligne', barreContexte: true, barreBasse: false, boutonAccueil: true },
  aide: { id: 'aide', titre: 'Aide interactive', barreContexte: true, barreBasse: false, boutonAccueil: true },
  apropos: { id: 'apropos', titre: 'À propos', barreContexte: true, barreBasse: false, boutonAccueil: true },
};

/** Screens whose content exists in this build; menus offer only these. */
export const AVAILABLE_SCREENS: ReadonlySet<ScreenId> = new Set<ScreenId>(['accueil', 'module', 'parametres', 'equipe', 'journal']);

export function screenAvailable(id: ScreenId): boolean {
  return AVAILABLE_SCREENS.has(id);
}

export type ShellRights = Partial<Record<ScreenRight, boolean>>;

/** Whether the current session may open a screen (rights, collaborator mode). */
export function mayOpenScreen(id: ScreenId, rights: ShellRights, collaboratorMode: boolean): boolean {
  const right = SCREENS[id].droit;
  if (!right) return true;
  return !collaboratorMode && rights[right] === true;
}

/** Whether the phone bottom bar shows for a screen, given the workspace view. */
export function bottomBarVisible(id: ScreenId, workspaceView: WorkspaceView): boolean {
  const rule = SCREENS[id].barreBasse;
  return rule === 'liste' ? workspaceView === 'liste' : rule;
}

export type WorkspaceView = 'liste' | 'formulaire' | 'fiche';
