// Where the user is and how they move: current screen and module, back stack, menus,
// the leave-form guard and the back request. Plain TypeScript; screens subscribe to it.

import { runBackChain, type BackStep } from './back_chain';
import { closeLatestBackCloser } from './back_registry';
import { location, popLocation, pushLocation, type Location } from './navigation';
import { mayOpenScreen, type ScreenId, type ShellRights, type WorkspaceView } from './screens';

export type PendingNavigation =
  | { kind: 'module'; moduleId: string }
  | { kind: 'screen'; screen: ScreenId; resetStack: boolean };

export interface NavigationSnapshot {
  screen: ScreenId;
  moduleId: string;
  stack: readonly Location[];
  workspaceView: WorkspaceView;
  unsaved: boolean;
  /** Navigation held back by the leave-form dialog (the dialog is open while this is set). */
  pending: PendingNavigation | null;
  modulesMenuOpen: boolean;
  plusMenuOpen: boolean;
  /** Raised on every opening of a module, so the workspace starts again from its list. */
  moduleOpenings: number;
}

/** What the navigation needs from the rest of the shell. */
export interface NavigationEnvironment {
  rights(): ShellRights;
  collaboratorMode(): boolean;
  /** A screen was reached (after the state changed); `accueil` recounts, for example. */
  arrived?(screen: ScreenId): void;
  scrollToTop?(): void;
  /** Back steps 3 and 4 belong to dialogs owned elsewhere; each answers whether it closed something. */
  closeBackupDialog?(): boolean;
  clearConflicts?(): boolean;
}

type Listener = (state: NavigationSnapshot) => void;

export class NavigationState {
  private state: NavigationSnapshot;
  private readonly listeners = new Set<Listener>();
  private workspaceBackHandler: (() => boolean) | null = null;

  constructor(
    private readonly env: NavigationEnvironment,
    firstModuleId: string,
  ) {
    this.state = {
      screen: 'accueil',
      moduleId: firstModuleId,
      stack: [],
      workspaceView: 'liste',
      unsaved: false,
      pending: null,
      modulesMenuOpen: false,
      plusMenuOpen: false,
      moduleOpenings: 0,
    };
  }

  get snapshot(): NavigationSnapshot {
    return this.state;
  }

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private update(patch: Partial<NavigationSnapshot>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of this.listeners) listener(this.state);
  }

  private current(): Location {
    return location(this.state.screen, this.state.moduleId);
  }

  // ---- Requests from menus, sidebar, bottom bar, header and screens ----

  openModule(moduleId: string): void {
    this.navigate({ kind: 'module', moduleId });
  }

  openScreen(screen: ScreenId, resetStack = false): void {
    if (!mayOpenScreen(screen, this.env.rights(), this.env.collaboratorMode())) return;
    this.navigate({ kind: 'screen', screen, resetStack });
  }

  private navigate(request: PendingNavigation): void {
    if (this.state.screen === 'module' && this.state.unsaved) {
      this.update({ pending: request, modulesMenuOpen: false, plusMenuOpen: false });
      return;
    }
    this.perform(request);
  }

  private perform(request: PendingNavigation): void {
    const from = this.current();
    if (request.kind === 'module') {
      this.update({
        stack: pushLocation(this.state.stack, from, location('module', request.moduleId)),
        screen: 'module',
        moduleId: request.moduleId,
        workspaceView: 'liste',
        modulesMenuOpen: false,
        plusMenuOpen: false,
        moduleOpenings: this.state.moduleOpenings + 1,
      });
    } else {
      const clear = request.resetStack || request.screen === 'accueil';
      this.update({
        stack: clear ? [] : pushLocation(this.state.stack, from, location(request.screen)),
        screen: request.screen,
        workspaceView: 'liste',
        modulesMenuOpen: false,
        plusMenuOpen: false,
      });
    }
    this.env.scrollToTop?.();
    this.env.arrived?.(this.state.screen);
  }

  // ---- Leave-form dialog ----

  /** "Continuer la saisie": stay on the form. */
  stayOnForm(): void {
    if (this.state.pending) this.update({ pending: null });
  }

  /** "Quitter sans enregistrer": forget the changes and go where the user asked. */
  leaveWithoutSaving(): void {
    const request = this.state.pending;
    if (!request) return;
    this.update({ pending: null, unsaved: false });
    this.perform(request);
  }

  // ---- Menus ----

  toggleModulesMenu(): void {
    this.update({ modulesMenuOpen: !this.state.modulesMenuOpen, plusMenuOpen: false });
  }

  togglePlusMenu(): void {
    this.update({ plusMenuOpen: !this.state.plusMenuOpen, modulesMenuOpen: false });
  }

  closeMenus(): void {
    if (this.state.modulesMenuOpen || this.state.plusMenuOpen) {
      this.update({ modulesMenuOpen: false, plusMenuOpen: false });
    }
  }

  // ---- Reports from the module workspace ----

  setWorkspaceView(view: WorkspaceView): void {
    if (view !== this.state.workspaceView) this.update({ workspaceView: view });
  }

  setUnsaved(unsaved: boolean): void {
    if (unsaved !== this.state.unsaved) this.update({ unsaved });
  }

  registerWorkspaceBackHandler(handler: (() => boolean) | null): void {
    this.workspaceBackHandler = handler;
  }

  /** Makes `moduleId` current without navigating (training screen, "S'entraîner sur ce formulaire"). */
  setCurrentModule(moduleId: string): void {
    if (moduleId !== this.state.moduleId) this.update({ moduleId });
  }

  /** After an unlock or setup: home, with an empty stack and no leftovers of the previous session. */
  resetToHome(): void {
    this.update({ pending: null, unsaved: false, workspaceView: 'liste' });
    this.perform({ kind: 'screen', screen: 'accueil', resetStack: true });
  }

  // ---- Back request ----

  back(): BackStep {
    return runBackChain({
      closeCalendar: () => closeLatestBackCloser(),
      closeLeaveDialog: () => {
        if (!this.state.pending) return false;
        this.update({ pending: null });
        return true;
      },
      closeBackupDialog: () => this.env.closeBackupDialog?.() ?? false,
      clearConflicts: () => this.env.clearConflicts?.() ?? false,
      closeMenus: () => {
        if (!this.state.modulesMenuOpen && !this.state.plusMenuOpen) return false;
        this.closeMenus();
        return true;
      },
      offerToWorkspace: () =>
        this.state.screen === 'module' && this.workspaceBackHandler !== null && this.workspaceBackHandler(),
      popBackStack: () => {
        const step = popLocation(this.state.stack, this.current());
        if (!step) return false;
        const { destination } = step;
        this.update({
          stack: step.stack,
          screen: destination.screen,
          moduleId: destination.moduleId ?? this.state.moduleId,
          workspaceView: 'liste',
          unsaved: false,
          moduleOpenings:
            destination.screen === 'module' ? this.state.moduleOpenings + 1 : this.state.moduleOpenings,
        });
        this.env.scrollToTop?.();
        this.env.arrived?.(destination.screen);
        return true;
      },
    });
  }
}
