// Every icon of the folder travels inside the script, so that none is a broken image offline.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { ICONES, adresseIcone } from './icones';
import { ICONE_APPLICATION, LOGO_VELKOR } from './imagesMarque';

const DOSSIER = join(import.meta.dirname, '../../assets/icones');

/** The SVG text a data address carries (Vite writes SVG as URL-encoded text, other images as base64). */
function contenu(adresse: string): string {
  const virgule = adresse.indexOf(',');
  const entete = adresse.slice(0, virgule);
  const donnees = adresse.slice(virgule + 1);
  return entete.endsWith(';base64') ? Buffer.from(donnees, 'base64').toString('utf8') : decodeURIComponent(donnees);
}

/** The same drawing whatever the quoting and spacing an encoder chose. */
const normal = (svg: string) => svg.replace(/'/g, '"').replace(/\s+/g, ' ').trim();

describe('icons carried by the script', () => {
  it("holds every file of the folder as an SVG data address with the file's drawing", () => {
    const fichiers = readdirSync(DOSSIER).filter((f) => f.endsWith('.svg'));
    expect(Object.keys(ICONES).sort()).toEqual(fichiers.map((f) => f.slice(0, -4)).sort());
    for (const f of fichiers) {
      const adresse = adresseIcone(f.slice(0, -4));
      expect(adresse, f).toMatch(/^data:image\/svg\+xml[;,]/);
      expect(normal(contenu(adresse)), f).toBe(normal(readFileSync(join(DOSSIER, f), 'utf8')));
    }
  });

  it('keeps the served path for a name the folder does not hold', () => {
    for (const nom of ['absente', 'toString', '__proto__']) expect(adresseIcone(nom)).toBe(`/icones/${nom}.svg`);
  });

  it('carries the application icon and the logo the same way', () => {
    for (const [adresse, fichier] of [
      [ICONE_APPLICATION, 'favicon.svg'],
      [LOGO_VELKOR, 'medias/logo-velkor.svg'],
    ]) {
      expect(adresse).toMatch(/^data:image\/svg\+xml[;,]/);
      expect(normal(contenu(adresse))).toBe(normal(readFileSync(join(DOSSIER, '..', fichier), 'utf8')));
    }
  });
});
