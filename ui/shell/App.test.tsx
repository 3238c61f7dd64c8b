// @vitest-environment happy-dom
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { InvitationAffichee } from '../access/invitationAffichee';
import { servicesEquipeMagasin } from '../access/servicesEquipe';
import { MODULES } from '../catalogue';
import { ControleurPartage } from '../collab/controleurPartage';
import { HoteWifi, type PontHote } from '../collab/hoteWifi';
import { enregistrer, lireJournal, ouvrirBase, supprimerGroupe, type Base, type EntreeJournal } from '../store';
import { sourceMagasin } from '../workspace/sourceMagasin';
import { App, type EquipeApp } from './App';
import type { NombresParModule, ServicesEcrans } from './servicesEcrans';
import type { DecisionSession } from './demarrage';
import { servicesEcransMagasin } from './servicesEcransMagasin';
import { chargerTousLesEcrans } from './ecransDifferes';
import { fenetreBureau, nouvelleRacine, retirerRacine } from '../test-support/racineRendu';

class FakeServices implements ServicesEcrans {
  counts: NombresParModule = {};
  journal: EntreeJournal[] = [];
  generatedBy: string[] = [];
  async ouvrir() {}
  async compterFiches() {
    return { ...this.counts };
  }
  async genererExemples(utilisateur: string) {
    this.generatedBy.push(utilisateur);
    for (const m of MODULES) this.counts[m.id] = 3;
    return 15;
  }
  async journalRecent(limit: number) {
    return this.journal.slice(-limit).reverse();
  }
  async verifierJournal() {
    return { intact: false, total: this.journal.length, anomalieIndex: 1 };
  }
  sourceEnregistrements = {
    lireTout: async () => [],
    enregistrer: async () => {
      throw new Error('lecture seule');
    },
    supprimerGroupe: async () => 0,
  };
}

let root: HTMLElement;

// The screens fetched apart are fetched once here, so that each test sees a screen as soon as it opens.
beforeAll(() => chargerTousLesEcrans());

async function settle() {
  for (let i = 0; i < 5; i++) await act(() => new Promise((r) => setTimeout(r, 0)));
}

async function mount(services: ServicesEcrans, decideSession?: () => Promise<DecisionSession>, equipe?: EquipeApp) {
  await act(() => render(<App services={services} crochets={{ deciderSession: decideSession }} equipe={equipe} />, root));
  await settle();
}

function buttons(name: string | RegExp): HTMLButtonElement[] {
  return [...root.querySelectorAll('button')].filter((b) => {
    const label = b.getAttribute('aria-label') ?? b.textContent?.trim() ?? '';
    return typeof name === 'string' ? label === name : name.test(label);
  });
}

async function click(name: string | RegExp, index = 0) {
  const button = buttons(name)[index];
  if (!button) throw new Error('Bouton absent : ' + name);
  await act(() => button.click());
  await settle();
}

function indicator(label: string): string | undefined {
  const group = [...root.querySelectorAll('[role="group"]')].find((g) => g.textContent?.startsWith(label));
  return group?.textContent?.slice(label.length);
}

beforeEach(() => {
  fenetreBureau();
  localStorage.clear();
  root = nouvelleRacine();
});

afterEach(() => retirerRacine(root));

describe('home dashboard', () => {
  it('loads the examples once, then hides the button and counts 15', async () => {
    const services = new FakeServices();
    await mount(services);
    expect(indicator('Total enregistrements')).toBe('0');
    await click('Charger des exemples (5 modules)');
    expect(services.generatedBy).toEqual(['proprietaire']);
    expect(indicator('Total enregistrements')).toBe('15');
    expect(buttons('Charger des exemples (5 modules)')).toHaveLength(0);
  });

  it('follows every write to the store without a recount, whoever writes', async () => {
    const ouverture = ouvrirBase({ fabrique: new IDBFactory(), nom: 'essai-accueil' });
    const base: Base = await ouverture;
    try {
      await mount(servicesEcransMagasin(() => ouverture));
      expect(indicator('Total enregistrements')).toBe('0');
      // what a collaborator's change or an import does: the store written directly
      await act(async () => {
        await enregistrer(base, MODULES[0].table, { id: 'a' }, 'collab_wifi');
        await enregistrer(base, MODULES[1].table, { id: 'b' }, 'collab_wifi');
        await enregistrer(base, MODULES[1].table, { id: 'c' }, 'patron', true);
      });
      await settle();
      expect(indicator('Total enregistrements')).toBe('2');
      await act(async () => void (await supprimerGroupe(base, MODULES[0].table, ['a'], 'patron')));
      await settle();
      expect(indicator('Total enregistrements')).toBe('1');
    } finally {
      base.close();
    }
  });

  it('a reader sees neither the examples button nor the journal', async () => {
    const lecteur = { id: 'u2', identifiant: 'awa', nom_complet: 'Awa Mbemba', role: 'lecteur' };
    await mount(new FakeServices(), async () => ({ etat: 'deverrouille', compte: lecteur }));
    expect(root.textContent).toContain('Awa Mbemba');
    expect(root.textContent).toContain('(Lecteur)');
    expect(buttons('Charger des exemples (5 modules)')).toHaveLength(0);
    expect(buttons('Audit')).toHaveLength(0);
    expect(buttons('Paramètres')).toHaveLength(0);
  });
});

