// @vitest-environment happy-dom
// What a keystroke in the search redraws: the list and its counters, never the rest of the
// workspace (header, tools, dialogs), and the indicator cards only when the shown records change.
// Each watched component is wrapped by a counter of its drawings.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { FunctionComponent } from 'preact';
import { moduleParId, type DefinitionModule } from '../catalogue';
import { oublierEtatsListe } from './memoireEtatListe';
import { oublierListes } from './memoireListes';
import { bouton, monter, SourceMemoire, taper, type Montage } from './outilsEssai';

const dessins = vi.hoisted(() => new Map<string, number>());

function compte<P>(nom: string, composant: FunctionComponent<P>): FunctionComponent<P> {
  // Called as a plain function: its hooks are the wrapper's, so its own redraws are counted too.
  return (props: P) => {
    dessins.set(nom, (dessins.get(nom) ?? 0) + 1);
    return (composant as (p: P) => ReturnType<FunctionComponent<P>>)(props);
  };
}

vi.mock('./EnteteEspace', async (original) => {
  const m = await original<typeof import('./EnteteEspace')>();
  return { ...m, EnteteEspace: compte('EnteteEspace', m.EnteteEspace) };
});
vi.mock('./DialoguesEspace', async (original) => {
  const m = await original<typeof import('./DialoguesEspace')>();
  return { ...m, DialoguesEspace: compte('DialoguesEspace', m.DialoguesEspace) };
});
vi.mock('./OutilsEspace', async (original) => {
  const m = await original<typeof import('./OutilsEspace')>();
  return { ...m, OutilsEspace: compte('OutilsEspace', m.OutilsEspace) };
});
vi.mock('./TableComplete', async (original) => {
  const m = await original<typeof import('./TableComplete')>();
  return { ...m, TableComplete: compte('TableComplete', m.TableComplete) };
});
// The cards are memoised: what is counted is the drawing behind the memo.
vi.mock('./memoise', async (original) => {
  const m = await original<typeof import('./memoise')>();
  return { memoise: <P extends object>(c: FunctionComponent<P>) => m.memoise(compte(c.name, c)) };
});

const m1 = moduleParId('module1') as DefinitionModule;
let montage: Montage | null = null;

beforeEach(() => {
  oublierEtatsListe();
  oublierListes();
  localStorage.clear();
});
afterEach(() => {
  montage?.demonter();
  montage = null;
});

describe('a keystroke in the search', () => {
  it('redraws the list and its counters only', async () => {
    const source = new SourceMemoire();
    source.ajouterExemples(m1);
    const m = (montage = await monter(m1, { source }));
    const champ = m.racine.querySelector('input[type="search"]');
    const decompte = () => m.racine.querySelector('.velkor-espace-entete p')?.textContent;
    const indicateurs = () => [...m.racine.querySelectorAll('.velkor-indicateur-valeur')].map((e) => e.textContent);
    const depuis = (ecrire: () => Promise<void>) => async () => {
      dessins.clear();
      await ecrire();
      return Object.fromEntries(
        ['EnteteEspace', 'DialoguesEspace', 'OutilsEspace', 'TableComplete', 'CartesIndicateurs'].map((n) => [n, dessins.get(n) ?? 0]),
      );
    };
    expect(decompte()).toBe('3 éléments (exemples)');
    const tousLesIndicateurs = indicateurs();

    // Narrowing to one record: the table, the count and the cards follow; nothing else is drawn.
    const rendus = await depuis(() => taper(champ, '003'))();
    expect(decompte()).toBe('1 élément (exemples)');
    expect(indicateurs()).not.toEqual(tousLesIndicateurs);
    expect(rendus).toMatchObject({ EnteteEspace: 0, DialoguesEspace: 0, OutilsEspace: 0 });
    expect(rendus.TableComplete).toBeGreaterThan(0);
    expect(rendus.CartesIndicateurs).toBeGreaterThan(0);

    // A space keeps the same records: the cards are not drawn again either.
    const espace = await depuis(() => taper(champ, ' '))();
    expect(decompte()).toBe('1 élément (exemples)');
    expect(espace).toMatchObject({ EnteteEspace: 0, DialoguesEspace: 0, OutilsEspace: 0, CartesIndicateurs: 0 });

    // An empty list: the tools redraw, to disable the export, and still the header does not.
    const vide = await depuis(() => taper(champ, 'zz'))();
    expect(decompte()).toBe('0 élément');
    expect(bouton(m.racine, 'CSV')?.disabled).toBe(true);
    expect(vide.OutilsEspace).toBeGreaterThan(0);
    expect(vide).toMatchObject({ EnteteEspace: 0, DialoguesEspace: 0 });
  });
});
