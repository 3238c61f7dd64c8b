import { describe, expect, it } from 'vitest';
import { montantEnLettres, nombreEnLettres } from './montantEnLettres';

describe('numbers in French words', () => {
  it.each([
    [0, 'zéro'],
    [1, 'un'],
    [16, 'seize'],
    [17, 'dix-sept'],
    [21, 'vingt et un'],
    [22, 'vingt-deux'],
    [70, 'soixante-dix'],
    [71, 'soixante et onze'],
    [77, 'soixante-dix-sept'],
    [80, 'quatre-vingts'],
    [81, 'quatre-vingt-un'],
    [91, 'quatre-vingt-onze'],
    [99, 'quatre-vingt-dix-neuf'],
    [100, 'cent'],
    [101, 'cent un'],
    [200, 'deux cents'],
    [280, 'deux cent quatre-vingts'],
    [1000, 'mille'],
    [1001, 'mille un'],
    [2000, 'deux mille'],
    [21000, 'vingt et un mille'],
    [80000, 'quatre-vingt mille'],
    [200000, 'deux cent mille'],
    [44500, 'quarante-quatre mille cinq cents'],
    [765000, 'sept cent soixante-cinq mille'],
    [1000000, 'un million'],
    [200000000, 'deux cents millions'],
    [80000000, 'quatre-vingts millions'],
    [1234567, 'un million deux cent trente-quatre mille cinq cent soixante-sept'],
    [3000000000, 'trois milliards'],
    [-220500, 'moins deux cent vingt mille cinq cents'],
    [2.5, 'trois'],
  ])('%d → %s', (n, mots) => {
    expect(nombreEnLettres(n)).toBe(mots);
  });

  it.each([
    [44500, 'FCFA', 'quarante-quatre mille cinq cents francs CFA'],
    [1, 'FCFA', 'un franc CFA'],
    [0, 'FCFA', 'zéro franc CFA'],
    [-1500, 'XAF', 'moins mille cinq cents francs CFA'],
    [2000000, 'FCFA', 'deux millions de francs CFA'],
    [12000, 'CDF', 'douze mille francs congolais'],
    [12000, 'USD', 'douze mille USD'],
  ])('%d %s → %s', (n, devise, texte) => {
    expect(montantEnLettres(n, devise)).toBe(texte);
  });
});
