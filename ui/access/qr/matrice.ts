// The module matrix: function patterns, data placement under mask 0, format and version information.
import type { VersionQr } from './versions';

/** Level L with mask pattern 0, BCH-coded and masked. */
export const INFORMATION_FORMAT = 0x77c4;
/** BCH-coded version information, drawn only from version 7 on. */
export const INFORMATION_VERSION: Readonly<Record<number, number>> = Object.freeze({ 7: 0x07c94, 8: 0x085bc });

const NON_DEFINI = -1;

/** A square of modules: 1 dark, 0 light; `reserve` marks function patterns and format areas. */
export class MatriceQr {
  readonly cote: number;
  private readonly couleurs: Int8Array;
  private readonly reserves: Uint8Array;

  constructor(cote: number) {
    this.cote = cote;
    this.couleurs = new Int8Array(cote * cote).fill(NON_DEFINI);
    this.reserves = new Uint8Array(cote * cote);
  }

  estSombre(ligne: number, colonne: number): boolean {
    return this.couleurs[ligne * this.cote + colonne] === 1;
  }

  estReserve(ligne: number, colonne: number): boolean {
    return this.reserves[ligne * this.cote + colonne] === 1;
  }

  /** Sets a function module (and reserves it). */
  fixer(ligne: number, colonne: number, sombre: boolean): void {
    this.couleurs[ligne * this.cote + colonne] = sombre ? 1 : 0;
    this.reserves[ligne * this.cote + colonne] = 1;
  }

  reserver(ligne: number, colonne: number): void {
    this.reserves[ligne * this.cote + colonne] = 1;
  }

  /** Sets a data module (left unreserved). */
  poser(ligne: number, colonne: number, sombre: boolean): void {
    this.couleurs[ligne * this.cote + colonne] = sombre ? 1 : 0;
  }
}

function dessinerMotifRecherche(m: MatriceQr, haut: number, gauche: number): void {
  // The 7 × 7 pattern plus its one-module separator, clipped to the symbol.
  for (let dl = -1; dl <= 7; dl++) {
    for (let dc = -1; dc <= 7; dc++) {
      const l = haut + dl;
      const c = gauche + dc;
      if (l < 0 || l >= m.cote || c < 0 || c >= m.cote) continue;
      const anneau = Math.max(Math.abs(dl - 3), Math.abs(dc - 3)); // 0 centre … 3 outer ring, 4 separator
      m.fixer(l, c, anneau !== 2 && anneau !== 4);
    }
  }
}

function dessinerMotifsSynchronisation(m: MatriceQr): void {
  for (let i = 8; i <= m.cote - 9; i++) {
    m.fixer(6, i, i % 2 === 0);
    m.fixer(i, 6, i % 2 === 0);
  }
}

function dessinerMotifsAlignement(m: MatriceQr, centres: readonly number[]): void {
  const dernier = m.cote - 7;
  for (const l of centres) {
    for (const c of centres) {
      // These three would sit on the finder patterns.
      if ((l === 6 && c === 6) || (l === 6 && c === dernier) || (l === dernier && c === 6)) continue;
      for (let dl = -2; dl <= 2; dl++) {
        for (let dc = -2; dc <= 2; dc++) m.fixer(l + dl, c + dc, Math.max(Math.abs(dl), Math.abs(dc)) !== 1);
      }
    }
  }
}

function reserverZonesFormat(m: MatriceQr): void {
  const n = m.cote;
  for (let i = 0; i <= 8; i++) {
    if (i === 6) continue;
    m.reserver(8, i);
    m.reserver(i, 8);
  }
  for (let i = n - 8; i < n; i++) {
    m.reserver(8, i);
    m.reserver(i, 8);
  }
}

function dessinerInformationVersion(m: MatriceQr, mot: number): void {
  const n = m.cote;
  for (let i = 0; i < 18; i++) {
    const sombre = ((mot >>> i) & 1) === 1;
    const a = Math.floor(i / 3);
    const b = n - 11 + (i % 3);
    m.fixer(a, b, sombre);
    m.fixer(b, a, sombre);
  }
}

/** Draws every function pattern in order and reserves the format areas. */
export function dessinerMotifsFonction(m: MatriceQr, version: VersionQr): void {
  const n = m.cote;
  dessinerMotifRecherche(m, 0, 0);
  dessinerMotifRecherche(m, 0, n - 7);
  dessinerMotifRecherche(m, n - 7, 0);
  dessinerMotifsSynchronisation(m);
  dessinerMotifsAlignement(m, version.centresAlignement);
  m.fixer(n - 8, 8, true);
  reserverZonesFormat(m);
  const motVersion = INFORMATION_VERSION[version.numero];
  if (motVersion !== undefined) dessinerInformationVersion(m, motVersion);
}

/** Mask pattern 0: inverted where row + column is even. */
function masque0(ligne: number, colonne: number): boolean {
  return (ligne + colonne) % 2 === 0;
}

/** Zigzag placement of the codewords into the free modules, most significant bit first, then mask 0. */
export function placerDonnees(m: MatriceQr, sequence: Uint8Array): void {
  const n = m.cote;
  const totalBits = sequence.length * 8;
  let bit = 0;
  let montee = true;
  for (let droite = n - 1; droite >= 1; droite -= 2) {
    if (droite === 6) droite = 5; // the vertical timing pattern takes a whole column
    for (let k = 0; k < n; k++) {
      const ligne = montee ? n - 1 - k : k;
      for (const colonne of [droite, droite - 1]) {
        if (m.estReserve(ligne, colonne)) continue;
        const valeur = bit < totalBits && ((sequence[bit >>> 3] >>> (7 - (bit & 7))) & 1) === 1;
        bit++;
        m.poser(ligne, colonne, valeur !== masque0(ligne, colonne));
      }
    }
    montee = !montee;
  }
}

/** Both copies of the format information. */
export function dessinerInformationFormat(m: MatriceQr, mot: number = INFORMATION_FORMAT): void {
  const n = m.cote;
  const bitDe = (i: number) => ((mot >>> i) & 1) === 1;
  for (let i = 0; i <= 5; i++) m.fixer(i, 8, bitDe(i));
  m.fixer(7, 8, bitDe(6));
  m.fixer(8, 8, bitDe(7));
  m.fixer(8, 7, bitDe(8));
  for (let i = 9; i <= 14; i++) m.fixer(8, 14 - i, bitDe(i));
  for (let i = 0; i <= 7; i++) m.fixer(8, n - 1 - i, bitDe(i));
  for (let i = 8; i <= 14; i++) m.fixer(n - 15 + i, 8, bitDe(i));
}
