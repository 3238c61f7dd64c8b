// A short, stable name of this installation, written into the sync packages it exports.
import { lireCle, ecrireCle, type StockageCleValeur } from '../platform/stockageLocal';
import { bytesToHex } from '@noble/hashes/utils.js';
import { octetsAleatoires } from './chiffrement';

export const CLE_APPAREIL = 'velkor-appareil-emetteur-v1';

/**
 * "zqv-" and 8 hexadecimal characters, drawn once and kept in local storage. Where storage is
 * refused a new name is drawn each time: the field is informative only.
 */
export function appareilEmetteur(storage: StockageCleValeur | null): string {
  const connu = lireCle(storage, CLE_APPAREIL);
  if (connu && /^zqv-[0-9a-f]{8}$/.test(connu)) return connu;
  const nouveau = 'zqv-' + bytesToHex(octetsAleatoires(4));
  ecrireCle(storage, CLE_APPAREIL, nouveau);
  return nouveau;
}
