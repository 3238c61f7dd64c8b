import { afterEach, describe, expect, it, vi } from 'vitest';
import { fermerDerniereFermetureRetour, empilerFermetureRetour } from '../commun/registreRetour';
import { LIMITE_PILE_RETOUR } from './navigation';
import { EtatNavigation, type EnvironnementNavigation } from './etatNavigation';
import type { DroitsEcrans } from './ecrans';

const OWNER: DroitsEcrans = { peutGererEquipe: true, peutVoirAudit: true, peutGererParametres: true };

function setup(overrides: Partial<EnvironnementNavigation> = {}, rights: DroitsEcrans = OWNER) {
  const arrived: string[] = [];
  const env: EnvironnementNavigation = {
    droits: () => rights,
    modeCollaborateur: () => false,
    arrivee: (screen) => arrived.push(screen),
    ...overrides,
  };
  return { nav: new EtatNavigation(env, 'module1'), arrived };
}

const place = (nav: EtatNavigation) => (nav.instantane.ecran === 'module' ? 'module:' + nav.instantane.moduleId : nav.instantane.ecran);

describe('back stack', () => {
  it('module 1 → module 2 → help, then back three times, a fourth back does nothing', () => {
    const { nav, arrived } = setup();
    nav.ouvrirModule('module1');
    nav.ouvrirModule('module2');
    nav.ouvrirEcran('aide');
    const visited = [1, 2, 3, 4].map(() => [nav.retour(), place(nav)]);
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
    nav.ouvrirModule('module3');
    nav.ouvrirModule('module3');
    expect(nav.instantane.pile).toEqual([{ ecran: 'accueil' }]);
    expect(nav.instantane.ouverturesModule).toBe(2);
  });

  it('keeps the last 40 locations after 41 distinct navigations', () => {
    const { nav } = setup();
    const modules = ['module1', 'module2', 'module3', 'module4', 'module5'];
    for (let i = 0; i < 41; i++) nav.ouvrirModule(modules[i % 5]);
    const stack = nav.instantane.pile;
    expect(stack).toHaveLength(LIMITE_PILE_RETOUR);
    // The oldest entry (accueil) was dropped; the newest is the module left last.
    expect(stack[0]).toEqual({ ecran: 'module', moduleId: 'module1' });
    expect(stack.at(-1)).toEqual({ ecran: 'module', moduleId: 'module5' });
  });

  it('opening accueil or asking for a reset clears the stack', () => {
    const { nav } = setup();
    nav.ouvrirModule('module1');
    nav.ouvrirEcran('journal');
    nav.ouvrirEcran('accueil');
    expect(nav.instantane.pile).toEqual([]);
    nav.ouvrirModule('module2');
    nav.ouvrirEcran('aide', true);
    expect(nav.instantane.pile).toEqual([]);
  });

  it('back from a screen reached with an empty stack goes home', () => {
    const { nav } = setup();
    nav.ouvrirEcran('journal', true);
    expect(nav.retour()).toBe('pile');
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
    nav.ouvrirEcran(screen);
    expect(place(nav)).toBe('accueil');
    expect(arrived).toEqual([]);
  });

  it('ignores the journal in collaborator mode even with the right', () => {
    const { nav } = setup({ modeCollaborateur: () => true });
    nav.ouvrirEcran('journal');
    expect(place(nav)).toBe('accueil');
  });
});

