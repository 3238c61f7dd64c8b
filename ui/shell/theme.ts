// Light or dark theme, remembered for the device and for each account.

import { lireCle, ecrireCle, type StockageCleValeur } from '../platform/stockageLocal';

export type Theme = 'clair' | 'sombre';

export const CLE_THEME = 'velkor-theme';

export function cleThemeCompte(accountId: string): string {
  return CLE_THEME + '-' + accountId;
}

/** The device's last choice: "sombre" is dark, anything else (or nothing readable) is light. */
export function themeAppareil(storage: StockageCleValeur | null): Theme {
  return lireCle(storage, CLE_THEME) === 'sombre' ? 'sombre' : 'clair';
}

/** The theme to use when an account becomes current: its own choice, else the device's. */
export function themeCompte(storage: StockageCleValeur | null, accountId: string): Theme {
  const own = lireCle(storage, cleThemeCompte(accountId));
  return own === 'sombre' || own === 'clair' ? own : themeAppareil(storage);
}

/** Remembers a theme for the device and, when an account is current, for that account. */
export function memoriserTheme(storage: StockageCleValeur | null, theme: Theme, accountId: string | null): void {
  ecrireCle(storage, CLE_THEME, theme);
  if (accountId) ecrireCle(storage, cleThemeCompte(accountId), theme);
}

/** Sets the theme on the page; the style sheet reads `data-theme`. */
export function afficherTheme(root: HTMLElement, theme: Theme): void {
  root.dataset.theme = theme;
  root.style.colorScheme = theme === 'sombre' ? 'dark' : 'light';
}

/** Applies a theme: on the page, then in storage (failures are ignored). */
export function appliquerTheme(root: HTMLElement, storage: StockageCleValeur | null, theme: Theme, accountId: string | null): void {
  afficherTheme(root, theme);
  memoriserTheme(storage, theme, accountId);
}

export function autreTheme(theme: Theme): Theme {
  return theme === 'sombre' ? 'clair' : 'sombre';
}
