import { describe, expect, it } from 'vitest';
import { MODULES, texteArgent, libellePrendDevise, afficheEnMontant, afficheEnMontantSurTelephone } from './index';

const NB = '\u00A0';

describe('money text', () => {
  it.each([
    [380000, 'FCFA', `380${NB}000 FCFA`],
    [0, 'FCFA', '0 FCFA'],
    [-0.4, 'FCFA', '0 FCFA'],
    [2.5, 'FCFA', '3 FCFA'],
    [-2.5, 'FCFA', '-2 FCFA'],
    [-1234567.6, 'FCFA', `-1${NB}234${NB}568 FCFA`],
    [999, 'CDF', '999 CDF'],
    [1000, 'CDF', `1${NB}000 CDF`],
    ['265000', 'FCFA', `265${NB}000 FCFA`],
    ['', 'FCFA', '0 FCFA'],
    ['abc', 'FCFA', '0 FCFA'],
    [null, 'FCFA', '0 FCFA'],
    [undefined, 'FCFA', '0 FCFA'],
    [Number.NaN, 'FCFA', '0 FCFA'],
    [1e21, 'FCFA', `1${NB}000${NB}000${NB}000${NB}000${NB}000${NB}000${NB}000 FCFA`],
  ])('%j in %s gives %j', (value, devise, expected) => {
    expect(texteArgent(value, devise)).toBe(expected);
  });

  it('uses FCFA by default and when the currency setting is blank', () => {
    expect(texteArgent(1500)).toBe(`1${NB}500 FCFA`);
    expect(texteArgent(1500, '  ')).toBe(`1${NB}500 FCFA`);
  });
});

describe('fields counted as amounts', () => {
  const all = MODULES.flatMap((m) => m.champs);
  const field = (cle: string) => all.find((f) => f.cle === cle)!;

  it.each([
    ['montant_total', true, true, true],
    ['reste_a_payer', true, false, true],
    ['marge_unitaire', false, false, false],
    ['valeur_stock', true, false, false],
    ['prix_unitaire', true, true, true],
    ['quantite', false, false, false],
  ])('%s: desktop %s, phone %s, label %s', (cle, desktop, phone, label) => {
    expect([afficheEnMontant(field(cle)), afficheEnMontantSurTelephone(field(cle)), libellePrendDevise(field(cle))]).toEqual([
      desktop,
      phone,
      label,
    ]);
  });

  it('reads calculated fields by key words and currency labels', () => {
    expect(libellePrendDevise({ cle: 'marge', libelle: 'Marge (XAF)', type: 'calcule' })).toBe(true);
    expect(libellePrendDevise({ cle: 'moyenne_prix', libelle: 'Moyenne', type: 'calcule' })).toBe(false);
    expect(afficheEnMontantSurTelephone({ cle: 'Total_PCT', libelle: 'x', type: 'calcule' })).toBe(false);
    expect(afficheEnMontantSurTelephone({ cle: 'PART_atelier', libelle: 'x', type: 'calcule' })).toBe(true);
    expect(afficheEnMontant({ cle: 'recette_jour', libelle: 'x', type: 'calcule' })).toBe(true);
    expect(afficheEnMontant({ cle: 'montant', libelle: 'x', type: 'texte' })).toBe(false);
  });
});
