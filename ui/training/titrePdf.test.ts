// Certificates and diplomas written by the real PDF writer, read back with Poppler.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { imagesPdf, lirePdf, policesPdf, rasteriser } from '../documents/test-support/poppler';
import { EDITEUR } from '../catalogue/application';
import { enregistrerTitrePdf, rendreTitrePdfBase64 } from './sortieTitre';
import { CERTIFICAT_ESSAI, DIPLOME_ESSAI } from './test-support/titres';
import type { EnvironnementSortie } from '../commun/environnement';

const CERTIFICAT = CERTIFICAT_ESSAI;
const DIPLOME = DIPLOME_ESSAI;

/** Text with every run of blanks made one space, so wrapped and column-laid lines compare plainly. */
const plat = (t: string) => t.replace(/\s+/g, ' ');

describe('certificate and diploma PDFs', { timeout: 60_000 }, () => {
  const certificat = (async () => lirePdf(await rendreTitrePdfBase64(CERTIFICAT)))();
  const diplome = (async () => lirePdf(await rendreTitrePdfBase64(DIPLOME)))();

  it.each([
    ['certificate', certificat],
    ['diploma', diplome],
  ])('the %s is one A4 portrait page with Roboto embedded and the three images', async (_, pdf) => {
    const { pages, taille, chemin } = await pdf;
    expect(pages).toBe(1);
    expect(taille).toBe('595.28 x 841.89');
    expect(policesPdf(chemin)).toMatch(/Roboto-Medium\s.*\byes\b/);
    // Logo, signature and stamp at their own sizes.
    const images = imagesPdf(chemin)
      .split('\n')
      .filter((l) => /^\s*\d+\s+\d+\s+image/.test(l));
    expect(images.map((l) => l.trim().split(/\s+/).slice(3, 5).join('x')).sort()).toEqual(['292x147', '440x442', '460x356']);
  });

  it('the certificate reads its texts in order', async () => {
    const texte = plat((await certificat).textes[0]);
    const attendus = [
      'VELKOR',
      'Réf. : CERT-ZQV-MODULE1-7338',
      'Réussite : 03/11/2026',
      'Délivré le : 03/11/2026',
      'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE',
      'Décerné à',
      'Awa Ngoma',
      'VELKOR certifie que Awa Ngoma a réussi le module « Commandes portails, grilles, charrettes et devis clients » de la formation officielle',
      "à l'utilisation de VELKOR Ferlando Pro, avec la note vérifiée de 16/20 (seuil requis : 14/20).",
      'Application métier VELKOR Ferlando Pro (v1.0.1)',
      'Module validé',
      '— Note 16/20',
      'Date de réussite / Date de délivrance 03/11/2026 / 03/11/2026',
      'Fait à Brazzaville, le 03/11/2026',
      'POUR VELKOR',
      'Réf. CERT-ZQV-MODULE1-7338 · Page 1 / 1',
    ];
    let position = 0;
    for (const a of attendus) {
      const trouve = texte.indexOf(a, position);
      expect(trouve, `« ${a} » après la position ${position}`).toBeGreaterThanOrEqual(0);
      position = trouve + a.length;
    }
    expect(texte).toContain('WhatsApp officiel : +242');
    expect(texte).not.toContain('avec succès');
  });

  it('the diploma has its own title, statement and course row', async () => {
    const texte = plat((await diplome).textes[0]);
    expect(texte).toContain('DIPLÔME OFFICIEL VELKOR DE FIN DE FORMATION');
    expect(texte).toContain(
      "l'ensemble des 5 modules de la formation officielle à l'utilisation de l'application métier VELKOR Ferlando Pro (v1.0.1).",
    );
    expect(texte).toContain('Parcours validé Intégralité des 5 modules métier');
    expect(texte).toContain('Réf. : DIPL-ZQV-4821');
    expect(texte).not.toContain('Module validé');
    expect(texte).toContain('a complété et réussi l');
    expect(texte).not.toContain('avec succès');
  });

  it.each([
    ['certificate', certificat],
    ['diploma', diplome],
  ])('the %s fills the sheet: its signatory name sits in the lowest fifth of the page', async (_, pdf) => {
    const { chemin } = await pdf;
    const bbox = execFileSync('pdftotext', ['-bbox', '-enc', 'UTF-8', chemin, '-'], { encoding: 'utf8' });
    const dernier = EDITEUR.nomSignataire.split(' ').at(-1)!;
    const y = Number(new RegExp(`yMax="([\\d.]+)">${dernier}<`).exec(bbox)?.[1]);
    expect(y).toBeGreaterThan(841.89 * 0.8);
  });

  it('renders to a picture (kept under build/ for a person to look at)', async () => {
    for (const [nom, pdf] of [
      ['certificat', certificat],
      ['diplome', diplome],
    ] as const) {
      const png = rasteriser((await pdf).chemin, 1, 60);
      const dossier = join(import.meta.dirname, '..', '..', 'build', 'apercus');
      mkdirSync(dossier, { recursive: true });
      copyFileSync(png, join(dossier, `${nom}.png`));
    }
  });
});

describe('saving a certificate', { timeout: 60_000 }, () => {
  function hote(): EnvironnementSortie & { appels: Record<string, unknown>[] } {
    const appels: Record<string, unknown>[] = [];
    return {
      appels,
      hotePresent: () => true,
      invoquer: async <T>(_: string, args: Record<string, unknown>) => {
        appels.push(args);
        return `/home/atelier/Documents/VELKOR Ferlando Pro/${String(args.nomFichier)}` as T;
      },
      URL,
      attendre: () => undefined,
    };
  }

  it('goes through the host under the same name each time, never opened afterwards', async () => {
    const env = hote();
    const r1 = await enregistrerTitrePdf(CERTIFICAT, env);
    const r2 = await enregistrerTitrePdf(CERTIFICAT, env);
    expect(r1).toEqual({
      succes: true,
      chemin: '/home/atelier/Documents/VELKOR Ferlando Pro/Certificat-VELKOR-CERT-ZQV-MODULE1-7338.pdf',
      message: 'Fichier enregistré dans : /home/atelier/Documents/VELKOR Ferlando Pro/Certificat-VELKOR-CERT-ZQV-MODULE1-7338.pdf',
    });
    expect(r2.chemin).toBe(r1.chemin);
    expect(env.appels.map((a) => [a.nomFichier, a.ouvrirApres])).toEqual([
      ['Certificat-VELKOR-CERT-ZQV-MODULE1-7338.pdf', false],
      ['Certificat-VELKOR-CERT-ZQV-MODULE1-7338.pdf', false],
    ]);
    expect(Buffer.from(String(env.appels[0].contenuBase64), 'base64').subarray(0, 5).toString('latin1')).toBe('%PDF-');
  });

  it('names the diploma after its reference and reports a host failure as a failure', async () => {
    const env = hote();
    env.invoquer = async () => {
      throw new Error('disque plein');
    };
    const r = await enregistrerTitrePdf(DIPLOME, env);
    expect(r.succes).toBe(false);
    expect(r.message).toBe("Échec d'enregistrement Windows : disque plein");
    const ok = hote();
    expect((await enregistrerTitrePdf(DIPLOME, ok)).chemin).toMatch(/\/Diplome-VELKOR-DIPL-ZQV-4821\.pdf$/);
  });
});
