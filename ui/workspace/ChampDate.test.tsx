// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { presentationChamp, moduleParId, type DefinitionModule } from '../catalogue';
import { fermerDerniereFermetureRetour } from '../commun/registreRetour';
import { ChampDate } from './ChampDate';
import { grilleDuMois, reculerDixAns, avancerDixAns, segmentSousCurseur } from './calendrier';
import { bouton, choisir, cliquer } from './outilsEssai';

const champ = (moduleParId('module1') as DefinitionModule).champs.find((c) => c.cle === 'date_commande')!;

let racine: HTMLElement;
let valeur = '';
async function monterChamp(initiale: string) {
  valeur = initiale;
  racine = document.createElement('div');
  document.body.appendChild(racine);
  const dessiner = () =>
    render(
      <ChampDate
        id="d"
        champ={champ}
        presentation={presentationChamp(champ)}
        valeur={valeur}
        erreurFormulaire={undefined}
        onChange={(v) => {
          valeur = v;
          dessiner();
        }}
      />,
      racine,
    );
  await act(dessiner);
}
const panneau = () => racine.querySelector('[role="dialog"][aria-label="Calendrier"]');
const ouvrirPanneau = () => cliquer(bouton(racine, /^Choisir dans le calendrier/));

afterEach(() => {
  if (!racine) return;
  render(null, racine);
  racine.remove();
});

describe('calendar rules', () => {
  it('starts weeks on Monday', () => {
    // 1 February 2026 is a Sunday, 1 June 2026 a Monday.
    expect(grilleDuMois(2026, 1).slice(0, 7)).toEqual([null, null, null, null, null, null, 1]);
    expect(grilleDuMois(2026, 5)[0]).toBe(1);
    expect(grilleDuMois(2024, 1).filter((j) => j !== null)).toHaveLength(29);
  });

  it('jumps ten years within 1920–2050 and selects the segment under the caret', () => {
    expect([reculerDixAns(1925), reculerDixAns(2000), avancerDixAns(2045), avancerDixAns(2030)]).toEqual([1920, 1990, 2050, 2040]);
    expect([0, 2, 3, 5, 6, 10].map(segmentSousCurseur)).toEqual([
      [0, 2],
      [0, 2],
      [3, 5],
      [3, 5],
      [6, 10],
      [6, 10],
    ]);
  });
});

describe('calendar panel', () => {
  it("opens on the field's month, marks its day and sets the chosen day", async () => {
    await monterChamp('15/03/2024');
    await ouvrirPanneau();
    const p = panneau()!;
    expect([...p.querySelectorAll('.velkor-calendrier-tete')].map((e) => e.textContent)).toEqual([
      'Lu',
      'Ma',
      'Me',
      'Je',
      'Ve',
      'Sa',
      'Di',
    ]);
    expect((p.querySelector('select[aria-label="Mois"]') as HTMLSelectElement).value).toBe('2');
    expect((p.querySelector('select[aria-label="Année"]') as HTMLSelectElement).value).toBe('2024');
    expect(p.querySelector('.velkor-actif')?.textContent).toBe('15');
    await choisir(p.querySelector('select[aria-label="Mois"]'), '1');
    await cliquer(bouton(panneau()!, '-10a'));
    expect((panneau()!.querySelector('select[aria-label="Année"]') as HTMLSelectElement).value).toBe('2014');
    await cliquer(bouton(panneau()!, '28'));
    expect(valeur).toBe('28/02/2014');
    expect(panneau()).toBeNull();
  });

  it('a day of a short month gives an existing date, Aujourd’hui gives today', async () => {
    await monterChamp('');
    await ouvrirPanneau();
    await choisir(panneau()!.querySelector('select[aria-label="Année"]'), '2023');
    await choisir(panneau()!.querySelector('select[aria-label="Mois"]'), '1');
    expect(bouton(panneau()!, '29')).toBeNull(); // February 2023 has 28 days
    await cliquer(bouton(panneau()!, '28'));
    expect(valeur).toBe('28/02/2023');
    await ouvrirPanneau();
    await cliquer(bouton(panneau()!, "Aujourd'hui"));
    expect(valeur).toBe(new Date().toLocaleDateString('fr-FR', { day: '2-digit', month: '2-digit', year: 'numeric' }));
  });

  it('closes on Escape, on a press outside the field and on the back request', async () => {
    await monterChamp('01/01/2026');
    await ouvrirPanneau();
    await act(() => {
      document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
    });
    expect(panneau()).toBeNull();
    await ouvrirPanneau();
    await act(() => {
      document.body.dispatchEvent(new Event('pointerdown', { bubbles: true }));
    });
    expect(panneau()).toBeNull();
    await ouvrirPanneau();
    await act(() => {
      expect(fermerDerniereFermetureRetour()).toBe(true);
    });
    expect(panneau()).toBeNull();
    // Closed panels leave nothing registered behind.
    expect(fermerDerniereFermetureRetour()).toBe(false);
    expect(valeur).toBe('01/01/2026');
  });
});
