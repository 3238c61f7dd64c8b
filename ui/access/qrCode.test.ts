import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { qrCodeSvg } from './qrCode';

const PREFIXE = 'data:image/svg+xml;charset=utf-8,';
const LIEN_INVITATION = 'http://192.168.1.20:47820/rejoindre-equipe?invite=483920';

function svgDe(dataUrl: string): string {
  expect(dataUrl.startsWith(PREFIXE)).toBe(true);
  return decodeURIComponent(dataUrl.slice(PREFIXE.length));
}

/** Side of the drawn symbol in modules, from the viewBox (which adds a 4-module quiet zone each side). */
function coteDuSymbole(svg: string): number {
  const m = /viewBox="0 0 (\d+) \1"/.exec(svg);
  expect(m).not.toBeNull();
  return Number(m![1]) - 8;
}

/** Dark modules as a set of "row,column" read back from the path (quiet zone removed). */
function modulesSombres(svg: string): Set<string> {
  const d = /<path d="([^"]*)"/.exec(svg)![1];
  const sombres = new Set<string>();
  for (const m of d.matchAll(/M(\d+),(\d+)h1v1h-1z/g)) sombres.add(`${Number(m[2]) - 4},${Number(m[1]) - 4}`);
  expect(d.replace(/M\d+,\d+h1v1h-1z/g, '')).toBe('');
  return sombres;
}

const octets = (texte: string) => Buffer.from(texte, 'utf8');
// ASCII text of an exact length, with varied characters so the data area is not a flat pattern.
const texteDe = (longueur: number) => 'Atelier Ferlando: portail 3x2 m, 150000 FCFA; grille #12 / ref. ZQV-'.repeat(4).slice(0, longueur);

describe('qrCodeSvg : choix de la version', () => {
  it.each([
    ['17 bytes fit version 1', texteDe(17), 21],
    ['18 bytes need version 2', texteDe(18), 25],
    ['the empty text is version 1', '', 21],
    ['a 56-byte join link is version 4', LIEN_INVITATION, 33],
    ['8 × "é" are 16 UTF-8 bytes: version 1', 'é'.repeat(8), 21],
    ['9 × "é" are 18 UTF-8 bytes: version 2', 'é'.repeat(9), 25],
    ['192 bytes fill version 8', texteDe(192), 49],
    ['300 bytes stay in version 8', texteDe(250) + texteDe(50), 49],
  ])('%s', (_cas, texte, cote) => {
    expect(LIEN_INVITATION).toHaveLength(56);
    expect(coteDuSymbole(svgDe(qrCodeSvg(texte)))).toBe(cote);
  });
});

// "VELKOR" in version 1, module by module ('#' dark): row 8 and column 8 carry the format word 0x77C4
// around the top-left finder. The same symbol is read back by the independent reader below.
const SYMBOLE_VELKOR = [
  '#######...#.#.#######',
  '#.....#.....#.#.....#',
  '#.###.#.#.#...#.###.#',
  '#.###.#.....#.#.###.#',
  '#.###.#..#.##.#.###.#',
  '#.....#..###..#.....#',
  '#######.#.#.#.#######',
  '........#.#..........',
  '###.#####.#.###...#..',
  '#.#......###.#.#...#.',
  '...#..##...#.###.####',
  '##.###.##.####.##..##',
  '#..#..#.#..#.###..###',
  '........#.#...##..#..',
  '#######.#.#.#...#.###',
  '#.....#.#.#...###..##',
  '#.###.#.#...#.#.#.###',
  '#.###.#....#.#...###.',
  '#.###.#.#..#.#####..#',
  '#.....#.##.###..#..#.',
  '#######.#..#.###..###',
];

