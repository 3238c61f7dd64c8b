// PDFs written by the real writer, read back with Poppler (pdfinfo, pdftotext, pdffonts,
// pdfimages, pdftoppm): an independent check of pages, texts, fonts, images and layout.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { exporterPdf, partagerPdf } from './actions';
import { construireFiche, construireListe, construireVierge } from './construire';
import type { DescriptionDocument } from './description';
import type { EnvironnementSortie } from '../commun/environnement';
import { structureParDefaut, type Structure } from '../commun/identite';
import { rendrePdfBase64 } from './pdf';
import { commandes, exemples, module } from './test-support/enregistrements';
import { imagesPdf, lirePdf, lirePngGris, moyennesParBloc, policesPdf, rasteriser } from './test-support/poppler';

const m1 = module('module1');
const JOUR = new Date(2026, 11, 5, 9, 30);
const RACINE = join(import.meta.dirname, '..', '..');
const PNG = `data:image/png;base64,${readFileSync(join(RACINE, 'assets/icon-256.png')).toString('base64')}`;
const JPEG = `data:image/jpeg;base64,${readFileSync(join(import.meta.dirname, 'test-support/cachet.jpg')).toString('base64')}`;

/** Records whose client cell spans three lines, so a split row would show on two pages. */
function commandesHautes(n: number) {
  return commandes(n).map((c, i) => ({ ...c, nom_client: `Début client ${i + 1}\nmilieu\nFin client ${i + 1}` }));
}

function occurrences(texte: string, motif: string): number {
  return texte.split(motif).length - 1;
}

describe('PDF of a long list', { timeout: 30_000 }, () => {
  const n = 60;
  const d = construireListe(m1, commandesHautes(n), 'portrait', structureParDefaut(), undefined, { maintenant: JOUR });
  const pdf = (async () => lirePdf(await rendrePdfBase64(d)))();

  it('is A4 portrait over several pages with the Roboto fonts embedded', async () => {
    const { pages, taille, chemin } = await pdf;
    expect(pages).toBeGreaterThan(2);
    expect(taille).toBe('595.28 x 841.89');
    const polices = policesPdf(chemin);
    expect(polices).toMatch(/Roboto-Regular\s.*\byes\b/);
    expect(polices).toMatch(/Roboto-Medium\s.*\byes\b/);
  });

  it('has the title in upper case and the header once, on the first page', async () => {
    const { textes } = await pdf;
    expect(textes[0]).toContain('ÉTAT — COMMANDES PORTAILS, GRILLES, CHARRETTES ET DEVIS CLIENTS');
    expect(textes[0]).toContain('Mon Entreprise');
    expect(textes[0]).toContain('Date : 05/12/2026');
    expect(textes.slice(1).some((t) => t.includes('ÉTAT —'))).toBe(false);
  });

  it('repeats the heading row and numbers every page "Page n sur m"', async () => {
    const { textes, pages } = await pdf;
    textes.forEach((t, i) => {
      expect(t).toContain('N° devis / commande');
      expect(t).toContain('Total commande');
      expect(t).toContain(`A4 Portrait · Page ${i + 1} sur ${pages}`);
    });
  });

  it('keeps every row whole on one page and prints each record once', async () => {
    const { textes } = await pdf;
    for (let i = 1; i <= n; i++) {
      const page = textes.findIndex((t) => t.includes(`Début client ${i}\n`) || t.includes(`Début client ${i} `));
      expect(page, `ligne ${i}`).toBeGreaterThanOrEqual(0);
      expect(textes[page], `ligne ${i} coupée`).toMatch(new RegExp(`Fin client ${i}\\b`));
      expect(occurrences(textes.join('\n'), `FER-T-${String(i).padStart(4, '0')}`)).toBe(1);
    }
  });

  it('puts the totals row and the signature block on the last page only', async () => {
    const { textes } = await pdf;
    const derniere = textes.at(-1)!;
    expect(derniere).toContain(`TOTAL (${n})`);
    expect(derniere).toContain('Fait à Brazzaville, le 05/12/2026');
    expect(derniere).toContain('Le Responsable');
    expect(derniere).toContain('Signature et cachet');
    expect(textes.slice(0, -1).some((t) => t.includes('TOTAL (') || t.includes('Fait à'))).toBe(false);
  });
});

