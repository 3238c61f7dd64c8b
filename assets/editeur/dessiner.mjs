// Draws the publisher's fixed images (logo, handwritten signature, round stamp) as SVG, then renders
// each to a PNG of its fixed size with rsvg-convert. Run again after changing a drawing:
//   node assets/editeur/dessiner.mjs
//
// Each image also gets a "-pdf" copy laid on white without an alpha channel: certificates print it
// on a white page, where it looks the same, and the PDF writer embeds such a PNG as it is instead
// of decoding and re-compressing its pixels at every render.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import { decodePng } from '../../scripts/png-decode.mjs';

const ICI = import.meta.dirname;
const MEDIAS = join(ICI, '..', 'medias');
const BLEU = '#1D3F91';
const OR = '#E8A808';
const ENCRE = '#1B3A9C';
const POLICE = "'DejaVu Sans', sans-serif";

/** Logo 292 × 147: an anvil with sparks over the word VELKOR and a gold underline. */
function logo() {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="292" height="147" viewBox="0 0 292 147">
  <g stroke-linecap="round" stroke-linejoin="round">
    <path d="M104 70h62c0 10-8 16-20 17v10h12v8h-52v-8h12v-10c-10-2-14-8-14-17z" fill="${BLEU}"/>
    <path d="M86 70h18v7c-8 0-14-3-18-7z" fill="${BLEU}"/>
    <path d="M146 58 156 30M160 60l22-22M166 66l28-6M138 56l-2-20" stroke="${OR}" stroke-width="5" fill="none"/>
    <circle cx="186" cy="34" r="4" fill="${OR}"/>
    <circle cx="200" cy="58" r="3" fill="${OR}"/>
  </g>
  <text x="146" y="134" text-anchor="middle" font-family="${POLICE}" font-weight="bold" font-size="34" letter-spacing="6" fill="${BLEU}">VELKOR</text>
  <rect x="62" y="139" width="168" height="5" rx="2.5" fill="${OR}"/>
</svg>
`;
}

/** Signature 460 × 356: one cursive stroke with a loop and a flourish, in blue ink. */
function signature() {
  const trait = [
    'M52 214',
    'C70 150 104 92 128 96',
    'C150 100 120 200 108 236',
    'C132 176 160 132 182 140',
    'C200 148 176 214 184 226',
    'C196 240 214 180 236 170',
    'C252 164 244 220 258 224',
    'C274 228 282 150 306 118',
    'C322 98 334 120 318 156',
    'C302 192 296 226 316 228',
    'C340 230 360 190 384 184',
    'C400 180 396 212 412 210',
  ].join(' ');
  const paraphe = 'M70 272 C150 244 260 240 400 256 C340 262 250 282 176 292';
  return `<svg xmlns="http://www.w3.org/2000/svg" width="460" height="356" viewBox="0 0 460 356">
  <g fill="none" stroke="${ENCRE}" stroke-linecap="round" stroke-linejoin="round">
    <path d="${trait}" stroke-width="7"/>
    <path d="${paraphe}" stroke-width="5"/>
    <path d="M322 86l10 6" stroke-width="6"/>
  </g>
</svg>
`;
}

/**
 * Letters of `texte` set one by one along a circle (centre cx, cy, radius r), from angle a0 to a1
 * (degrees, clockwise from the top); `enBas` turns them to read upright along the lower arc.
 */
function texteCirculaire(texte, cx, cy, r, a0, a1, taille, enBas = false) {
  const lettres = [...texte];
  const pas = (a1 - a0) / Math.max(1, lettres.length - 1);
  return lettres
    .map((lettre, i) => {
      const a = a0 + i * pas;
      const rad = (a * Math.PI) / 180;
      const x = cx + r * Math.sin(rad);
      const y = cy - r * Math.cos(rad);
      return `<text x="${x.toFixed(1)}" y="${y.toFixed(1)}" transform="rotate(${(enBas ? a - 180 : a).toFixed(1)} ${x.toFixed(1)} ${y.toFixed(1)})" text-anchor="middle" dominant-baseline="central" font-size="${taille}">${lettre}</text>`;
    })
    .join('\n    ');
}

/** Round stamp 440 × 442: two rings, the publisher's name around, a star and the year in the middle. */
function cachet() {
  const cx = 220;
  const cy = 221;
  const encre = '#2B4FB8';
  const etoile = Array.from({ length: 10 }, (_, i) => {
    const r = i % 2 === 0 ? 34 : 14;
    const a = (i * Math.PI) / 5;
    return `${(cx + r * Math.sin(a)).toFixed(1)},${(cy - 40 - r * Math.cos(a)).toFixed(1)}`;
  }).join(' ');
  return `<svg xmlns="http://www.w3.org/2000/svg" width="440" height="442" viewBox="0 0 440 442">
  <g opacity="0.86" fill="${encre}" stroke="${encre}" font-family="${POLICE}" font-weight="bold">
    <circle cx="${cx}" cy="${cy}" r="200" fill="none" stroke-width="10"/>
    <circle cx="${cx}" cy="${cy}" r="186" fill="none" stroke-width="3"/>
    <circle cx="${cx}" cy="${cy}" r="118" fill="none" stroke-width="4"/>
    <g stroke="none">
    ${texteCirculaire('VELKOR · ÉDITEUR OFFICIEL', cx, cy, 153, -96, 96, 34)}
    ${texteCirculaire('BRAZZAVILLE', cx, cy, 153, 236, 124, 30, true)}
    </g>
    <circle cx="${cx - 166}" cy="${cy + 52}" r="6" stroke="none"/>
    <circle cx="${cx + 166}" cy="${cy + 52}" r="6" stroke="none"/>
    <polygon points="${etoile}" stroke="none"/>
    <text x="${cx}" y="${cy + 30}" text-anchor="middle" font-size="30" stroke="none">FORMATION</text>
    <text x="${cx}" y="${cy + 70}" text-anchor="middle" font-size="30" stroke="none">CERTIFIÉE</text>
    <rect x="${cx - 70}" y="${cy + 84}" width="140" height="5" stroke="none"/>
  </g>
</svg>
`;
}

const DESSINS = [
  ['logo-editeur', logo(), 292, 147],
  ['signature-editeur', signature(), 460, 356],
  ['cachet-editeur', cachet(), 440, 442],
];

const CRC = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(octets) {
  let c = 0xffffffff;
  for (const o of octets) c = CRC[(c ^ o) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function bloc(type, corps) {
  const tete = Buffer.alloc(8);
  tete.writeUInt32BE(corps.length, 0);
  tete.write(type, 4, 'latin1');
  const fin = Buffer.alloc(4);
  fin.writeUInt32BE(crc32(Buffer.concat([tete.subarray(4), corps])), 0);
  return Buffer.concat([tete, corps, fin]);
}

/** The RGBA pixels of the PNG that rsvg-convert wrote. */
function lireRgba(chemin) {
  const image = decodePng(readFileSync(chemin));
  if (image.channels !== 4) throw new Error(`${chemin} : PNG RGBA attendu`);
  return { largeur: image.width, hauteur: image.height, px: image.pixels };
}

/** The image laid on white, as an RGB PNG (each row with the "Up" filter). */
function ecrireRgbSurBlanc({ largeur, hauteur, px }, chemin) {
  const ligne = largeur * 3;
  const rgb = new Uint8Array(ligne * hauteur);
  for (let i = 0; i < largeur * hauteur; i++) {
    const alpha = px[i * 4 + 3] / 255;
    for (let k = 0; k < 3; k++) rgb[i * 3 + k] = Math.round(px[i * 4 + k] * alpha + 255 * (1 - alpha));
  }
  const filtre = Buffer.alloc((ligne + 1) * hauteur);
  for (let y = 0; y < hauteur; y++) {
    filtre[y * (ligne + 1)] = 2;
    for (let x = 0; x < ligne; x++) {
      const haut = y > 0 ? rgb[(y - 1) * ligne + x] : 0;
      filtre[y * (ligne + 1) + 1 + x] = (rgb[y * ligne + x] - haut) & 0xff;
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(largeur, 0);
  ihdr.writeUInt32BE(hauteur, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  writeFileSync(chemin, Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    bloc('IHDR', ihdr),
    bloc('IDAT', deflateSync(filtre, { level: 9 })),
    bloc('IEND', Buffer.alloc(0)),
  ]));
}

for (const [nom, svg, largeur, hauteur] of DESSINS) {
  const source = join(ICI, `${nom}.svg`);
  const png = join(MEDIAS, `${nom}.png`);
  writeFileSync(source, svg);
  execFileSync('rsvg-convert', ['-w', String(largeur), '-h', String(hauteur), '-f', 'png', '-o', png, source]);
  ecrireRgbSurBlanc(lireRgba(png), join(ICI, `${nom}-pdf.png`));
}
