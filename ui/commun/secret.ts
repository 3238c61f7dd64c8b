// Salted digests of PINs and passwords (PBKDF2-HMAC-SHA-256), and random salts.
// Web Crypto computes the digest where the page has it. Pages without it (a phone on plain
// http:// over the workshop Wi-Fi is not a secure context) use a WebAssembly implementation,
// loaded only then; the pure-JS one remains for a page that cannot run WebAssembly either.
// All three give the same digest.
import { pbkdf2Async } from '@noble/hashes/pbkdf2.js';
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, hexToBytes } from '@noble/hashes/utils.js';

export const ITERATIONS_PBKDF2 = 600_000;
export const OCTETS_SEL = 16;
const BITS_EMPREINTE = 256;
// getRandomValues refuses more than this in one call.
const OCTETS_ALEATOIRES_MAX = 65_536;

function hexEnOctets(hex: string): Uint8Array {
  if (typeof hex !== 'string' || hex.length % 2 !== 0 || !/^[0-9a-fA-F]*$/.test(hex)) {
    throw new Error('Sel invalide : un nombre pair de caractères hexadécimaux est attendu.');
  }
  return hexToBytes(hex);
}

async function pbkdf2WebCrypto(subtle: SubtleCrypto, secret: Uint8Array, sel: Uint8Array, iterations: number) {
  const cle = await subtle.importKey('raw', secret as BufferSource, 'PBKDF2', false, ['deriveBits']);
  const bits = await subtle.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt: sel as BufferSource, iterations }, cle, BITS_EMPREINTE);
  return new Uint8Array(bits);
}

async function pbkdf2WebAssembly(secret: Uint8Array, sel: Uint8Array, iterations: number) {
  const { pbkdf2Wasm } = await import('./pbkdf2Wasm');
  return pbkdf2Wasm(secret, sel, iterations, BITS_EMPREINTE / 8);
}

function pbkdf2Js(secret: Uint8Array, sel: Uint8Array, iterations: number): Promise<Uint8Array> {
  // The asynchronous form hands control back to the page now and then, so the screen stays alive.
  return pbkdf2Async(sha256, secret, sel, { c: iterations, dkLen: BITS_EMPREINTE / 8 });
}

/** The Web Crypto of this page, or undefined where the page has none. */
export function webCryptoDeLaPage(): SubtleCrypto | undefined {
  return globalThis.crypto?.subtle ?? undefined;
}

/** How a digest is computed without Web Crypto. */
export type MoteurSansWebCrypto = 'webassembly' | 'js';

/**
 * `hacherSecret` with the engine chosen by the caller: Web Crypto when `moteur` is a SubtleCrypto;
 * undefined means the page's best path without it (pure JS, measured fastest); 'webassembly' and
 * 'js' force one. Kept separate so that every path can be compared on the same page.
 */
export async function hacherSecretAvec(
  moteur: SubtleCrypto | MoteurSansWebCrypto | undefined,
  secret: string,
  selHex: string,
  iterations: number = ITERATIONS_PBKDF2,
): Promise<string> {
  if (typeof secret !== 'string') throw new Error('Secret invalide : un texte est attendu.');
  if (!Number.isSafeInteger(iterations) || iterations < 1) {
    throw new Error("Nombre d'itérations invalide : un entier positif est attendu.");
  }
  const sel = hexEnOctets(selHex);
  // The text exactly as typed: no trimming, no normalisation.
  const octetsSecret = new TextEncoder().encode(secret);
  let empreinte: Uint8Array;
  if (moteur === 'js') empreinte = await pbkdf2Js(octetsSecret, sel, iterations);
  else if (moteur === 'webassembly') empreinte = await pbkdf2WebAssembly(octetsSecret, sel, iterations);
  else if (moteur) empreinte = await pbkdf2WebCrypto(moteur, octetsSecret, sel, iterations);
  // Without Web Crypto the pure-JS digest: measured side by side on phones' engines (bench/client),
  // hash-wasm's PBKDF2 drives each iteration from JavaScript and took 1.7 to 3.7 times as long.
  else empreinte = await pbkdf2Js(octetsSecret, sel, iterations);
  return bytesToHex(empreinte);
}

/** PBKDF2-HMAC-SHA-256 of the secret's UTF-8 bytes with the salt's bytes: 64 lower-case hex characters. */
export function hacherSecret(secret: string, selHex: string, iterations: number = ITERATIONS_PBKDF2): Promise<string> {
  return hacherSecretAvec(webCryptoDeLaPage(), secret, selHex, iterations);
}

/** `octets` bytes from the platform's cryptographic random source, as lower-case hex. */
export function genererSel(octets: number = OCTETS_SEL): string {
  if (!Number.isSafeInteger(octets) || octets < 1 || octets > OCTETS_ALEATOIRES_MAX) {
    throw new Error('Taille de sel invalide : entre 1 et 65536 octets.');
  }
  const source = globalThis.crypto;
  // Never fall back to a predictable generator: without a secure source no salt is made.
  if (typeof source?.getRandomValues !== 'function') {
    throw new Error('Générateur aléatoire sécurisé indisponible sur cet appareil : impossible de créer un sel.');
  }
  return bytesToHex(source.getRandomValues(new Uint8Array(octets)));
}
