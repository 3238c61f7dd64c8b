// Text ⇄ bytes helpers of the backup file: UTF-8, and the JSON writing
// and reading of byte arrays, which a backup of a full database makes millions of numbers long.

const ENCODEUR = new TextEncoder();

export function octetsUtf8(texte: string): Uint8Array {
  return ENCODEUR.encode(texte);
}

export function texteUtf8(octets: Uint8Array): string {
  return new TextDecoder('utf-8', { fatal: true }).decode(octets);
}

const ESPACE = 0x20;
const VIRGULE = 0x2c;
const SAUT = 0x0a;
const ZERO = 0x30;
/** Longest line of one array element: four spaces, three digits, comma, line feed. */
const LIGNE_MAX = 9;

/** Writes the elements of a non-empty byte array, one per line at the second indentation level. */
function ecrireElements(sortie: Uint8Array, position: number, octets: ArrayLike<number>): number {
  let p = position;
  for (let i = 0; i < octets.length; i++) {
    const o = octets[i];
    sortie[p] = ESPACE;
    sortie[p + 1] = ESPACE;
    sortie[p + 2] = ESPACE;
    sortie[p + 3] = ESPACE;
    p += 4;
    if (o >= 100) {
      sortie[p++] = ZERO + ((o / 100) | 0);
      sortie[p++] = ZERO + (((o / 10) | 0) % 10);
    } else if (o >= 10) {
      sortie[p++] = ZERO + ((o / 10) | 0);
    }
    sortie[p++] = ZERO + (o % 10);
    sortie[p++] = VIRGULE;
    sortie[p++] = SAUT;
  }
  // the last element takes no comma
  sortie[p - 2] = SAUT;
  return p - 1;
}

export type ValeurFichier = number | string | Uint8Array | readonly number[];

/**
 * The UTF-8 bytes of `JSON.stringify(objet, null, 2)` for an object whose values are numbers,
 * texts or byte arrays, written straight into one buffer: the generic writer builds a string of
 * the whole file first, several times slower on a large backup.
 */
export function jsonIndenteAvecOctets(objet: Record<string, ValeurFichier>): Uint8Array {
  const entrees = Object.entries(objet);
  let taille = 2;
  for (const [cle, valeur] of entrees) {
    taille += cle.length * 3 + 16;
    taille += typeof valeur === 'object' ? valeur.length * LIGNE_MAX : octetsUtf8(JSON.stringify(valeur)).length;
  }
  const sortie = new Uint8Array(taille);
  let p = 0;
  const texte = (t: string) => {
    const o = octetsUtf8(t);
    sortie.set(o, p);
    p += o.length;
  };
  texte('{\n');
  entrees.forEach(([cle, valeur], i) => {
    const fin = i === entrees.length - 1 ? '\n' : ',\n';
    texte(`  ${JSON.stringify(cle)}: `);
    if (typeof valeur !== 'object') texte(JSON.stringify(valeur) + fin);
    else if (valeur.length === 0) texte('[]' + fin);
    else {
      texte('[\n');
      p = ecrireElements(sortie, p, valeur);
      texte('  ]' + fin);
    }
  });
  texte('}');
  return sortie.subarray(0, p);
}

/** The reader met something outside the simple shape it handles. */
class HorsForme extends Error {}

function estBlanc(c: number): boolean {
  return c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09;
}

/**
 * Reads a JSON object from UTF-8 bytes, its arrays of integers 0–255 coming back as Uint8Array.
 * A backup file is one flat object whose byte arrays hold millions of numbers: the generic parser
 * would build a JS array of them (and the text of the whole file first). Any other shape (nested
 * objects, escapes, numbers outside bytes inside an array…) is handed to the generic parser, so
 * the result never differs from JSON.parse but for the arrays' type.
 */
export function lireJsonAvecOctets(octets: Uint8Array): unknown {
  try {
    return lireObjetPlat(octets);
  } catch (erreur) {
    if (!(erreur instanceof HorsForme)) throw erreur;
    return JSON.parse(texteUtf8(octets));
  }
}

function lireObjetPlat(t: Uint8Array): Record<string, unknown> {
  const n = t.length;
  let p = 0;
  const blancs = () => {
    while (p < n && estBlanc(t[p])) p++;
  };
  const attendre = (c: number) => {
    blancs();
    if (t[p] !== c) throw new HorsForme();
    p++;
  };
  const chaine = (): string => {
    attendre(0x22);
    const debut = p;
    while (p < n && t[p] !== 0x22) {
      if (t[p] === 0x5c || t[p] < 0x20) throw new HorsForme();
      p++;
    }
    if (p >= n) throw new HorsForme();
    return texteUtf8(t.subarray(debut, p++));
  };
  const scalaire = (): unknown => {
    const debut = p;
    while (p < n && !estBlanc(t[p]) && t[p] !== 0x2c && t[p] !== 0x7d && t[p] !== 0x5d) p++;
    // numbers, true, false and null: the generic parser says what the token is (or refuses it)
    return JSON.parse(texteUtf8(t.subarray(debut, p)));
  };
  // the elements' loop reads each byte once, without calls: it runs over tens of millions of them
  const tableauOctets = (): Uint8Array => {
    let tampon = new Uint8Array(1024);
    let longueur = 0;
    blancs();
    if (t[p] === 0x5d) {
      p++;
      return tampon.subarray(0, 0);
    }
    let c = t[p];
    for (;;) {
      while (c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09) c = t[++p];
      // one to three digits, no leading zero, at most 255: signs, fractions, exponents and larger
      // values are not this reader's business
      let valeur = c - 0x30;
      if (!(valeur >= 0 && valeur <= 9)) throw new HorsForme();
      c = t[++p];
      if (c >= 0x30 && c <= 0x39) {
        if (valeur === 0) throw new HorsForme();
        valeur = valeur * 10 + (c - 0x30);
        c = t[++p];
        if (c >= 0x30 && c <= 0x39) {
          valeur = valeur * 10 + (c - 0x30);
          c = t[++p];
          if (valeur > 255 || (c >= 0x30 && c <= 0x39)) throw new HorsForme();
        }
      }
      if (longueur === tampon.length) {
        const plus = new Uint8Array(tampon.length * 2);
        plus.set(tampon);
        tampon = plus;
      }
      tampon[longueur++] = valeur;
      while (c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09) c = t[++p];
      if (c === 0x2c) {
        c = t[++p];
        continue;
      }
      if (c === 0x5d) {
        p++;
        return tampon.slice(0, longueur);
      }
      throw new HorsForme();
    }
  };

  // a byte-order mark is not JSON: leave it to the generic parser, which refuses it too
  attendre(0x7b);
  const objet: Record<string, unknown> = {};
  blancs();
  if (t[p] === 0x7d) p++;
  else {
    for (;;) {
      const cle = chaine();
      if (cle === '__proto__') throw new HorsForme();
      attendre(0x3a);
      blancs();
      if (t[p] === 0x5b) {
        p++;
        objet[cle] = tableauOctets();
      } else if (t[p] === 0x22) objet[cle] = chaine();
      else if (t[p] === 0x7b) throw new HorsForme();
      else objet[cle] = scalaire();
      blancs();
      if (t[p] === 0x2c) {
        p++;
        continue;
      }
      attendre(0x7d);
      break;
    }
  }
  blancs();
  if (p !== n) throw new HorsForme();
  return objet;
}