describe('qrCodeSvg : texte SVG et data URL', () => {
  it('writes the exact SVG of a small symbol', () => {
    let chemin = '';
    SYMBOLE_VELKOR.forEach((ligne, r) => {
      [...ligne].forEach((module, c) => {
        if (module === '#') chemin += `M${c + 4},${r + 4}h1v1h-1z`;
      });
    });
    const attendu =
      '<svg xmlns="http://www.w3.org/2000/svg" width="220" height="220" viewBox="0 0 29 29">' +
      `<rect width="100%" height="100%" fill="#FFFFFF"/><path d="${chemin}" fill="#111318"/></svg>`;
    expect(svgDe(qrCodeSvg('VELKOR'))).toBe(attendu);
    expect(svgDe(qrCodeSvg('VELKOR', 200))).toBe(attendu.replace('"220" height="220"', '"200" height="200"'));
  });

  it('percent-encodes the SVG like a URI component', () => {
    const url = qrCodeSvg('', 200);
    expect(
      url.startsWith(
        PREFIXE +
          '%3Csvg%20xmlns%3D%22http%3A%2F%2Fwww.w3.org%2F2000%2Fsvg%22%20width%3D%22200%22' +
          '%20height%3D%22200%22%20viewBox%3D%220%200%2029%2029%22%3E%3Crect%20width%3D%22100%25%22',
      ),
    ).toBe(true);
    expect(url).toContain('fill%3D%22%23111318%22%2F%3E%3C%2Fsvg%3E');
    // Only the unreserved characters of a URI component stay as they are.
    expect(url.slice(PREFIXE.length)).toMatch(/^[A-Za-z0-9\-_.!~*'()%]+$/);
  });
});

// Error-correcting words computed here from the standard's BCH codes, not taken from the encoder.
function bch(valeur: number, generateur: number, degreGenerateur: number): number {
  let reste = valeur << degreGenerateur;
  for (let bit = 31 - Math.clz32(reste); bit >= degreGenerateur; bit--) {
    if ((reste >>> bit) & 1) reste ^= generateur << (bit - degreGenerateur);
  }
  return (valeur << degreGenerateur) | reste;
}
const FORMAT_L_MASQUE_0 = bch(0b01000, 0b10100110111, 10) ^ 0b101010000010010;
const motVersion = (v: number) => bch(v, 0b1111100100101, 12);

describe('qrCodeSvg : informations de format et de version', () => {
  const lire = (sombres: Set<string>, positions: [number, number][]) =>
    positions.reduce((mot, [r, c], i) => mot | (sombres.has(`${r},${c}`) ? 1 << i : 0), 0);

  it.each([
    ['', 21],
    [texteDe(120), 41],
    [texteDe(150), 45],
    [texteDe(190), 49],
  ])('carries level L / mask 0 twice, and the version word from version 7 on (%#)', (texte, n) => {
    const sombres = modulesSombres(svgDe(qrCodeSvg(texte)));
    const autourHautGauche: [number, number][] = [
      [0, 8],
      [1, 8],
      [2, 8],
      [3, 8],
      [4, 8],
      [5, 8],
      [7, 8],
      [8, 8],
      [8, 7],
      [8, 5],
      [8, 4],
      [8, 3],
      [8, 2],
      [8, 1],
      [8, 0],
    ];
    const partage: [number, number][] = [
      ...Array.from({ length: 8 }, (_, i): [number, number] => [8, n - 1 - i]),
      ...Array.from({ length: 7 }, (_, i): [number, number] => [n - 7 + i, 8]),
    ];
    expect(lire(sombres, autourHautGauche)).toBe(FORMAT_L_MASQUE_0);
    expect(lire(sombres, partage)).toBe(FORMAT_L_MASQUE_0);
    expect(sombres.has(`${n - 8},8`)).toBe(true);
    const version = (n - 17) / 4;
    if (version < 7) return;
    const basGauche = Array.from({ length: 18 }, (_, i): [number, number] => [n - 11 + (i % 3), Math.floor(i / 3)]);
    const hautDroite = basGauche.map(([r, c]): [number, number] => [c, r]);
    expect(lire(sombres, basGauche)).toBe(motVersion(version));
    expect(lire(sombres, hautDroite)).toBe(motVersion(version));
  });
});

// The real proof: every symbol is drawn by an SVG renderer and read by an independent ISO/IEC 18004 reader.
describe('qrCodeSvg : relu par un lecteur indépendant (rsvg-convert + zbarimg)', () => {
  const dossier = mkdtempSync(join(tmpdir(), 'velkor-qr-'));
  afterAll(() => rmSync(dossier, { recursive: true, force: true }));
  let compteur = 0;

  function relire(dataUrl: string): Buffer {
    const base = join(dossier, `symbole-${compteur++}`);
    writeFileSync(`${base}.svg`, svgDe(dataUrl));
    execFileSync('rsvg-convert', ['--format', 'png', '--output', `${base}.png`, `${base}.svg`]);
    // -Sbinary: the bytes exactly as the symbol holds them, with no guess at their character set (and
    // then nothing appended). A symbol that cannot be read makes zbarimg exit with 4, hence a throw here.
    return execFileSync('zbarimg', ['--nodbus', '--raw', '-q', '--oneshot', '-Sbinary', `${base}.png`], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
  }

  const CAPACITES = [17, 32, 53, 78, 106, 134, 154, 192];
  const decoupe = Buffer.from('€'.repeat(70), 'utf8'); // 210 bytes: the cut at 192 lands inside a character

  it.each<[string, string, Buffer]>([
    ['the empty text', '', Buffer.alloc(0)],
    ['a short text', 'VELKOR', octets('VELKOR')],
    [
      'an accented French text',
      'Reçu n° 12 — soudure à l’arc, 15 000 FCFA (façade côté cour)',
      octets('Reçu n° 12 — soudure à l’arc, 15 000 FCFA (façade côté cour)'),
    ],
    ['the join link', LIEN_INVITATION, octets(LIEN_INVITATION)],
    [
      'the join link on another address',
      'http://10.0.0.254:47820/rejoindre-equipe?invite=000017',
      octets('http://10.0.0.254:47820/rejoindre-equipe?invite=000017'),
    ],
    ...CAPACITES.map((n, i): [string, string, Buffer] => [`version ${i + 1} filled to ${n} bytes`, texteDe(n), octets(texteDe(n))]),
    ...CAPACITES.slice(0, 7).map((n, i): [string, string, Buffer] => [
      `${n + 1} bytes, one more than version ${i + 1}`,
      texteDe(n + 1),
      octets(texteDe(n + 1)),
    ]),
    ['accented text exactly at version 1 capacity', 'é'.repeat(8) + 'a', octets('é'.repeat(8) + 'a')],
    ['more than 192 bytes, cut to 192', texteDe(250) + texteDe(40), octets(texteDe(250) + texteDe(40)).subarray(0, 192)],
    ['a cut inside a multi-byte character keeps exactly 192 bytes', '€'.repeat(70), decoupe.subarray(0, 192)],
  ])('%s', (_cas, texte, attendu) => {
    expect(relire(qrCodeSvg(texte))).toEqual(attendu);
  });

  it('reads the join link at the size of the team screen', () => {
    expect(relire(qrCodeSvg(LIEN_INVITATION, 200))).toEqual(octets(LIEN_INVITATION));
  });
});
