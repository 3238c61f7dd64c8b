// Arithmetic in GF(256) with the primitive polynomial x⁸ + x⁴ + x³ + x² + 1 and generator 2.

const POLYNOME_PRIMITIF = 0x11d;

/** 2^i for i in 0..511: the 255 powers written twice, so that log a + log b needs no reduction. */
export const EXPOSANTS: Uint8Array = new Uint8Array(512);
/** log₂ of 1..255 (entry 0 is unused: 0 has no logarithm). */
export const LOGARITHMES: Uint8Array = new Uint8Array(256);

{
  let valeur = 1;
  for (let i = 0; i < 255; i++) {
    EXPOSANTS[i] = valeur;
    LOGARITHMES[valeur] = i;
    valeur <<= 1;
    if (valeur & 0x100) valeur ^= POLYNOME_PRIMITIF;
  }
  for (let i = 255; i < 512; i++) EXPOSANTS[i] = EXPOSANTS[i - 255];
}

export function gfMultiplier(a: number, b: number): number {
  if (a === 0 || b === 0) return 0;
  return EXPOSANTS[LOGARITHMES[a] + LOGARITHMES[b]];
}
