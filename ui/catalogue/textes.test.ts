import { describe, expect, it } from 'vitest';
import { estTexteNonVide, texteOuRien } from './textes';

describe('text out of a value of unknown shape', () => {
  it.each([
    ['a word', 'Dupont', 'Dupont'],
    ['spaces are a text', ' ', ' '],
    ['the empty string', '', undefined],
    ['a number', 42, undefined],
    ['null', null, undefined],
    ['undefined', undefined, undefined],
    ['an object', { toString: () => 'x' }, undefined],
  ])('%s', (_cas, valeur, attendu) => {
    expect(texteOuRien(valeur)).toBe(attendu);
    expect(estTexteNonVide(valeur)).toBe(attendu !== undefined);
  });
});
