// The symbol as an SVG image inside a data URL.
import type { MatriceQr } from './matrice';

/** Light modules around the symbol on every side, as readers require. */
export const ZONE_CALME = 4;
const PREFIXE_DATA_URL = 'data:image/svg+xml;charset=utf-8,';

/** One SVG document: white background, then one path with a unit square per dark module. */
export function svgDuSymbole(m: MatriceQr, taille: number): string {
  const largeur = m.cote + 2 * ZONE_CALME;
  const carres: string[] = [];
  for (let l = 0; l < m.cote; l++) {
    for (let c = 0; c < m.cote; c++) {
      if (m.estSombre(l, c)) carres.push(`M${c + ZONE_CALME},${l + ZONE_CALME}h1v1h-1z`);
    }
  }
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${taille}" height="${taille}" viewBox="0 0 ${largeur} ${largeur}">` +
    '<rect width="100%" height="100%" fill="#FFFFFF"/>' +
    `<path d="${carres.join('')}" fill="#111318"/></svg>`
  );
}

/** Percent-encoded like a URI component (everything but A–Z a–z 0–9 - _ . ! ~ * ' ( ) as %XX of UTF-8). */
export function dataUrlSvg(svg: string): string {
  return PREFIXE_DATA_URL + encodeURIComponent(svg);
}
