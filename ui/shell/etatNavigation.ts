// Where the user is and how they move: current screen and module, back stack, menus,
// the leave-form guard and the back request. Plain TypeScript; screens subscribe to it.

import { executerChaineRetour, type EtapeRetour } from './chaineRetour';
import { fermerDerniereFermetureRetour } from '../commun/registreRetour';
import { emplacement, depilerEmplacement, empilerEmplacement, type Emplacement } from './navigation';
import { peutOuvrirEcran, type IdEcran, type DroitsEcrans } from './ecrans';
import type { VueEspace } from '../workspace';

export type NavigationEnAttente = { kind: 'module'; moduleId: string } | { kind: 'screen'; screen: IdEcran; resetStack: boolean };

export interface InstantaneNavigation {
  ecran: IdEcran;
  moduleId: string;
  pile: readonly Emplacement[];
  vueEspace: VueEspace;
  nonEnregistre: boolean;
  /** Navigation held back by the leave-form dialog (the dialog is open while this is set). */
  enAttente: NavigationEnAttente | null;
  menuModulesOuvert: boolean;
  menuPlusOuvert: boolean;
  /** Raised on every opening of a module, so the workspace starts again from its list. */
  ouverturesModule: number;
}

/** What the navigation needs from the rest of the shell. */
export interface EnvironnementNavigation {
  droits(): DroitsEcrans;
  modeCollaborateur(): boolean;
  /** A screen was reached (after the state changed); `accueil` recounts, for example. */
  arrivee?(screen: IdEcran): void;
  remonterEnHaut?(): void;
  /** Back steps 3 and 4 belong to dialogs owned elsewhere; each answers whether it closed something. */
  fermerDialogueSauvegarde?(): boolean;
  effacerConflits?(): boolean;
}

type Listener = (state: InstantaneNavigation) => void;

export class EtatNavigation {
  private etat: InstantaneNavigation;
  private readonly abonnes = new Set<Listener>();
  private gestionnaireRetourEspace: (() => boolean) | null = null;

  constructor(
    private readonly env: EnvironnementNavigation,
    firstModuleId: string,
  ) {
    this.etat = {
      ecran: 'accueil',
      moduleId: firstModuleId,
      pile: [],
      vueEspace: 'liste',
      nonEnregistre: false,
      enAttente: null,
      menuModulesOuvert: false,
      menuPlusOuvert: false,
      ouverturesModule: 0,
    };
  }

  get instantane(): InstantaneNavigation {
    return this.etat;
  }

  abonner(listener: Listener): () => void {
    this.abonnes.add(listener);
    return () => this.abonnes.delete(listener);
  }

  private mettreAJour(patch: Partial<InstantaneNavigation>): void {
    this.etat = { ...this.etat, ...patch };
    for (const listener of this.abonnes) listener(this.etat);
  }

  private courant(): Emplacement {
    return emplacement(this.etat.ecran, this.etat.moduleId);
  }

  // ---- Requests from menus, sidebar, bottom bar, header and screens ----

  ouvrirModule(moduleId: string): void {
    this.naviguer({ kind: 'module', moduleId });
  }

  ouvrirEcran(screen: IdEcran, resetStack = false): void {
    if (!peutOuvrirEcran(screen, this.env.droits(), this.env.modeCollaborateur())) return;
    this.naviguer({ kind: 'screen', screen, resetStack });
  }

  private naviguer(request: NavigationEnAttente): void {
    if (this.etat.ecran === 'module' && this.etat.nonEnregistre) {
      this.mettreAJour({ enAttente: request, menuModulesOuvert: false, menuPlusOuvert: false });
      return;
    }
    this.executer(request);
  }

