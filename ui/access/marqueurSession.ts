// `velkor-session-uid`: the account unlocked in this window. Session storage keeps it across a
// reload of the interface and forgets it when the window closes; it is absent while locked.
import { lireCle, effacerCle, ecrireCle, type StockageCleValeur } from '../platform/stockageLocal';

export const CLE_SESSION_UID = 'velkor-session-uid';

export function lireUidSession(stockage: StockageCleValeur | null): string | null {
  const uid = lireCle(stockage, CLE_SESSION_UID);
  return uid ? uid : null;
}

export function memoriserUidSession(stockage: StockageCleValeur | null, id: string): void {
  ecrireCle(stockage, CLE_SESSION_UID, id);
}

export function oublierUidSession(stockage: StockageCleValeur | null): void {
  effacerCle(stockage, CLE_SESSION_UID);
}