describe('PDF documents', { timeout: 30_000 }, () => {
  it('landscape list of module 1: A4 landscape, the three added columns, footer in Paysage', async () => {
    const d = construireListe(m1, exemples('module1'), 'landscape', structureParDefaut(), undefined, { maintenant: JOUR });
    const { taille, textes, pages } = lirePdf(await rendrePdfBase64(d));
    expect(taille).toBe('841.89 x 595.28');
    expect(pages).toBe(1);
    expect(textes[0]).toContain('Profilés & Tôle');
    expect(textes[0]).toContain('Prix unitaire ouvrage');
    expect(textes[0]).not.toContain('Cotes (L×H cm)');
    expect(textes[0]).toContain('A4 Paysage · Page 1 sur 1');
  });

  it('record sheet with logo, signature and stamp: images embedded, signatory printed', async () => {
    const structure: Structure = {
      ...structureParDefaut(),
      villeSignature: '',
      signataireTitre: 'M.',
      signataireNom: 'Anselme Kibangou',
      afficherLogo: true,
      logoDataUrl: PNG,
      apposerSignature: true,
      signatureDataUrl: PNG,
      apposerCachet: true,
      cachetDataUrl: JPEG,
    };
    const d = construireFiche(m1, exemples('module1')[0], 'portrait', structure, JOUR);
    const { textes, chemin } = lirePdf(await rendrePdfBase64(d));
    expect(textes[0]).toContain('COMMANDE FERRONNERIE');
    expect(textes[0]).toContain('Réf. : FER-ZQV-001');
    expect(textes[0]).toContain('Fait à ________, le 05/12/2026');
    expect(textes[0]).toContain('Signature importée');
    expect(textes[0]).not.toContain('Signature et cachet');
    expect(textes[0]).toContain('M. Anselme Kibangou');
    const images = imagesPdf(chemin)
      .split('\n')
      .slice(2)
      .filter((l) => l.trim() !== '');
    // Logo and signature share one image object; the stamp is a JPEG (DCT) one.
    expect(images.some((l) => /\bjpeg\b/.test(l))).toBe(true);
    expect(images.length).toBeGreaterThanOrEqual(3);
  });

  it('blank form: headings, numbered rows, no signature block', async () => {
    const d = construireVierge(m1, structureParDefaut(), 'portrait', JOUR);
    const { textes } = lirePdf(await rendrePdfBase64(d));
    expect(textes[0]).toContain('FICHE DE SAISIE VIERGE');
    expect(textes[0]).toContain('Réf. app');
    expect(textes[0]).toMatch(/\b12\b/);
    expect(textes[0]).not.toContain('Fait à');
  });

  it('an image the writer cannot embed fails the export with its reason; WebP needs a converter', async () => {
    const env: EnvironnementSortie = {
      hotePresent: () => true,
      invoquer: () => Promise.reject(new Error('ne doit pas être appelé')),
      URL,
      attendre: () => {},
    };
    const gif = { ...structureParDefaut(), afficherLogo: true, logoDataUrl: 'data:image/gif;base64,R0lGODlhAQABAAAAACw=' };
    const r = await exporterPdf(construireFiche(m1, exemples('module1')[0], 'portrait', gif), 'x', false, env);
    expect(r.succes).toBe(false);
    expect(r.message).toMatch(/^Erreur export PDF : .+/);
    const webp = { ...structureParDefaut(), afficherLogo: true, logoDataUrl: 'data:image/webp;base64,UklGRhAAAABXRUJQ' };
    const d = construireFiche(m1, exemples('module1')[0], 'portrait', webp, JOUR);
    const converti: string[] = [];
    const b64 = await rendrePdfBase64(d, async (url) => {
      converti.push(url);
      return PNG;
    });
    expect(converti).toEqual([webp.logoDataUrl]);
    expect(lirePdf(b64).pages).toBe(1);
  });
});

describe('PDF layout against the reviewed reference image', { timeout: 30_000 }, () => {
  const REFERENCE = join(import.meta.dirname, 'test-support/reference-liste-paysage.png');
  const BLOC = 12;
  const DPI = 40;

  it('page 1 of a landscape list matches the reference within a loose tolerance', async () => {
    const structure: Structure = { ...structureParDefaut(), afficherLogo: true, logoDataUrl: PNG, signataireNom: 'A. Kibangou' };
    const d: DescriptionDocument = construireListe(m1, commandes(7), 'landscape', structure, undefined, { maintenant: JOUR });
    const chemin = lirePdf(await rendrePdfBase64(d)).chemin;
    const rendu = rasteriser(chemin, 1, DPI);
    if (process.env.VELKOR_MAJ_REFERENCE === '1') writeFileSync(REFERENCE, readFileSync(rendu));
    const attendu = lirePngGris(REFERENCE);
    const obtenu = lirePngGris(rendu);
    expect([obtenu.largeur, obtenu.hauteur]).toEqual([attendu.largeur, attendu.hauteur]);
    const a = moyennesParBloc(attendu, BLOC);
    const o = moyennesParBloc(obtenu, BLOC);
    const ecarts = a.map((v, i) => Math.abs(v - o[i]));
    const moyenne = ecarts.reduce((s, e) => s + e, 0) / ecarts.length;
    // Identical layouts differ by rendering noise only (≈ 0); a missing signature block
    // moves some squares by more than 35 grey levels, one row less moves the mean by ≈ 2.
    expect(moyenne).toBeLessThan(1.5);
    expect(Math.max(...ecarts)).toBeLessThan(20);
  });
});

/** A main device whose host answers `chemin` to every save. */
function hote(chemin = '') {
  const appels: { commande: string; args: Record<string, unknown> }[] = [];
  const env: EnvironnementSortie = {
    hotePresent: () => true,
    invoquer: async <T>(commande: string, args: Record<string, unknown>) => {
      appels.push({ commande, args });
      return chemin as T;
    },
    URL,
    attendre: () => {},
  };
  return { env, appels };
}

describe('sharing a PDF', { timeout: 30_000 }, () => {
  it('a render failure while sharing reads "Partage PDF impossible."', async () => {
    const gif = { ...structureParDefaut(), afficherLogo: true, logoDataUrl: 'data:image/gif;base64,R0lGODlhAQABAAAAACw=' };
    const d = construireFiche(module('module1'), exemples('module1')[0], 'portrait', gif);
    const { env, appels } = hote();
    expect(await partagerPdf(d, 'module1', env)).toEqual({ succes: false, message: 'Partage PDF impossible.' });
    expect(appels).toEqual([]);
  });

  it('a saved share names the path', async () => {
    const d = construireFiche(module('module1'), exemples('module1')[0], 'landscape', structureParDefaut());
    const { env, appels } = hote('D:\\Docs\\module1-landscape.pdf');
    const r = await partagerPdf(d, 'module1', env);
    expect(r.message).toBe('Fichier prêt à partager : D:\\Docs\\module1-landscape.pdf');
    expect(appels[0].args.nomFichier).toBe('module1-landscape.pdf');
  });
});
