// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { accountTheme, applyTheme, deviceTheme, THEME_KEY } from './theme';
import { brokenStorage, MemoryStorage } from '../platform/test_storage';

describe('theme storage', () => {
  it.each([
    ['sombre', 'sombre'],
    ['clair', 'clair'],
    ['dark', 'clair'],
    [null, 'clair'],
  ])('device value %s gives %s', (stored, expected) => {
    const storage = new MemoryStorage();
    if (stored !== null) storage.setItem(THEME_KEY, stored);
    expect(deviceTheme(storage)).toBe(expected);
  });

  it('switching accounts takes the new account’s own choice, else the device’s', () => {
    const storage = new MemoryStorage();
    const root = document.documentElement;
    storage.setItem(THEME_KEY + '-b', 'clair');
    // Account a switches to dark: device and account a remember it.
    applyTheme(root, storage, 'sombre', 'a');
    expect(storage.getItem(THEME_KEY)).toBe('sombre');
    expect(storage.getItem(THEME_KEY + '-a')).toBe('sombre');
    // Locking changes nothing; unlocking b applies b's light theme.
    const forB = accountTheme(storage, 'b');
    applyTheme(root, storage, forB, 'b');
    expect(forB).toBe('clair');
    expect(root.dataset.theme).toBe('clair');
    expect(storage.getItem(THEME_KEY)).toBe('clair');
    expect(storage.getItem(THEME_KEY + '-a')).toBe('sombre');
    // An account with no (or a bad) stored value follows the device.
    storage.setItem(THEME_KEY + '-c', 'bleu');
    expect(accountTheme(storage, 'c')).toBe('clair');
  });

  it('works on without storage: light theme, nothing stored, no error', () => {
    const root = document.documentElement;
    expect(deviceTheme(brokenStorage)).toBe('clair');
    expect(accountTheme(null, 'a')).toBe('clair');
    expect(() => applyTheme(root, brokenStorage, 'sombre', 'a')).not.toThrow();
    expect(root.dataset.theme).toBe('sombre');
  });
});
