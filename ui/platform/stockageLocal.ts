// The web view's two Web Storage areas: the persistent local storage (preferences, drafts) and
// the window's session storage (the unlocked account). A profile may refuse either (storage
// disabled, quota, private browsing): every read then finds nothing and every write is dropped,
// and the application works on.

/** The part of the Web Storage interface the application uses; tests hand in a plain object. */
export interface StockageCleValeur {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

/** The persistent local storage, or null when the platform refuses access to it. */
export function stockageAppareil(): StockageCleValeur | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** This window's session storage, or null when the platform refuses access to it. */
export function stockageFenetre(): StockageCleValeur | null {
  try {
    return globalThis.sessionStorage ?? null;
  } catch {
    return null;
  }
}

export function lireCle(storage: StockageCleValeur | null, key: string): string | null {
  if (!storage) return null;
  try {
    return storage.getItem(key);
  } catch {
    return null;
  }
}

/** Writes a value; answers false when it could not be stored (it then lives in memory only). */
export function ecrireCle(storage: StockageCleValeur | null, key: string, value: string): boolean {
  if (!storage) return false;
  try {
    storage.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

export function effacerCle(storage: StockageCleValeur | null, key: string): void {
  try {
    storage?.removeItem(key);
  } catch {
    /* refused: nothing more can be done */
  }
}

/**
 * The object stored as JSON under `key`, or null when there is none, it cannot be read, or it
 * is not a plain object (a list, a number, damaged text): callers then work on their defaults.
 */
export function lireObjetJson(storage: StockageCleValeur | null, key: string): Record<string, unknown> | null {
  const raw = lireCle(storage, key);
  if (raw === null) return null;
  try {
    const value: unknown = JSON.parse(raw);
    return value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

/** Writes `value` as JSON; answers false when it cannot be written as text or stored. */
export function ecrireJson(storage: StockageCleValeur | null, key: string, value: unknown): boolean {
  let text: string;
  try {
    text = JSON.stringify(value);
  } catch {
    return false;
  }
  return ecrireCle(storage, key, text);
}
