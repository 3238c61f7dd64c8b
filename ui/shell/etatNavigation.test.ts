import { afterEach, describe, expect, it, vi } from 'vitest';
import { closeLatestBackCloser, pushBackCloser } from './back_registry';
import { BACK_STACK_LIMIT } from './navigation';
import { NavigationState, type NavigationEnvironment } from './navigation_state';
import type { ShellRights } from './screens';

const OWNER: ShellRights = { peutGererEquipe: true, peutVoirAudit: true, peutGererParametres: true };

function setup(overrides: Partial<NavigationEnvironment> = {}, rights: ShellRights = OWNER) {
  const arrived: string[] = [];
  const env: NavigationEnvironment = {
    rights: () => rights,
    collaboratorMode: () => false,
    arrived: (screen) => arrived.push(screen),
    ...overrides,
  };
  return { nav: new NavigationState(env, 'module1'), arrived };
}

const place = (nav: NavigationState) =>
  nav.snapshot.screen === 'module' ? 'module:' + nav.snapshot.moduleId : nav.snapshot.screen;

describe('back stack', () => {
  it('module 1 → module 2 → help, then back three times, a fourth back does nothing', () => {
    const { nav, arrived } = setup();
    nav.openModule('module1');
    nav.openModule('module2');
    nav.openScreen('aide');
    const visited = [1, 2, 3, 4].map(() => [nav.back(), place(nav)]);
    expect(visited).toEqual([
      ['pile', 'module:module2'],
      ['pile', 'module:module1'],
      ['pile', 'accueil'],
      ['aucun', 'accueil'],
    ]);
    expect(arrived.at(-1)).toBe('accueil');
  });

  it('opening the same module twice pushes nothing the second time', () => {
    const { nav } = setup();
    nav.openModule('module3');
    nav.openModule('module3');
    expect(nav.snapshot.stack).toEqual([{ screen: 'accueil' }]);
    expect(nav.snapshot.moduleOpenings).toBe(2);
  });

  it('keeps the last 40 locations after 41 distinct navigations', () => {
    const { nav } = setup();
    const modules = ['module1', 'module2', 'module3', 'module4', 'module5'];
    for (let i = 0; i < 41; i++) nav.openModule(modules[i % 5]);
    const stack = nav.snapshot.stack;
    expect(stack).toHaveLength(BACK_STACK_LIMIT);
    // The oldest entry (accueil) was dropped; the newest is the module left last.
    expect(stack[0]).toEqual({ screen: 'module', moduleId: 'module1' });
    expect(stack.at(-1)).toEqual({ screen: 'module', moduleId: 'module5' });
  });

  it('opening accueil or asking for a reset clears the stack', () => {
    const { nav } = setup();
    nav.openModule('module1');
    nav.openScreen('journal');
    nav.openScreen('accueil');
    expect(nav.snapshot.stack).toEqual([]);
    nav.openModule('module2');
    nav.openScreen('aide', true);
    expect(nav.snapshot.stack).toEqual([]);
  });

  it('back from a screen reached with an empty stack goes home', () => {
    const { nav } = setup();
    nav.openScreen('journal', true);
    expect(nav.back()).toBe('pile');
    expect(place(nav)).toBe('accueil');
  });
});

describe('screen rights', () => {
  it.each([
    ['equipe', { peutGererEquipe: false }],
    ['journal', { peutVoirAudit: false }],
    ['parametres', { peutGererParametres: false }],
  ] as const)('ignores %s without its right', (screen, rights) => {
    const { nav, arrived } = setup({}, { ...OWNER, ...rights });
    nav.openScreen(screen);
    expect(place(nav)).toBe('accueil');
    expect(arrived).toEqual([]);
  });

  it('ignores the journal in collaborator mode even with the right', () => {
    const { nav } = setup({ collaboratorMode: () => true });
    nav.openScreen('journal');
    expect(place(nav)).toBe('accueil');
  });
});

