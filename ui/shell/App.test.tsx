// @vitest-environment happy-dom
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { MODULES } from '../catalogue';
import { App } from './App';
import { enregistrer, ouvrir_base, supprimer_groupe, type Base } from '../store';
import type { JournalEntry, ModuleCounts, ShellServices } from './services';
import { storeServices } from './store_services';
import type { SessionDecision } from './startup';

class FakeServices implements ShellServices {
  counts: ModuleCounts = {};
  journal: JournalEntry[] = [];
  generatedBy: string[] = [];
  async open() {}
  async countRecords() {
    return { ...this.counts };
  }
  async generateExamples(utilisateur: string) {
    this.generatedBy.push(utilisateur);
    for (const m of MODULES) this.counts[m.id] = 3;
    return 15;
  }
  async recentJournal(limit: number) {
    return this.journal.slice(-limit).reverse();
  }
  async verifyJournal() {
    return { intact: false, total: this.journal.length, anomalieIndex: 1 };
  }
  recordSource = {
    lireTout: async () => [],
    enregistrer: async () => {
      throw new Error('lecture seule');
    },
    supprimerGroupe: async () => 0,
  };
}

let root: HTMLElement;

async function settle() {
  for (let i = 0; i < 5; i++) await act(() => new Promise((r) => setTimeout(r, 0)));
}

async function mount(services: ShellServices, decideSession?: () => Promise<SessionDecision>) {
  await act(() => render(<App services={services} hooks={{ decideSession }} />, root));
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
  (window as unknown as { happyDOM: { setViewport(v: object): void } }).happyDOM.setViewport({ width: 1280, height: 800 });
  localStorage.clear();
  root = document.createElement('div');
  document.body.append(root);
});

afterEach(() => {
  render(null, root);
  root.remove();
});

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
    const ouverture = ouvrir_base({ fabrique: new IDBFactory(), nom: 'essai-accueil' });
    const base: Base = await ouverture;
    try {
      await mount(storeServices(() => ouverture));
      expect(indicator('Total enregistrements')).toBe('0');
      // what a collaborator's change or an import does: the store written directly
      await act(async () => {
        await enregistrer(base, MODULES[0].table, { id: 'a' }, 'collab_wifi');
        await enregistrer(base, MODULES[1].table, { id: 'b' }, 'collab_wifi');
        await enregistrer(base, MODULES[1].table, { id: 'c' }, 'patron', true);
      });
      await settle();
      expect(indicator('Total enregistrements')).toBe('2');
      await act(async () => void (await supprimer_groupe(base, MODULES[0].table, ['a'], 'patron')));
      await settle();
      expect(indicator('Total enregistrements')).toBe('1');
    } finally {
      base.close();
    }
  });

  it('a reader sees neither the examples button nor the journal', async () => {
    const lecteur = { id: 'u2', identifiant: 'awa', nom_complet: 'Awa Mbemba', role: 'lecteur' };
    await mount(new FakeServices(), async () => ({ kind: 'deverrouille', account: lecteur }));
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
    const rows = [...root.querySelectorAll('tbody tr')].map((tr) =>
      [...tr.querySelectorAll('td')].map((td) => td.textContent),
    );
    expect(rows).toEqual([
      ['2025-03-01 08:15:41', 'proprietaire', 'MODIFICATION', 'commandes_ferronnerie:x', '111111111111'],
      ['2025-03-01 08:15:40', 'proprietaire', 'CREATION', 'commandes_ferronnerie:x', '000000000000'],
    ]);
    await click("Vérifier l'intégrité SHA-256");
    expect(root.querySelector('[role="status"]')?.textContent).toBe("Anomalie détectée à l'index 1.");
  });
});
