// Per-device preferences live in the browser's persistent local storage. Some profiles refuse
// it (privacy settings, quota); every reader and writer here then works on defaults.

/** The subset of `Storage` the preferences use, so tests can hand in a plain object. */
export interface StockageCleValeur {
  getItem(cle: string): string | null;
  setItem(cle: string, valeur: string): void;
  removeItem(cle: string): void;
}

export function stockageDuNavigateur(): StockageCleValeur | undefined {
  try {
    return (globalThis as { localStorage?: StockageCleValeur }).localStorage;
  } catch {
    return undefined;
  }
}

export function lireJson(stockage: StockageCleValeur | undefined, cle: string): unknown {
  if (!stockage) return undefined;
  try {
    const brut = stockage.getItem(cle);
    return brut === null ? undefined : JSON.parse(brut);
  } catch {
    return undefined;
  }
}

/** Writes a value; failures are ignored (the caller keeps its values in memory). */
export function ecrireJson(stockage: StockageCleValeur | undefined, cle: string, valeur: unknown): void {
  try {
    stockage?.setItem(cle, JSON.stringify(valeur));
  } catch {
    /* storage refused: preferences stay in memory for this run */
  }
}

export function effacer(stockage: StockageCleValeur | undefined, cle: string): void {
  try {
    stockage?.removeItem(cle);
  } catch {
    /* storage refused: nothing to remove */
  }
}

export function estObjet(v: unknown): v is Record<string, unknown> {
  return !!v && typeof v === 'object' && !Array.isArray(v);
}