describe('back chain', () => {
  afterEach(() => {
    // Leave no closer behind for the next case.
    while (closeLatestBackCloser());
  });

  it('serves the steps in order, each request ending at the first that applies', () => {
    const log: string[] = [];
    let backupOpen = true;
    let conflicts = 2;
    const { nav } = setup({
      closeBackupDialog: () => (backupOpen ? ((backupOpen = false), log.push('sauvegarde'), true) : false),
      clearConflicts: () => (conflicts > 0 ? ((conflicts = 0), log.push('conflits'), true) : false),
    });
    nav.openModule('module1');
    let formOpen = true;
    nav.registerWorkspaceBackHandler(() => (formOpen ? ((formOpen = false), true) : false));
    nav.setUnsaved(true);
    nav.openModule('module2'); // held back: the leave-form dialog opens
    nav.toggleModulesMenu();
    const unregister = pushBackCloser(() => log.push('calendrier'));

    const steps = Array.from({ length: 8 }, () => nav.back());
    expect(steps).toEqual([
      'calendrier',
      'dialogue_sortie',
      'dialogue_sauvegarde',
      'conflits',
      'menus',
      'espace_module',
      'pile',
      'aucun',
    ]);
    expect(log).toEqual(['calendrier', 'sauvegarde', 'conflits']);
    expect(place(nav)).toBe('accueil');
    unregister();
  });

  it('closes only the most recent calendar and leaves the screen alone', () => {
    const { nav } = setup();
    nav.openModule('module1');
    const closed: string[] = [];
    const off1 = pushBackCloser(() => closed.push('premier'));
    const off2 = pushBackCloser(() => closed.push('second'));
    expect(nav.back()).toBe('calendrier');
    expect(closed).toEqual(['second']);
    expect(place(nav)).toBe('module:module1');
    off2(); // a panel closing itself after being closed must not remove another closer
    expect(nav.back()).toBe('calendrier');
    expect(closed).toEqual(['second', 'premier']);
    off1();
  });

  it('does not offer the request to a workspace handler once the module screen is left', () => {
    const handler = vi.fn(() => true);
    const { nav } = setup();
    nav.openModule('module1');
    nav.registerWorkspaceBackHandler(handler);
    nav.openScreen('aide');
    expect(nav.back()).toBe('pile');
    expect(handler).not.toHaveBeenCalled();
  });
});

describe('leave-form guard', () => {
  function withUnsavedForm() {
    const ctx = setup();
    ctx.nav.openModule('module1');
    ctx.nav.setWorkspaceView('formulaire');
    ctx.nav.setUnsaved(true);
    ctx.nav.toggleModulesMenu();
    ctx.nav.openModule('module2');
    return ctx;
  }

  it('holds the navigation, closes the menus and opens the dialog', () => {
    const { nav } = withUnsavedForm();
    expect(nav.snapshot.pending).toEqual({ kind: 'module', moduleId: 'module2' });
    expect(nav.snapshot.modulesMenuOpen).toBe(false);
    expect(place(nav)).toBe('module:module1');
  });

  it('"Continuer la saisie" keeps the form', () => {
    const { nav } = withUnsavedForm();
    nav.stayOnForm();
    expect(nav.snapshot.pending).toBeNull();
    expect(nav.snapshot.unsaved).toBe(true);
    expect(nav.snapshot.workspaceView).toBe('formulaire');
    expect(place(nav)).toBe('module:module1');
  });

  it('"Quitter sans enregistrer" forgets the changes and opens the other module', () => {
    const { nav } = withUnsavedForm();
    nav.leaveWithoutSaving();
    expect(nav.snapshot.unsaved).toBe(false);
    expect(nav.snapshot.workspaceView).toBe('liste');
    expect(place(nav)).toBe('module:module2');
    expect(nav.snapshot.stack.at(-1)).toEqual({ screen: 'module', moduleId: 'module1' });
  });

  it('guards screens too, but not a screen the account may not open', () => {
    const { nav } = setup({}, { ...OWNER, peutVoirAudit: false });
    nav.openModule('module1');
    nav.setUnsaved(true);
    nav.openScreen('journal');
    expect(nav.snapshot.pending).toBeNull();
    nav.openScreen('accueil');
    expect(nav.snapshot.pending).toEqual({ kind: 'screen', screen: 'accueil', resetStack: false });
  });
});

describe('menus', () => {
  it('opening one menu closes the other', () => {
    const { nav } = setup();
    nav.toggleModulesMenu();
    nav.togglePlusMenu();
    expect([nav.snapshot.modulesMenuOpen, nav.snapshot.plusMenuOpen]).toEqual([false, true]);
    nav.toggleModulesMenu();
    expect([nav.snapshot.modulesMenuOpen, nav.snapshot.plusMenuOpen]).toEqual([true, false]);
  });
});
