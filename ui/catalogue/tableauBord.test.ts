import { describe, expect, it } from 'vitest';
import { champParCle, moduleParId, PANNEAUX_TABLEAU_BORD, type PanneauTableauBord, type TypeChamp } from './index';

/** The fields each kind of panel reads, with the type the panel's arithmetic needs. */
function champsLus(p: PanneauTableauBord): [string, TypeChamp][] {
  switch (p.genre) {
    case 'flux_mensuel':
      return [
        [p.champDate, 'date'],
        [p.champEntree, 'montant'],
        [p.champSortie, 'montant'],
      ];
    case 'alertes_seuil':
      return [
        [p.champQuantite, 'entier'],
        [p.champSeuil, 'entier'],
      ];
    case 'statuts':
      return [];
  }
}

describe('home screen panels declared in the catalogue', () => {
  it('name the cash book, the orders and the stock, one panel per module', () => {
    expect(PANNEAUX_TABLEAU_BORD.map((p) => [p.genre, p.module])).toEqual([
      ['flux_mensuel', 'module5'],
      ['statuts', 'module1'],
      ['alertes_seuil', 'module3'],
    ]);
  });

  it.each(PANNEAUX_TABLEAU_BORD.map((p) => [p.genre, p] as const))('%s reads fields its module has, of the right type', (_genre, p) => {
    const module = moduleParId(p.module);
    expect(module, p.module).toBeDefined();
    for (const [cle, type] of champsLus(p)) expect(champParCle(module!, cle)?.type, cle).toBe(type);
    if (p.genre === 'statuts') {
      const indicateur = module!.indicateurs.find((i) => i.libelle === p.indicateurTotal);
      expect(indicateur?.estMontant, p.indicateurTotal).toBe(true);
    }
  });
});
