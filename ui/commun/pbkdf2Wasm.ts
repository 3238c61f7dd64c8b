// PBKDF2-HMAC-SHA-256 by hash-wasm's WebAssembly build, for pages without Web Crypto (a phone on
// plain http:// over the workshop Wi-Fi). This module is only reached through a dynamic import, so
// the library and its embedded binary stay out of the first screen's script.
import { createSHA256, pbkdf2 } from 'hash-wasm';

export function pbkdf2Wasm(secret: Uint8Array, sel: Uint8Array, iterations: number, octets: number): Promise<Uint8Array> {
  return pbkdf2({
    password: secret,
    salt: sel,
    iterations,
    hashLength: octets,
    hashFunction: createSHA256(),
    outputType: 'binary',
  });
}