describe('back chain', () => {
  afterEach(() => {
    // Leave no closer behind for the next case.
    while (fermerDerniereFermetureRetour());
  });

  it('serves the steps in order, each request ending at the first that applies', () => {
    const log: string[] = [];
    let backupOpen = true;
    let conflicts = 2;
    const { nav } = setup({
      fermerDialogueSauvegarde: () => (backupOpen ? ((backupOpen = false), log.push('sauvegarde'), true) : false),
      effacerConflits: () => (conflicts > 0 ? ((conflicts = 0), log.push('conflits'), true) : false),
    });
    nav.ouvrirModule('module1');
    let formOpen = true;
    nav.enregistrerGestionnaireRetourEspace(() => (formOpen ? ((formOpen = false), true) : false));
    nav.definirNonEnregistre(true);
    nav.ouvrirModule('module2'); // held back: the leave-form dialog opens
    nav.basculerMenuModules();
    const unregister = empilerFermetureRetour(() => log.push('calendrier'));

    const steps = Array.from({ length: 8 }, () => nav.retour());
    expect(steps).toEqual(['calendrier', 'dialogue_sortie', 'dialogue_sauvegarde', 'conflits', 'menus', 'espace_module', 'pile', 'aucun']);
    expect(log).toEqual(['calendrier', 'sauvegarde', 'conflits']);
    expect(place(nav)).toBe('accueil');
    unregister();
  });

  it('closes only the most recent calendar and leaves the screen alone', () => {
    const { nav } = setup();
    nav.ouvrirModule('module1');
    const closed: string[] = [];
    const off1 = empilerFermetureRetour(() => closed.push('premier'));
    const off2 = empilerFermetureRetour(() => closed.push('second'));
    expect(nav.retour()).toBe('calendrier');
    expect(closed).toEqual(['second']);
    expect(place(nav)).toBe('module:module1');
    off2(); // a panel closing itself after being closed must not remove another closer
    expect(nav.retour()).toBe('calendrier');
    expect(closed).toEqual(['second', 'premier']);
    off1();
  });

  it('does not offer the request to a workspace handler once the module screen is left', () => {
    const handler = vi.fn(() => true);
    const { nav } = setup();
    nav.ouvrirModule('module1');
    nav.enregistrerGestionnaireRetourEspace(handler);
    nav.ouvrirEcran('aide');
    expect(nav.retour()).toBe('pile');
    expect(handler).not.toHaveBeenCalled();
  });
});

describe('leave-form guard', () => {
  function withUnsavedForm() {
    const ctx = setup();
    ctx.nav.ouvrirModule('module1');
    ctx.nav.definirVueEspace('formulaire');
    ctx.nav.definirNonEnregistre(true);
    ctx.nav.basculerMenuModules();
    ctx.nav.ouvrirModule('module2');
    return ctx;
  }

  it('holds the navigation, closes the menus and opens the dialog', () => {
    const { nav } = withUnsavedForm();
    expect(nav.instantane.enAttente).toEqual({ kind: 'module', moduleId: 'module2' });
    expect(nav.instantane.menuModulesOuvert).toBe(false);
    expect(place(nav)).toBe('module:module1');
  });

  it('"Continuer la saisie" keeps the form', () => {
    const { nav } = withUnsavedForm();
    nav.resterSurFormulaire();
    expect(nav.instantane.enAttente).toBeNull();
    expect(nav.instantane.nonEnregistre).toBe(true);
    expect(nav.instantane.vueEspace).toBe('formulaire');
    expect(place(nav)).toBe('module:module1');
  });

  it('"Quitter sans enregistrer" forgets the changes and opens the other module', () => {
    const { nav } = withUnsavedForm();
    nav.quitterSansEnregistrer();
    expect(nav.instantane.nonEnregistre).toBe(false);
    expect(nav.instantane.vueEspace).toBe('liste');
    expect(place(nav)).toBe('module:module2');
    expect(nav.instantane.pile.at(-1)).toEqual({ ecran: 'module', moduleId: 'module1' });
  });

  it('guards screens too, but not a screen the account may not open', () => {
    const { nav } = setup({}, { ...OWNER, peutVoirAudit: false });
    nav.ouvrirModule('module1');
    nav.definirNonEnregistre(true);
    nav.ouvrirEcran('journal');
    expect(nav.instantane.enAttente).toBeNull();
    nav.ouvrirEcran('accueil');
    expect(nav.instantane.enAttente).toEqual({ kind: 'screen', screen: 'accueil', resetStack: false });
  });
});

describe('menus', () => {
  it('opening one menu closes the other', () => {
    const { nav } = setup();
    nav.basculerMenuModules();
    nav.basculerMenuPlus();
    expect([nav.instantane.menuModulesOuvert, nav.instantane.menuPlusOuvert]).toEqual([false, true]);
    nav.basculerMenuModules();
    expect([nav.instantane.menuModulesOuvert, nav.instantane.menuPlusOuvert]).toEqual([true, false]);
  });
});
