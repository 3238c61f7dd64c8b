// `velkor-session-uid`: the account unlocked in this window. Session storage keeps it across a
// reload of the interface and forgets it when the window closes; it is absent while locked.
import { effacer_cle, ecrire_cle, lire_cle, type StockageTexte } from './stockage';

export const CLE_SESSION_UID = 'velkor-session-uid';

export function lire_uid_session(stockage: StockageTexte | null): string | null {
  const uid = lire_cle(stockage, CLE_SESSION_UID);
  return uid ? uid : null;
}

export function memoriser_uid_session(stockage: StockageTexte | null, id: string): void {
  ecrire_cle(stockage, CLE_SESSION_UID, id);
}

export function oublier_uid_session(stockage: StockageTexte | null): void {
  effacer_cle(stockage, CLE_SESSION_UID);
}
