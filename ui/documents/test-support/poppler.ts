// Reads PDFs with Poppler's command-line tools, an independent reader of what the writer produced.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

export interface PdfLu {
  chemin: string;
  pages: number;
  /** "595.28 x 841.89" */
  taille: string;
  /** Text of each page, in reading order with the layout kept. */
  textes: string[];
}

export function ecrirePdf(base64: string, nom = 'document.pdf'): string {
  const dossier = mkdtempSync(join(tmpdir(), 'velkor-pdf-'));
  const chemin = join(dossier, nom);
  writeFileSync(chemin, Buffer.from(base64, 'base64'));
  return chemin;
}

export function lirePdf(base64: string): PdfLu {
  const chemin = ecrirePdf(base64);
  const info = execFileSync('pdfinfo', [chemin], { encoding: 'utf8' });
  const pages = Number(/^Pages:\s+(\d+)/m.exec(info)?.[1]);
  const taille = /^Page size:\s+([\d.]+ x [\d.]+)/m.exec(info)?.[1] ?? '';
  const textes = Array.from({ length: pages }, (_, i) =>
    execFileSync('pdftotext', ['-layout', '-enc', 'UTF-8', '-f', String(i + 1), '-l', String(i + 1), chemin, '-'], { encoding: 'utf8' }),
  );
  return { chemin, pages, taille, textes };
}

export function policesPdf(chemin: string): string {
  return execFileSync('pdffonts', [chemin], { encoding: 'utf8' });
}

export function imagesPdf(chemin: string): string {
  return execFileSync('pdfimages', ['-list', chemin], { encoding: 'utf8' });
}

/** Rasterises one page to a grey-level PNG at `dpi`; answers the PNG's path. */
export function rasteriser(chemin: string, page: number, dpi: number): string {
  const base = chemin.replace(/\.pdf$/, `-p${page}`);
  execFileSync('pdftoppm', ['-png', '-gray', '-r', String(dpi), '-f', String(page), '-l', String(page), '-singlefile', chemin, base]);
  return `${base}.png`;
}

export interface ImageGrise {
  largeur: number;
  hauteur: number;
  pixels: Uint8Array;
}

const OCTETS_PAR_PIXEL: Record<number, number> = { 0: 1, 2: 3, 6: 4 };

/** Decodes an 8-bit, non-interlaced grey, RGB or RGBA PNG (what pdftoppm writes) into grey levels. */
export function lirePngGris(chemin: string): ImageGrise {
  const octets = readFileSync(chemin);
  let pos = 8;
  let largeur = 0;
  let hauteur = 0;
  let bpp = 1;
  const donnees: Buffer[] = [];
  while (pos < octets.length) {
    const longueur = octets.readUInt32BE(pos);
    const type = octets.toString('latin1', pos + 4, pos + 8);
    const corps = octets.subarray(pos + 8, pos + 8 + longueur);
    if (type === 'IHDR') {
      largeur = corps.readUInt32BE(0);
      hauteur = corps.readUInt32BE(4);
      bpp = OCTETS_PAR_PIXEL[corps[9]] ?? 0;
      if (corps[8] !== 8 || bpp === 0 || corps[12] !== 0) throw new Error('PNG 8 bits non entrelacé attendu');
    } else if (type === 'IDAT') {
      donnees.push(corps);
    }
    pos += 12 + longueur;
  }
  const brut = inflateSync(Buffer.concat(donnees));
  const ligne = largeur * bpp;
  const clair = new Uint8Array(ligne * hauteur);
  for (let y = 0; y < hauteur; y++) {
    const filtre = brut[y * (ligne + 1)];
    for (let x = 0; x < ligne; x++) {
      const v = brut[y * (ligne + 1) + 1 + x];
      const a = x >= bpp ? clair[y * ligne + x - bpp] : 0;
      const b = y > 0 ? clair[(y - 1) * ligne + x] : 0;
      const c = x >= bpp && y > 0 ? clair[(y - 1) * ligne + x - bpp] : 0;
      let predit = 0;
      if (filtre === 1) predit = a;
      else if (filtre === 2) predit = b;
      else if (filtre === 3) predit = (a + b) >> 1;
      else if (filtre === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predit = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      clair[y * ligne + x] = (v + predit) & 0xff;
    }
  }
  const pixels = new Uint8Array(largeur * hauteur);
  const canaux = Math.min(bpp, 3);
  for (let i = 0; i < pixels.length; i++) {
    let somme = 0;
    for (let k = 0; k < canaux; k++) somme += clair[i * bpp + k];
    pixels[i] = Math.round(somme / canaux);
  }
  return { largeur, hauteur, pixels };
}

/** Mean grey level of each `bloc` × `bloc` square, so small rendering noise fades out. */
export function moyennesParBloc(image: ImageGrise, bloc: number): number[] {
  const colonnes = Math.ceil(image.largeur / bloc);
  const lignes = Math.ceil(image.hauteur / bloc);
  const sommes = new Array<number>(colonnes * lignes).fill(0);
  const nombres = new Array<number>(colonnes * lignes).fill(0);
  for (let y = 0; y < image.hauteur; y++) {
    for (let x = 0; x < image.largeur; x++) {
      const i = Math.floor(y / bloc) * colonnes + Math.floor(x / bloc);
      sommes[i] += image.pixels[y * image.largeur + x];
      nombres[i]++;
    }
  }
  return sommes.map((s, i) => s / nombres[i]);
}

export interface MotPlace {
  texte: string;
  xMin: number;
  yMin: number;
  xMax: number;
  yMax: number;
}

export interface PagePlacee {
  largeur: number;
  hauteur: number;
  /** Words in the order the writer drew them. */
  mots: MotPlace[];
}

function decoderEntites(texte: string): string {
  return texte
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&#39;/g, "'")
    .replace(/&amp;/g, '&');
}

/** Every word of every page with its box in points (`pdftotext -bbox`). */
export function motsPlaces(chemin: string): PagePlacee[] {
  const xhtml = execFileSync('pdftotext', ['-bbox', '-enc', 'UTF-8', chemin, '-'], { encoding: 'utf8' });
  const pages: PagePlacee[] = [];
  for (const [, largeur, hauteur, corps] of xhtml.matchAll(/<page width="([\d.]+)" height="([\d.]+)">([\s\S]*?)<\/page>/g)) {
    const mots = [...corps.matchAll(/<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)<\/word>/g)].map(
      ([, xMin, yMin, xMax, yMax, texte]) => ({
        texte: decoderEntites(texte),
        xMin: Number(xMin),
        yMin: Number(yMin),
        xMax: Number(xMax),
        yMax: Number(yMax),
      }),
    );
    pages.push({ largeur: Number(largeur), hauteur: Number(hauteur), mots });
  }
  return pages;
}