  private executer(request: NavigationEnAttente): void {
    const from = this.courant();
    if (request.kind === 'module') {
      this.mettreAJour({
        pile: empilerEmplacement(this.etat.pile, from, emplacement('module', request.moduleId)),
        ecran: 'module',
        moduleId: request.moduleId,
        vueEspace: 'liste',
        menuModulesOuvert: false,
        menuPlusOuvert: false,
        ouverturesModule: this.etat.ouverturesModule + 1,
      });
    } else {
      const clear = request.resetStack || request.screen === 'accueil';
      this.mettreAJour({
        pile: clear ? [] : empilerEmplacement(this.etat.pile, from, emplacement(request.screen)),
        ecran: request.screen,
        vueEspace: 'liste',
        menuModulesOuvert: false,
        menuPlusOuvert: false,
      });
    }
    this.env.remonterEnHaut?.();
    this.env.arrivee?.(this.etat.ecran);
  }

  // ---- Leave-form dialog ----

  /** "Continuer la saisie": stay on the form. */
  resterSurFormulaire(): void {
    if (this.etat.enAttente) this.mettreAJour({ enAttente: null });
  }

  /** "Quitter sans enregistrer": forget the changes and go where the user asked. */
  quitterSansEnregistrer(): void {
    const request = this.etat.enAttente;
    if (!request) return;
    this.mettreAJour({ enAttente: null, nonEnregistre: false });
    this.executer(request);
  }

  // ---- Menus ----

  basculerMenuModules(): void {
    this.mettreAJour({ menuModulesOuvert: !this.etat.menuModulesOuvert, menuPlusOuvert: false });
  }

  basculerMenuPlus(): void {
    this.mettreAJour({ menuPlusOuvert: !this.etat.menuPlusOuvert, menuModulesOuvert: false });
  }

  fermerMenus(): void {
    if (this.etat.menuModulesOuvert || this.etat.menuPlusOuvert) {
      this.mettreAJour({ menuModulesOuvert: false, menuPlusOuvert: false });
    }
  }

  // ---- Reports from the module workspace ----

  definirVueEspace(view: VueEspace): void {
    if (view !== this.etat.vueEspace) this.mettreAJour({ vueEspace: view });
  }

  definirNonEnregistre(unsaved: boolean): void {
    if (unsaved !== this.etat.nonEnregistre) this.mettreAJour({ nonEnregistre: unsaved });
  }

  enregistrerGestionnaireRetourEspace(handler: (() => boolean) | null): void {
    this.gestionnaireRetourEspace = handler;
  }

  /** Makes `moduleId` current without navigating (training screen, "S'entraîner sur ce formulaire"). */
  definirModuleCourant(moduleId: string): void {
    if (moduleId !== this.etat.moduleId) this.mettreAJour({ moduleId });
  }

  /** After an unlock or setup: home, with an empty stack and no leftovers of the previous session. */
  revenirAccueil(): void {
    this.mettreAJour({ enAttente: null, nonEnregistre: false, vueEspace: 'liste' });
    this.executer({ kind: 'screen', screen: 'accueil', resetStack: true });
  }

  // ---- Back request ----

  retour(): EtapeRetour {
    return executerChaineRetour({
      fermerCalendrier: () => fermerDerniereFermetureRetour(),
      fermerDialogueQuitter: () => {
        if (!this.etat.enAttente) return false;
        this.mettreAJour({ enAttente: null });
        return true;
      },
      fermerDialogueSauvegarde: () => this.env.fermerDialogueSauvegarde?.() ?? false,
      effacerConflits: () => this.env.effacerConflits?.() ?? false,
      fermerMenus: () => {
        if (!this.etat.menuModulesOuvert && !this.etat.menuPlusOuvert) return false;
        this.fermerMenus();
        return true;
      },
      confierAEspace: () => this.etat.ecran === 'module' && this.gestionnaireRetourEspace !== null && this.gestionnaireRetourEspace(),
      depilerRetour: () => {
        const step = depilerEmplacement(this.etat.pile, this.courant());
        if (!step) return false;
        const { destination } = step;
        this.mettreAJour({
          pile: step.stack,
          ecran: destination.ecran,
          moduleId: destination.moduleId ?? this.etat.moduleId,
          vueEspace: 'liste',
          nonEnregistre: false,
          ouverturesModule: destination.ecran === 'module' ? this.etat.ouverturesModule + 1 : this.etat.ouverturesModule,
        });
        this.env.remonterEnHaut?.();
        this.env.arrivee?.(destination.ecran);
        return true;
      },
    });
  }
}
