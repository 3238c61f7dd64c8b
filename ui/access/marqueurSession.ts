// `velkor-session-uid`: the account unlocked in this window. Session storage keeps it across a
// reload of the interface and forgets it when the window closes; it is absent while locked.
import { readKey, removeKey, writeKey, type KeyValueStorage } from '../platform/local_storage';

export const CLE_SESSION_UID = 'velkor-session-uid';

export function lire_uid_session(stockage: KeyValueStorage | null): string | null {
  const uid = readKey(stockage, CLE_SESSION_UID);
  return uid ? uid : null;
}

export function memoriser_uid_session(stockage: KeyValueStorage | null, id: string): void {
  writeKey(stockage, CLE_SESSION_UID, id);
}

export function oublier_uid_session(stockage: KeyValueStorage | null): void {
  removeKey(stockage, CLE_SESSION_UID);
}
