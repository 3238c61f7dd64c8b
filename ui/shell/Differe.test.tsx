// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { codeDiffere } from './codeDiffere';
import { Differe, TEXTE_CHARGEMENT_ECRAN } from './Differe';

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  render(null, root);
  root.remove();
});

const settle = async () => {
  for (let i = 0; i < 3; i++) await act(() => new Promise((r) => setTimeout(r, 0)));
};

/** A chunk whose fetches fail as many times as asked, then succeed. */
function morceau(echecs: number) {
  const appels = { n: 0 };
  const code = codeDiffere(async () => {
    appels.n++;
    if (appels.n <= echecs) throw new Error('Importing a module script failed.');
    return { Ecran: ({ titre }: { titre: string }) => <h2>{titre}</h2> };
  });
  return { code, appels };
}

describe('a screen fetched apart', () => {
  it('shows the loading line, then the screen, fetching its code once for every place that shows it', async () => {
    const { code, appels } = morceau(0);
    await act(() =>
      render(
        <>
          <Differe code={code} nom="l'aide" rendu={(m) => <m.Ecran titre="Aide" />} />
          <Differe code={code} nom="l'aide" attente={null} rendu={() => <p>Avis</p>} />
        </>,
        root,
      ),
    );
    expect(root.textContent).toBe(TEXTE_CHARGEMENT_ECRAN);
    await settle();
    expect(root.querySelector('h2')?.textContent).toBe('Aide');
    expect(root.textContent).toContain('Avis');
    expect(appels.n).toBe(1);
  });

  it('draws at once, with no loading line, once its code is there', async () => {
    const { code } = morceau(0);
    await code.charger();
    await act(() => render(<Differe code={code} nom="l'aide" rendu={(m) => <m.Ecran titre="Aide" />} />, root));
    expect(root.querySelector('h2')?.textContent).toBe('Aide');
  });

  it('says in French why a failed fetch left the screen empty, and fetches again on "Réessayer"', async () => {
    const { code, appels } = morceau(1);
    await act(() => render(<Differe code={code} nom="l'aide" rendu={(m) => <m.Ecran titre="Aide" />} />, root));
    await settle();
    const alerte = root.querySelector('[role="alert"]');
    expect(alerte?.textContent).toContain("Impossible d'ouvrir l'aide");
    expect(alerte?.textContent).toContain('Importing a module script failed.');
    expect(root.querySelector('h2')).toBeNull();
    await act(() => root.querySelector<HTMLButtonElement>('button')!.click());
    await settle();
    expect(appels.n).toBe(2);
    expect(root.querySelector('[role="alert"]')).toBeNull();
    expect(root.querySelector('h2')?.textContent).toBe('Aide');
  });
});
