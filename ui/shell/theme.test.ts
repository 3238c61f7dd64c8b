// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { themeCompte, appliquerTheme, themeAppareil, CLE_THEME } from './theme';
import { stockageEnPanne, StockageMemoire } from '../platform/stockageEssai';

describe('theme storage', () => {
  it.each([
    ['sombre', 'sombre'],
    ['clair', 'clair'],
    ['dark', 'clair'],
    [null, 'clair'],
  ])('device value %s gives %s', (stored, expected) => {
    const storage = new StockageMemoire();
    if (stored !== null) storage.setItem(CLE_THEME, stored);
    expect(themeAppareil(storage)).toBe(expected);
  });

  it('switching accounts takes the new account’s own choice, else the device’s', () => {
    const storage = new StockageMemoire();
    const root = document.documentElement;
    storage.setItem(CLE_THEME + '-b', 'clair');
    // Account a switches to dark: device and account a remember it.
    appliquerTheme(root, storage, 'sombre', 'a');
    expect(storage.getItem(CLE_THEME)).toBe('sombre');
    expect(storage.getItem(CLE_THEME + '-a')).toBe('sombre');
    // Locking changes nothing; unlocking b applies b's light theme.
    const forB = themeCompte(storage, 'b');
    appliquerTheme(root, storage, forB, 'b');
    expect(forB).toBe('clair');
    expect(root.dataset.theme).toBe('clair');
    expect(storage.getItem(CLE_THEME)).toBe('clair');
    expect(storage.getItem(CLE_THEME + '-a')).toBe('sombre');
    // An account with no (or a bad) stored value follows the device.
    storage.setItem(CLE_THEME + '-c', 'bleu');
    expect(themeCompte(storage, 'c')).toBe('clair');
  });

  it('works on without storage: light theme, nothing stored, no error', () => {
    const root = document.documentElement;
    expect(themeAppareil(stockageEnPanne)).toBe('clair');
    expect(themeCompte(null, 'a')).toBe('clair');
    expect(() => appliquerTheme(root, stockageEnPanne, 'sombre', 'a')).not.toThrow();
    expect(root.dataset.theme).toBe('sombre');
  });
});
