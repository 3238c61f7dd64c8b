// QR codes for invitation links: model 2, byte mode, level L, versions 1 to 8, mask 0, as an SVG data URL.
import { codewordsDonnees, sequenceFinale } from './qr/codewords';
import { dessinerInformationFormat, dessinerMotifsFonction, MatriceQr, placerDonnees } from './qr/matrice';
import { dataUrlSvg, svgDuSymbole } from './qr/svg';
import { choisirVersion } from './qr/versions';

export const TAILLE_QR_PAR_DEFAUT = 220;

/** The module matrix of the text's UTF-8 bytes (cut to 192 bytes beyond version 8's capacity). */
export function matriceQr(texte: string): MatriceQr {
  const octets = new TextEncoder().encode(texte);
  const version = choisirVersion(octets.length);
  const matrice = new MatriceQr(version.cote);
  dessinerMotifsFonction(matrice, version);
  placerDonnees(matrice, sequenceFinale(codewordsDonnees(octets, version), version));
  dessinerInformationFormat(matrice);
  return matrice;
}

/** The text as a QR code: "data:image/svg+xml;charset=utf-8," and the percent-encoded SVG. */
export function qrCodeSvg(texte: string, taille: number = TAILLE_QR_PAR_DEFAUT): string {
  return dataUrlSvg(svgDuSymbole(matriceQr(texte), taille));
}
