// The two primitives of an encrypted backup: PBKDF2-HMAC-SHA-256 key derivation and AES-256-GCM.
// Web Crypto does the work where the page has it; a page without it (plain http:// on the
// workshop Wi-Fi is not a secure context) derives the key like a PIN digest (WebAssembly, else
// pure JS) and encrypts in pure JS, which give the same bytes, so a file made on one side opens
// on the other.
import { gcm } from '@noble/ciphers/aes.js';
import { bytesToHex, hexToBytes } from '@noble/hashes/utils.js';
import { genererSel, hacherSecretAvec, webCryptoDeLaPage } from '../commun/secret';

/** Length of the AES key, in bytes (AES-256). */
export const OCTETS_CLE = 32;
/** Length of the GCM authentication tag, in bits. */
export const BITS_TAG = 128;

/** The engine of this page: Web Crypto, or undefined for the paths without it. */
export const moteurDeLaPage = webCryptoDeLaPage;

/**
 * The 256-bit key of PBKDF2-HMAC-SHA-256 over the UTF-8 bytes of `phrase` (as typed), with
 * `sel` and `iterations`. `subtle` undefined takes the path without Web Crypto.
 */
export async function deriverCle(
  phrase: string,
  sel: Uint8Array,
  iterations: number,
  subtle: SubtleCrypto | undefined = moteurDeLaPage(),
): Promise<Uint8Array> {
  return hexToBytes(await hacherSecretAvec(subtle, phrase, bytesToHex(sel), iterations));
}

async function cleWebCrypto(subtle: SubtleCrypto, cle: Uint8Array, usage: KeyUsage): Promise<CryptoKey> {
  return subtle.importKey('raw', cle as BufferSource, { name: 'AES-GCM' }, false, [usage]);
}

/** AES-256-GCM without additional data: the ciphertext followed by the 16-byte tag. */
export async function chiffrerAesGcm(
  cle: Uint8Array,
  iv: Uint8Array,
  clair: Uint8Array,
  subtle: SubtleCrypto | undefined = moteurDeLaPage(),
): Promise<Uint8Array> {
  if (!subtle) return gcm(cle, iv).encrypt(clair);
  const chiffre = await subtle.encrypt(
    { name: 'AES-GCM', iv: iv as BufferSource, tagLength: BITS_TAG },
    await cleWebCrypto(subtle, cle, 'encrypt'),
    clair as BufferSource,
  );
  return new Uint8Array(chiffre);
}

/** The plaintext of `donnees` (ciphertext + tag); rejects when the tag does not verify. */
export async function dechiffrerAesGcm(
  cle: Uint8Array,
  iv: Uint8Array,
  donnees: Uint8Array,
  subtle: SubtleCrypto | undefined = moteurDeLaPage(),
): Promise<Uint8Array> {
  if (!subtle) return gcm(cle, iv).decrypt(donnees);
  const clair = await subtle.decrypt(
    { name: 'AES-GCM', iv: iv as BufferSource, tagLength: BITS_TAG },
    await cleWebCrypto(subtle, cle, 'decrypt'),
    donnees as BufferSource,
  );
  return new Uint8Array(clair);
}

/** `n` bytes from the platform's cryptographic random source (never a predictable one). */
export function octetsAleatoires(n: number): Uint8Array {
  return hexToBytes(genererSel(n));
}
