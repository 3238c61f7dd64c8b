// SHA-256 digests of texts, as lower-case hexadecimal.
// Web Crypto is preferred; browsers hide it on plain-http pages (a collaborator's phone), so the
// pure-JS implementation stands in there. Both produce the same digest for the same text.
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, utf8ToBytes } from '@noble/hashes/utils.js';

const encodeur = new TextEncoder();

function subtle(): SubtleCrypto | undefined {
  return globalThis.crypto?.subtle;
}

/** Hexadecimal SHA-256 of the UTF-8 bytes of `texte`. */
export async function empreinteSha256(texte: string): Promise<string> {
  const s = subtle();
  if (!s) return empreinteSha256Immediate(texte);
  const octets = await s.digest('SHA-256', encodeur.encode(texte));
  return bytesToHex(new Uint8Array(octets));
}

/**
 * Same digest, computed synchronously. An IndexedDB transaction commits as soon as the code waits
 * on anything else than its own requests, so the journal, which hashes inside the transaction of a
 * save, seals and verifies its chain with this one.
 */
export function empreinteSha256Immediate(texte: string): string {
  return bytesToHex(sha256(utf8ToBytes(texte)));
}
