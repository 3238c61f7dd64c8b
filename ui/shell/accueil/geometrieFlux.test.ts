import { describe, expect, it } from 'vitest';
import type { MoisFlux } from './chiffresTableauBord';
import { echelleRonde, geometrieFlux, HAUTEUR_TRACE_PX, LARGEUR_CARACTERE_PX, MARGE_HAUT_PX, pasLibelles } from './geometrieFlux';

const douzeMois = (valeurs: [number, number][]): MoisFlux[] =>
  valeurs.map(([entrees, sorties], i) => ({ annee: 2026, mois: i + 1, entrees, sorties }));

describe('cash book chart geometry', () => {
  it.each([
    [0, 0],
    [7, 10],
    [100, 100],
    [101, 200],
    [220500, 250000],
    [265000, 500000],
    [1_250_001, 2_000_000],
    [2_000_001, 2_500_000],
    [6_000_000, 10_000_000],
  ])('the scale over a largest value of %d is %d', (max, echelle) => {
    expect(echelleRonde(max)).toBe(echelle);
  });

  it.each([
    [50, 30, 1],
    [20, 30, 2],
    [12, 30, 3],
    [5, 30, 12],
  ])('cells of %d px with labels of %d px: one label every %d months', (largeurCase, largeurLibelle, pas) => {
    expect(pasLibelles(largeurCase, largeurLibelle)).toBe(pas);
  });

  const valeurs = douzeMois([
    [0, 0],
    [10, 0],
    [0, 0],
    [5000, 2000],
    [0, 0],
    [0, 0],
    [0, 0],
    [0, 0],
    [0, 0],
    [0, 0],
    [265000, 220500],
    [1, 0],
  ]);

  it.each([240, 296, 360, 500, 700, 1100])('at %d px: inside the width, labels apart, the current month labelled', (largeur) => {
    const g = geometrieFlux(valeurs, largeur);
    const libelles = g.cases.filter((c) => c.libelle !== null);
    expect(g.cases.at(-1)!.libelle).toBe('déc.');
    for (let i = 1; i < libelles.length; i++) {
      const a = libelles[i - 1];
      const b = libelles[i];
      const demi = (l: string) => (l.length * LARGEUR_CARACTERE_PX) / 2;
      expect(b.centre - demi(b.libelle!), `${a.libelle} / ${b.libelle}`).toBeGreaterThan(a.centre + demi(a.libelle!));
    }
    for (const c of g.cases) {
      for (const barre of [c.entree, c.sortie]) {
        expect(barre.x).toBeGreaterThanOrEqual(g.gauche);
        expect(barre.x + barre.largeur).toBeLessThanOrEqual(largeur);
      }
    }
  });

  it('bars are proportional to the scale, a tiny amount still shows, an empty month shows nothing', () => {
    const g = geometrieFlux(valeurs, 600);
    const bas = MARGE_HAUT_PX + HAUTEUR_TRACE_PX;
    expect(g.graduations.map((t) => t.texte)).toEqual(['0', '250\u00a0000', '500\u00a0000']);
    expect(g.cases[10].entree.hauteur).toBeCloseTo((265000 / 500000) * HAUTEUR_TRACE_PX, 5);
    expect(g.cases[10].entree.y + g.cases[10].entree.hauteur).toBeCloseTo(bas, 5);
    expect(g.cases[11].entree.hauteur).toBe(1);
    expect(g.cases[11].sortie.hauteur).toBe(0);
    expect(g.cases[0].entree.hauteur).toBe(0);
  });

  it('without any money the chart keeps one grid line at 0', () => {
    const g = geometrieFlux(douzeMois(Array.from({ length: 12 }, () => [0, 0] as [number, number])), 400);
    expect(g.graduations.map((t) => t.texte)).toEqual(['0']);
    expect(g.cases.every((c) => c.entree.hauteur === 0 && c.sortie.hauteur === 0)).toBe(true);
  });
});
