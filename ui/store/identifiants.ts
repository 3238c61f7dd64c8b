// Random version-4 UUIDs and UTC timestamps as stored by the application.
import { bytesToHex } from '@noble/hashes/utils.js';

/**
 * A random version-4 UUID in lower-case hexadecimal with hyphens. Built from getRandomValues,
 * which (unlike randomUUID) browsers also offer on plain-http pages.
 */
export function nouvelUuid(): string {
  const o = new Uint8Array(16);
  globalThis.crypto.getRandomValues(o);
  o[6] = (o[6] & 0x0f) | 0x40;
  o[8] = (o[8] & 0x3f) | 0x80;
  const h = bytesToHex(o);
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
}

/** The current time, ISO 8601 in UTC with milliseconds and "Z". */
export function maintenantIso(): string {
  return new Date().toISOString();
}
