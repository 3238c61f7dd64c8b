// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import {
  appliquerPreferencesFormulaire,
  VARIABLE_HAUTEUR_CHAMP,
  VARIABLE_ESPACEMENT_LIBELLE,
  lirePreferencesFormulaire,
} from './preferencesFormulaire';
import { stockageEnPanne, StockageMemoire } from '../platform/stockageEssai';

const WIDE = 'velkor-form-affichage';
const PHONE = 'velkor-form-affichage-android';

function stored(storage: StockageMemoire, key: string) {
  const raw = storage.getItem(key);
  return raw === null ? null : JSON.parse(raw);
}

describe('reading form preferences', () => {
  it.each([
    ['nothing stored, wide', null, false, [44, 8]],
    ['nothing stored, phone', null, true, [40, 2]],
    ['bad JSON', '{hauteur', false, [44, 8]],
    ['JSON that is not an object', '[50, 10]', false, [44, 8]],
    ['values clamped high', '{"hauteurChampPx": 90, "espacementLibellePx": 30}', false, [56, 16]],
    ['values clamped low', '{"hauteurChampPx": 12, "espacementLibellePx": -3}', false, [40, 2]],
    ['missing and non-numeric values take the class default', '{"espacementLibellePx": "12"}', true, [40, 2]],
    [
      'customised 44/8 stays on a phone',
      '{"hauteurChampPx": 44, "espacementLibellePx": 8, "personnaliseParUtilisateur": true}',
      true,
      [44, 8],
    ],
    ['44/8 on a wide screen stays', '{"hauteurChampPx": 44, "espacementLibellePx": 8}', false, [44, 8]],
  ] as const)('%s', (_name, raw, phone, [height, gap]) => {
    const storage = new StockageMemoire();
    if (raw !== null) storage.setItem(phone ? PHONE : WIDE, raw);
    expect(lirePreferencesFormulaire(storage, phone, null)).toEqual({ hauteurChampPx: height, espacementLibellePx: gap });
  });

  it('prefers the account’s value over the device’s', () => {
    const storage = new StockageMemoire();
    storage.setItem(WIDE, JSON.stringify({ hauteurChampPx: 50, espacementLibellePx: 10 }));
    storage.setItem(WIDE + '-u1', JSON.stringify({ hauteurChampPx: 52, espacementLibellePx: 12 }));
    expect(lirePreferencesFormulaire(storage, false, 'u1')).toEqual({ hauteurChampPx: 52, espacementLibellePx: 12 });
    expect(lirePreferencesFormulaire(storage, false, 'u2')).toEqual({ hauteurChampPx: 50, espacementLibellePx: 10 });
  });

  it('turns an uncustomised 44/8 into 40/2 on a phone and writes it back to both keys', () => {
    const storage = new StockageMemoire();
    storage.setItem(PHONE + '-u1', JSON.stringify({ hauteurChampPx: 44, espacementLibellePx: 8, versionSchema: 2 }));
    expect(lirePreferencesFormulaire(storage, true, 'u1')).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
    const expected = { hauteurChampPx: 40, espacementLibellePx: 2, personnaliseParUtilisateur: false, versionSchema: 2 };
    expect(stored(storage, PHONE + '-u1')).toEqual(expected);
    expect(stored(storage, PHONE)).toEqual(expected);
  });

  it('falls back to the defaults when storage refuses access', () => {
    expect(lirePreferencesFormulaire(stockageEnPanne, true, 'u1')).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
  });
});

describe('applying form preferences', () => {
  it('clamps, sets the CSS variables and stores with the flag already stored', () => {
    const storage = new StockageMemoire();
    const root = document.documentElement;
    storage.setItem(WIDE, JSON.stringify({ hauteurChampPx: 48, espacementLibellePx: 6, personnaliseParUtilisateur: true }));
    const applied = appliquerPreferencesFormulaire(root, storage, { hauteurChampPx: 70, espacementLibellePx: 1 }, false, 'u1');
    expect(applied).toEqual({ hauteurChampPx: 56, espacementLibellePx: 2 });
    expect(root.style.getPropertyValue(VARIABLE_HAUTEUR_CHAMP)).toBe('56px');
    expect(root.style.getPropertyValue(VARIABLE_ESPACEMENT_LIBELLE)).toBe('2px');
    const expected = { hauteurChampPx: 56, espacementLibellePx: 2, personnaliseParUtilisateur: true, versionSchema: 2 };
    expect(stored(storage, WIDE)).toEqual(expected);
    expect(stored(storage, WIDE + '-u1')).toEqual(expected);
    expect(storage.getItem(PHONE)).toBeNull();
  });

  it('still shows the values when nothing can be stored', () => {
    const root = document.documentElement;
    appliquerPreferencesFormulaire(root, stockageEnPanne, { hauteurChampPx: 46, espacementLibellePx: 4 }, true, null);
    expect(root.style.getPropertyValue(VARIABLE_HAUTEUR_CHAMP)).toBe('46px');
  });
});
