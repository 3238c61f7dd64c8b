// Text ⇄ bytes helpers of the backup file: UTF-8, base64 for the save routine, and the JSON
// writing of byte arrays, which a backup of a full database makes millions of numbers long.

const ENCODEUR = new TextEncoder();
/** Bytes handed to String.fromCharCode at once (well under every engine's argument limit). */
const TRANCHE_BASE64 = 0x8000;

export function octetsUtf8(texte: string): Uint8Array {
  return ENCODEUR.encode(texte);
}

export function texteUtf8(octets: Uint8Array): string {
  return new TextDecoder('utf-8', { fatal: true }).decode(octets);
}

/** Standard base64 (with padding) of `octets`. */
export function base64DeOctets(octets: Uint8Array): string {
  const morceaux: string[] = [];
  for (let i = 0; i < octets.length; i += TRANCHE_BASE64) {
    morceaux.push(String.fromCharCode.apply(null, octets.subarray(i, i + TRANCHE_BASE64) as unknown as number[]));
  }
  return btoa(morceaux.join(''));
}

// "    n,\n" for every byte value n: the line of one array element at the second indentation level.
const LIGNES = Array.from({ length: 256 }, (_, n) => octetsUtf8(`    ${n},\n`));

/**
 * The UTF-8 bytes of `JSON.stringify(objet, null, 2)` for an object whose values are numbers,
 * texts or byte arrays, written straight into one buffer: the generic writer builds a string of
 * the whole file first, several times slower on a large backup.
 */
export function jsonIndenteAvecOctets(objet: Record<string, number | string | Uint8Array>): Uint8Array {
  const entrees = Object.entries(objet);
  const morceaux: (Uint8Array | { octets: Uint8Array })[] = [octetsUtf8('{\n')];
  entrees.forEach(([cle, valeur], i) => {
    const fin = i === entrees.length - 1 ? '\n' : ',\n';
    if (valeur instanceof Uint8Array) {
      morceaux.push(octetsUtf8(`  ${JSON.stringify(cle)}: ${valeur.length === 0 ? '[]' : '[\n'}`));
      if (valeur.length > 0) {
        morceaux.push({ octets: valeur });
        morceaux.push(octetsUtf8(`  ]${fin}`));
      } else {
        morceaux.push(octetsUtf8(fin));
      }
    } else {
      morceaux.push(octetsUtf8(`  ${JSON.stringify(cle)}: ${JSON.stringify(valeur)}${fin}`));
    }
  });
  morceaux.push(octetsUtf8('}'));

  let taille = 0;
  for (const m of morceaux) {
    if (m instanceof Uint8Array) taille += m.length;
    else for (const o of m.octets) taille += LIGNES[o].length;
  }
  const sortie = new Uint8Array(taille);
  let position = 0;
  for (const m of morceaux) {
    if (m instanceof Uint8Array) {
      sortie.set(m, position);
      position += m.length;
      continue;
    }
    for (const o of m.octets) {
      const ligne = LIGNES[o];
      for (let k = 0; k < ligne.length; k++) sortie[position++] = ligne[k];
    }
    // the last element of an array takes no comma
    sortie[position - 2] = 0x0a;
    position -= 1;
  }
  return sortie.subarray(0, position);
}
