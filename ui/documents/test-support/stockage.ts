import type { StockageCleValeur } from '../stockage_local';

/** An in-memory storage; `refuser` makes every write throw, as a full or locked storage does. */
export function stockageMemoire(initial: Record<string, string> = {}, refuser = false): StockageCleValeur & { donnees: Map<string, string> } {
  const donnees = new Map(Object.entries(initial));
  return {
    donnees,
    getItem: (cle) => donnees.get(cle) ?? null,
    setItem: (cle, valeur) => {
      if (refuser) throw new Error('QuotaExceededError');
      donnees.set(cle, valeur);
    },
    removeItem: (cle) => {
      if (refuser) throw new Error('SecurityError');
      donnees.delete(cle);
    },
  };
}
