// @vitest-environment happy-dom
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { moduleParId } from '../../catalogue';
import { enregistrer, ouvrirBase, type Base } from '../../store';
import { App } from '../App';
import { servicesEcransMagasin } from '../servicesEcransMagasin';
import { chargerPanneaux } from './chargementPanneaux';
import { fenetreBureau, nouvelleRacine, retirerRacine } from '../../test-support/racineRendu';

const caisse = moduleParId('module5')!;
const commandes = moduleParId('module1')!;
const stocks = moduleParId('module3')!;

let root: HTMLElement;

beforeEach(() => {
  fenetreBureau();
  localStorage.clear();
  root = nouvelleRacine();
});

afterEach(() => retirerRacine(root));

const lisible = (t: string | null | undefined) => (t ?? '').replace(/[\u00a0\u202f]/g, ' ');

function panneau(titre: string): Element | undefined {
  return [...root.querySelectorAll('section[aria-labelledby]')].find((s) => s.querySelector('h4')?.textContent === titre);
}

/** Waits (page events included) until `condition` holds; fails with what was last seen. */
async function attendre(condition: () => boolean, quoi: () => string) {
  for (let essai = 0; essai < 100; essai++) {
    if (condition()) return;
    await act(() => new Promise((r) => setTimeout(r, 20)));
  }
  expect(quoi()).toBe('(condition remplie)');
}

const solde = () => lisible(panneau(caisse.nomCourt)?.querySelector('.velkor-tb-solde-valeur')?.textContent);

/** A connection whose reads of module stores are counted (writes go through as they are). */
function lecturesComptees(base: Base): { base: Base; lectures: () => number } {
  let lectures = 0;
  const tables = new Set([caisse.table, commandes.table, stocks.table]);
  const compteuse = new Proxy(base, {
    get(cible, nom) {
      if (nom === 'transaction') {
        return (stores: string | string[], mode?: IDBTransactionMode) => {
          const liste = Array.isArray(stores) ? stores : [stores];
          if (mode !== 'readwrite' && liste.some((s) => tables.has(s))) lectures++;
          return cible.transaction(stores as string[], mode);
        };
      }
      const valeur = Reflect.get(cible, nom, cible);
      return typeof valeur === 'function' ? valeur.bind(cible) : valeur;
    },
  });
  return { base: compteuse, lectures: () => lectures };
}

describe('home screen activity panels on the record store', () => {
  it("appear with their module, follow every write from the counts' own copy, and leave training records out", async () => {
    const base = await ouvrirBase({ fabrique: new IDBFactory(), nom: 'essai-tableau-bord' });
    const { base: comptee, lectures } = lecturesComptees(base);
    const maintenant = new Date();
    const jj = (d: Date) => `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;
    try {
      await act(() => render(<App services={servicesEcransMagasin(async () => comptee)} />, root));
      await attendre(
        () => root.querySelector('h2') !== null,
        () => root.textContent ?? '',
      );
      // Nothing recorded: no panel.
      await act(() => new Promise((r) => setTimeout(r, 300)));
      expect(root.querySelector('.velkor-tableau-bord')).toBeNull();
      const lecturesDemarrage = lectures();
      expect(lecturesDemarrage, 'the start-up reads the module stores once').toBeGreaterThan(0);

      // A training record alone shows nothing either.
      await act(
        async () =>
          void (await enregistrer(
            base,
            caisse.table,
            { date_operation: jj(maintenant), montant_entree: 900, montant_sortie: 0 },
            'patron',
            true,
          )),
      );
      await act(() => new Promise((r) => setTimeout(r, 300)));
      expect(panneau(caisse.nomCourt)).toBeUndefined();

      await act(
        async () =>
          void (await enregistrer(
            base,
            caisse.table,
            { id: 'c1', date_operation: jj(maintenant), montant_entree: 265000, montant_sortie: 0 },
            'patron',
          )),
      );
      await attendre(() => solde() === '265 000 FCFA', solde);
      expect(panneau(commandes.nomCourt)).toBeUndefined();
      expect(panneau(stocks.nomCourt)).toBeUndefined();

      // A later save of another module and a change of the same record: each reaches its panel.
      await act(async () => {
        await enregistrer(
          base,
          caisse.table,
          { id: 'c1', date_operation: jj(maintenant), montant_entree: 265000, montant_sortie: 300000 },
          'collab_wifi',
        );
        await enregistrer(
          base,
          stocks.table,
          { id: 's1', designation: 'Disques à meuler 230 mm', stock_actuel: 2, seuil_alerte: 10 },
          'patron',
        );
      });
      await attendre(() => solde() === '-35 000 FCFA', solde);
      expect(lisible(panneau(caisse.nomCourt)?.querySelector('.velkor-tb-solde-mots')?.textContent)).toBe(
        'Déficit de trente-cinq mille francs CFA',
      );
      await attendre(
        () => panneau(stocks.nomCourt)?.querySelector('.velkor-tb-alerte-nom')?.textContent === 'Disques à meuler 230 mm',
        () => panneau(stocks.nomCourt)?.textContent ?? '(pas de panneau)',
      );

      // Every figure came from the copy read at start-up.
      expect(lectures()).toBe(lecturesDemarrage);
    } finally {
      base.close();
    }
  });

  it('at start-up are drawn in the same commit as the counts, from the records read for them', async () => {
    const base = await ouvrirBase({ fabrique: new IDBFactory(), nom: 'essai-tableau-bord-demarrage' });
    const { base: comptee, lectures } = lecturesComptees(base);
    const maintenant = new Date();
    const jj = `${String(maintenant.getDate()).padStart(2, '0')}/${String(maintenant.getMonth() + 1).padStart(2, '0')}/${maintenant.getFullYear()}`;
    await enregistrer(base, caisse.table, { id: 'c1', date_operation: jj, montant_entree: 265000, montant_sortie: 0 }, 'patron');
    await enregistrer(
      base,
      stocks.table,
      { id: 's1', designation: 'Disques à meuler 230 mm', stock_actuel: 2, seuil_alerte: 10 },
      'patron',
    );
    // The code is there, as it is in the window long before thousands of records are read.
    await chargerPanneaux();
    const vus: string[] = [];
    const total = () =>
      [...root.querySelectorAll('.velkor-carte')].find((c) => c.textContent?.startsWith('Total enregistrements'))?.textContent;
    const observateur = new MutationObserver(() => {
      if (vus.length === 0 && total() === 'Total enregistrements2') vus.push(solde() || '(pas de panneau)');
    });
    observateur.observe(root, { childList: true, subtree: true, characterData: true });
    try {
      await act(() => render(<App services={servicesEcransMagasin(async () => comptee)} />, root));
      await attendre(
        () => vus.length > 0,
        () => root.textContent ?? '',
      );
      expect(vus).toEqual(['265 000 FCFA']);
      const lecturesDemarrage = lectures();

      // The figures given at start-up are not kept past a write.
      await act(
        async () =>
          void (await enregistrer(
            base,
            caisse.table,
            { id: 'c1', date_operation: jj, montant_entree: 265000, montant_sortie: 15000 },
            'patron',
          )),
      );
      await attendre(() => solde() === '250 000 FCFA', solde);
      expect(lectures()).toBe(lecturesDemarrage);
    } finally {
      observateur.disconnect();
      base.close();
    }
  });
});
