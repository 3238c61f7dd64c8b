// Light or dark theme, remembered for the device and for each account.

import { readKey, writeKey, type KeyValueStorage } from '../platform/local_storage';

export type Theme = 'clair' | 'sombre';

export const THEME_KEY = 'velkor-theme';

export function accountThemeKey(accountId: string): string {
  return THEME_KEY + '-' + accountId;
}

/** The device's last choice: "sombre" is dark, anything else (or nothing readable) is light. */
export function deviceTheme(storage: KeyValueStorage | null): Theme {
  return readKey(storage, THEME_KEY) === 'sombre' ? 'sombre' : 'clair';
}

/** The theme to use when an account becomes current: its own choice, else the device's. */
export function accountTheme(storage: KeyValueStorage | null, accountId: string): Theme {
  const own = readKey(storage, accountThemeKey(accountId));
  return own === 'sombre' || own === 'clair' ? own : deviceTheme(storage);
}

/** Remembers a theme for the device and, when an account is current, for that account. */
export function storeTheme(storage: KeyValueStorage | null, theme: Theme, accountId: string | null): void {
  writeKey(storage, THEME_KEY, theme);
  if (accountId) writeKey(storage, accountThemeKey(accountId), theme);
}

/** Sets the theme on the page; the style sheet reads `data-theme`. */
export function showTheme(root: HTMLElement, theme: Theme): void {
  root.dataset.theme = theme;
  root.style.colorScheme = theme === 'sombre' ? 'dark' : 'light';
}

/** Applies a theme: on the page, then in storage (failures are ignored). */
export function applyTheme(
  root: HTMLElement,
  storage: KeyValueStorage | null,
  theme: Theme,
  accountId: string | null,
): void {
  showTheme(root, theme);
  storeTheme(storage, theme, accountId);
}

export function otherTheme(theme: Theme): Theme {
  return theme === 'sombre' ? 'clair' : 'sombre';
}
