// The two browser storages used by access: the window's session storage (the unlocked account)
// and the persistent local storage (the setup draft). A profile may refuse either; every read
// then finds nothing and every write is dropped, and the application works on.

/** The part of the Web Storage interface access needs; tests hand in a plain object. */
export interface StockageTexte {
  getItem(cle: string): string | null;
  setItem(cle: string, valeur: string): void;
  removeItem(cle: string): void;
}

export function stockage_de_session(): StockageTexte | null {
  try {
    return globalThis.sessionStorage ?? null;
  } catch {
    return null;
  }
}

export function stockage_persistant(): StockageTexte | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function lire_cle(stockage: StockageTexte | null, cle: string): string | null {
  if (!stockage) return null;
  try {
    return stockage.getItem(cle);
  } catch {
    return null;
  }
}

export function ecrire_cle(stockage: StockageTexte | null, cle: string, valeur: string): void {
  try {
    stockage?.setItem(cle, valeur);
  } catch {
    /* refused: the value lives in memory only */
  }
}

export function effacer_cle(stockage: StockageTexte | null, cle: string): void {
  try {
    stockage?.removeItem(cle);
  } catch {
    /* refused: nothing more can be done */
  }
}
