import { describe, expect, it } from 'vitest';
import { texteSaisieGroupee, valeurNumerique, lireSaisieNumerique } from './index';

const NNB = '\u202F';

describe('numeric value of a stored value', () => {
  it.each([
    [12, 12],
    ['12', 12],
    [' 7 ', 7],
    ['', 0],
    [undefined, 0],
    [null, 0],
    ['12,5', 0],
    ['abc', 0],
    [Number.POSITIVE_INFINITY, 0],
    [-3.5, -3.5],
  ])('%j counts as %d', (value, expected) => {
    expect(valeurNumerique(value)).toBe(expected);
  });
});

describe('parse numeric entry', () => {
  it.each([
    ['1 250 000', 1250000],
    [`1\u00A0250${NNB}000`, 1250000],
    ['12,5', 125],
    ['12.5', 125],
    ['-', ''],
    ['-5', -5],
    ['', ''],
    ['   ', ''],
    ['abc', ''],
    ['5-', ''],
    ['--5', ''],
    ['-.', ''],
    ['007', 7],
    ['12a3', 123],
    ['9'.repeat(400), ''],
  ])('%j gives %j', (typed, expected) => {
    expect(lireSaisieNumerique(typed)).toBe(expected);
  });
});

describe('grouped entry text', () => {
  it.each([
    [380000, false, `380${NNB}000`],
    [380000, true, '380000'],
    ['1 250 000', false, `1${NNB}250${NNB}000`],
    [-1234.9, false, `-1${NNB}234`],
    ['12,7', false, '12'],
    [999, false, '999'],
    ['', false, ''],
    [undefined, false, ''],
    [null, true, ''],
    ['abc', false, 'abc'],
  ])('%j (focus %s) shows %j', (value, focus, expected) => {
    expect(texteSaisieGroupee(value, 'montant', focus)).toBe(expected);
  });

  it('groups integers like amounts', () => {
    expect(texteSaisieGroupee(12000, 'entier', false)).toBe(`12${NNB}000`);
  });
});
