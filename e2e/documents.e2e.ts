// The documents in real Chromium: the browser build of the PDF writer with its inlined fonts,
// the WebP-to-PNG mend, the print frame, the collaborator download and the host save.
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { imagesPdf, lirePdf } from '../ui/documents/test-support/poppler';
import { ouvrir_page_essai, type PageEssai } from './support/page_essai';

type Fonctions = {
  __pdfListe(n: number, o: string): Promise<string>;
  __pdfFicheAvecWebp(): Promise<{ typeLogo: string; base64: string }>;
  __impression(): Promise<{ message: string; titre: string; imprime: number; retireApres: boolean; cadreVisible: string }>;
  __telecharger(b64: string): Promise<{ succes: boolean; chemin: string; message: string }>;
  __viaHote(): Promise<{ messages: { commande: string; args: Record<string, unknown> }[]; message: string }>;
};

describe('documents (Chromium)', () => {
  let essai: PageEssai;
  beforeAll(async () => {
    essai = await ouvrir_page_essai('e2e/documents/entree.ts');
  });
  afterAll(() => essai?.fermer());

  it('writes a multi-page list PDF with the browser build and embedded Roboto', async () => {
    const b64 = await essai.page.evaluate(() => (globalThis as unknown as Fonctions).__pdfListe(40, 'landscape'));
    const { pages, taille, textes } = lirePdf(b64);
    expect(taille).toBe('841.89 x 595.28');
    expect(pages).toBeGreaterThan(1);
    textes.forEach((t, i) => {
      expect(t).toContain(`A4 Paysage · Page ${i + 1} sur ${pages}`);
      // A page may hold only the signature block, kept whole; every page with rows has the headings.
      if (!t.includes('FER-E-')) return;
      expect(t).toContain('Date commande');
      expect(t).toContain('Prix unitaire ouvrage');
    });
    const avecTotaux = textes.flatMap((t, i) => (t.includes('TOTAL (40)') ? [i] : []));
    const avecLignes = textes.flatMap((t, i) => (t.includes('FER-E-') ? [i] : []));
    expect(avecTotaux).toEqual([avecLignes.at(-1)]);
    expect(textes.at(-1)).toContain('Fait à Brazzaville, le 05/12/2026');
  });

  it('re-encodes a WebP logo to PNG before the writer embeds it', async () => {
    const { typeLogo, base64 } = await essai.page.evaluate(() => (globalThis as unknown as Fonctions).__pdfFicheAvecWebp());
    expect(typeLogo).toBe('data:image/webp');
    const { chemin, textes } = lirePdf(base64);
    expect(textes[0]).toContain('COMMANDE FERRONNERIE');
    // The PNG made by the browser carries an alpha channel, embedded as a soft mask beside it.
    const images = imagesPdf(chemin)
      .split('\n')
      .slice(2)
      .filter((l) => l.trim().split(/\s+/)[2] === 'image');
    expect(images).toHaveLength(1);
    expect(images[0]).toMatch(/\s60\s+30\s/);
  });

  it('prints through a hidden frame that is removed afterwards', async () => {
    const r = await essai.page.evaluate(() => (globalThis as unknown as Fonctions).__impression());
    expect(r).toEqual({
      message: "Aperçu d'impression A4 envoyé vers l'imprimante.",
      titre: 'Essai impression',
      imprime: 1,
      retireApres: true,
      cadreVisible: 'hidden',
    });
  });

  it("downloads the file in a collaborator's browser", async () => {
    const b64 = await essai.page.evaluate(() => (globalThis as unknown as Fonctions).__pdfListe(2, 'portrait'));
    const [telechargement, resultat] = await Promise.all([
      essai.page.waitForEvent('download'),
      essai.page.evaluate((b) => (globalThis as unknown as Fonctions).__telecharger(b), b64),
    ]);
    expect(resultat).toEqual({
      succes: true,
      chemin: 'module2-landscape-1764590400000.pdf',
      message: 'Fichier « module2-landscape-1764590400000.pdf » téléchargé.',
    });
    expect(telechargement.suggestedFilename()).toBe('module2-landscape-1764590400000.pdf');
    const chemin = await telechargement.path();
    expect(readFileSync(chemin).toString('base64')).toBe(b64);
  });

  it('saves through the host command on the main device', async () => {
    const { messages, message } = await essai.page.evaluate(() => (globalThis as unknown as Fonctions).__viaHote());
    expect(messages).toHaveLength(1);
    expect(messages[0].commande).toBe('enregistrer_fichier_local');
    expect(messages[0].args).toMatchObject({ dossierApp: 'VELKOR Ferlando Pro', ouvrirApres: false });
    expect(String(messages[0].args.nomFichier)).toMatch(/^module1-landscape-\d{13}\.pdf$/);
    expect(message).toMatch(
      /^Fichier enregistré dans : C:\\Users\\a\\Documents\\VELKOR Ferlando Pro\\module1-landscape-\d{13}\.pdf \(Paysage \(A4 horizontal\)\)$/,
    );
  });
});