describe('frame', () => {
  it('goes back across modules and home through the header of a tablet', async () => {
    (window as unknown as { happyDOM: { setViewport(v: object): void } }).happyDOM.setViewport({ width: 800, height: 1000 });
    await mount(new FakeServices());
    expect(buttons('Retour')).toHaveLength(0); // no back button at home
    await click(MODULES[0].nomCourt);
    await click(MODULES[1].nomCourt);
    expect(root.querySelector('h2')?.textContent).toBe(MODULES[1].nom);
    await click('Retour');
    expect(root.querySelector('h2')?.textContent).toBe(MODULES[0].nom);
    await click('Retour');
    expect(root.querySelector('h2')?.textContent).toContain('Tableau de bord');
  });

  it('switches the theme and keeps it for the device', async () => {
    await mount(new FakeServices());
    await click('Changer de thème');
    expect(document.documentElement.dataset.theme).toBe('sombre');
    expect(localStorage.getItem('velkor-theme')).toBe('sombre');
  });
});

describe('journal screen', () => {
  it('lists the newest entries first and reports the verification', async () => {
    const services = new FakeServices();
    services.journal = ['CREATION', 'MODIFICATION'].map((action, i) => ({
      id: 'id' + i,
      horodatage: `2025-03-01T08:15:4${i}.123Z`,
      utilisateur: 'proprietaire',
      action,
      cible: 'commandes_ferronnerie:x',
      details: 'version=' + (i + 1),
      hash_precedent: '0'.repeat(64),
      hash_courant: String(i).repeat(64),
    }));
    await mount(services);
    await click('Audit');
    const rows = [...root.querySelectorAll('tbody tr')].map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent));
    expect(rows).toEqual([
      ['2025-03-01 08:15:41', 'proprietaire', 'MODIFICATION', 'commandes_ferronnerie:x', '111111111111'],
      ['2025-03-01 08:15:40', 'proprietaire', 'CREATION', 'commandes_ferronnerie:x', '000000000000'],
    ]);
    await click("Vérifier l'intégrité SHA-256");
    expect(root.querySelector('[role="status"]')?.textContent).toBe("Anomalie détectée à l'index 1.");
  });
});

describe('team screen and Wi-Fi sharing', () => {
  const proprietaire = { id: 'u1', identifiant: 'Atelier', nom_complet: 'Jean Mfilou', role: 'proprietaire' };

  async function partage() {
    const base = await ouvrirBase({ fabrique: new IDBFactory() });
    const tirages: unknown[][] = [];
    // A sharing server that runs and hands over what `tirages` holds.
    const pont: PontHote = {
      present: () => true,
      async invoquer<T>(commande: string) {
        if (commande === 'etat_serveur_wifi')
          return JSON.stringify({ actif: true, url_base: 'http://192.168.1.20:47820', sessions: [] }) as T;
        if (commande === 'tirer_mutations_wifi') return JSON.stringify({ mutations: tirages.shift() ?? [] }) as T;
        return JSON.stringify({ ok: true, revision: 2 }) as T;
      },
    };
    const controleur = new ControleurPartage({ base: async () => base, hote: new HoteWifi(pont), planificateur: () => () => undefined });
    const services = new FakeServices();
    services.sourceEnregistrements = sourceMagasin(async () => base) as FakeServices['sourceEnregistrements'];
    const equipe: EquipeApp = {
      services: servicesEquipeMagasin(async () => base),
      controleur,
      invitationAffichee: new InvitationAffichee(),
    };
    return { services, equipe, controleur, tirages, base };
  }

  it('offers the team screen to the owner only, with the sharing card first', async () => {
    const { services, equipe } = await partage();
    await mount(services, async () => ({ etat: 'deverrouille', compte: { ...proprietaire, role: 'gestionnaire' } }), equipe);
    expect(buttons('Équipe')).toHaveLength(0);
    render(null, root);
    await mount(services, async () => ({ etat: 'deverrouille', compte: proprietaire }), equipe);
    await click('Équipe');
    expect(root.querySelector('h2')?.textContent).toBe('Équipe & Wi-Fi local');
    expect(root.querySelector('h3')?.textContent).toBe('Partage Wi-Fi local multi-appareils');
    expect(root.textContent).toContain('Actif · http://192.168.1.20:47820');
  });

  it("a collaborator's change reaches the open module list, in the collaborator's name", async () => {
    const { services, equipe, controleur, tirages, base } = await partage();
    await mount(services, async () => ({ etat: 'deverrouille', compte: proprietaire }), equipe);
    await click(MODULES[0].nom);
    expect(root.querySelector('.velkor-espace-entete p')?.textContent).toBe('0 élément');
    tirages.push([
      {
        op_uuid: 'op-1',
        type: 'upsert',
        table: MODULES[0].table,
        utilisateur: 'aide1',
        record: {
          id: 'cmd-1',
          op_uuid: 'op-1',
          version_enregistrement: 1,
          est_exemple: false,
          est_formation: false,
          nom_client: 'Mme Okemba',
        },
      },
    ]);
    await act(() => controleur.cycle());
    await settle();
    expect(root.querySelector('.velkor-espace-entete p')?.textContent).toBe('1 élément');
    expect(root.querySelector('tbody')?.textContent).toContain('Mme Okemba');
    expect((await lireJournal(base)).map((e) => [e.utilisateur, e.action, e.cible])).toEqual([
      ['aide1', 'CREATION', `${MODULES[0].table}:cmd-1`],
    ]);
  });
});
