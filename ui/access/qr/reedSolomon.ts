// Reed–Solomon error-correction codewords as QR codes use them.
import { EXPOSANTS, gfMultiplier } from './galois';

/**
 * Coefficients of (x − 2⁰)(x − 2¹)…(x − 2ⁿ⁻¹), highest degree first, the leading 1 omitted.
 * (In GF(256) subtraction is addition, so each factor is x + 2ⁱ.)
 */
export function polynomeGenerateur(degre: number): Uint8Array {
  // Full polynomial with its leading 1 at index 0.
  let poly = new Uint8Array([1]);
  for (let i = 0; i < degre; i++) {
    const suivant = new Uint8Array(poly.length + 1);
    for (let j = 0; j < poly.length; j++) {
      suivant[j] ^= poly[j];
      suivant[j + 1] ^= gfMultiplier(poly[j], EXPOSANTS[i]);
    }
    poly = suivant;
  }
  return poly.subarray(1);
}

/** Remainder of (data · xⁿ) divided by the generator of degree n: the n EC codewords of one block. */
export function resteReedSolomon(donnees: Uint8Array, generateur: Uint8Array): Uint8Array {
  const reste = new Uint8Array(generateur.length);
  for (const octet of donnees) {
    const facteur = octet ^ reste[0];
    reste.copyWithin(0, 1);
    reste[reste.length - 1] = 0;
    for (let j = 0; j < generateur.length; j++) reste[j] ^= gfMultiplier(generateur[j], facteur);
  }
  return reste;
}
