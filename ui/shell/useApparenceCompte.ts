// The theme and the form preferences of the window, each account with its own (the device's when
// no account is current), applied to the document's root.

import { useEffect, useState } from 'preact/hooks';
import type { StockageCleValeur } from '../platform/stockageLocal';
import { appliquerPreferencesFormulaire, lirePreferencesFormulaire } from '../commun/preferencesFormulaire';
import { appliquerTheme, themeAppareil, themeCompte, type Theme } from './theme';

export function useApparenceCompte(stockage: StockageCleValeur | null, idCompte: string | null, telephone: boolean) {
  const [theme, setTheme] = useState<Theme>(() => themeAppareil(stockage));

  // An account becoming current brings its own theme (or the device's).
  useEffect(() => {
    if (idCompte) setTheme(themeCompte(stockage, idCompte));
  }, [idCompte]);

  useEffect(() => {
    appliquerTheme(document.documentElement, stockage, theme, idCompte);
  }, [theme, idCompte]);

  useEffect(() => {
    const prefs = lirePreferencesFormulaire(stockage, telephone, idCompte);
    appliquerPreferencesFormulaire(document.documentElement, stockage, prefs, telephone, idCompte);
  }, [telephone, idCompte]);

  return [theme, setTheme] as const;
}
