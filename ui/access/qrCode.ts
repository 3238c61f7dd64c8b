// QR codes for invitation links: model 2, byte mode, level L, versions 1 to 8, mask 0, as an SVG data URL.
import { codewords_donnees, sequence_finale } from './qr/codewords';
import { dessiner_information_format, dessiner_motifs_fonction, MatriceQr, placer_donnees } from './qr/matrix';
import { data_url_svg, svg_du_symbole } from './qr/svg';
import { choisir_version } from './qr/versions';

export const TAILLE_QR_PAR_DEFAUT = 220;

/** The module matrix of the text's UTF-8 bytes (cut to 192 bytes beyond version 8's capacity). */
export function matrice_qr(texte: string): MatriceQr {
  const octets = new TextEncoder().encode(texte);
  const version = choisir_version(octets.length);
  const matrice = new MatriceQr(version.cote);
  dessiner_motifs_fonction(matrice, version);
  placer_donnees(matrice, sequence_finale(codewords_donnees(octets, version), version));
  dessiner_information_format(matrice);
  return matrice;
}

/** The text as a QR code: "data:image/svg+xml;charset=utf-8," and the percent-encoded SVG. */
export function qr_code_svg(texte: string, taille: number = TAILLE_QR_PAR_DEFAUT): string {
  return data_url_svg(svg_du_symbole(matrice_qr(texte), taille));
}
