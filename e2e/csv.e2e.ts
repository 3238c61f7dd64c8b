// CSV export and import in Chromium, through the whole application and the real list tools: the
// downloaded files checked byte for byte, an export → import → export round trip, every module's
// file read back by an independent CSV reader, and a file saved by LibreOffice Calc in French
// (formatted amounts, JJ/MM/AA dates) imported exactly.
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { calculerChamps, MODULES, aujourdhui } from '../ui/catalogue';
import { relireAvecPython } from '../ui/workspace/csv/test-support/relecturePython';
import { ouvrir_appareil_neuf, servir_application, type ApplicationServie } from './support/application';
import { lancer_chromium, nouvelle_page, type Navigateur } from './support/chromium';

const MODULE1 = 'Commandes portails, grilles, charrettes et devis clients';
const BOM = '\uFEFF';
const CRLF = '\r\n';
const ENTETE_MODULE1 =
  'N° devis / commande;Date commande;Date pose / livraison;Client / Propriétaire;Ouvrage métallique;Profilés & Tôle;Nb ouvrages;' +
  'Prix unitaire ouvrage;Total commande;Avance reçue;Solde à percevoir;Paiement;Avancement atelier;Cotes (L×H cm), serrure & lieu pose';
/** The three examples in the list's order (delivery date ascending), as the file must hold them. */
const EXEMPLES_MODULE1 = [
  'FER-ZQV-003;24/11/2026;29/11/2026;M. Fulbert (Livreur Marché Total);Charrette / Pousse-pousse renforcé;Cornière 35 + Fer plat + Grillage;' +
    '1;115000;115000;115000;0;Espèces;Posé, Livré & Soldé;"Charrette lourde charge 600 kg sur essieu renforcé et 2 roues pneus neufs ; livrée et soldée."',
  'FER-ZQV-002;27/11/2026;02/12/2026;Mme Prisca Mabiala (Villa 6 fenêtres);Grille anti-vol fenêtre / porte;Fer forgé plein / Barreaux Ø 14;' +
    '6;45000;270000;150000;120000;Espèces;Antirouille & Peinture;6 grilles décoratives 140×120 cm en fer carré 14 mm avec volutes et pattes de scellement.',
  'FER-ZQV-001;25/11/2026;05/12/2026;M. Anselme Kibangou (Parcelle Moungali);Portail coulissant / 2 battants;Tube carré 40×40 + Tôle 15/10;' +
    '1;380000;380000;220000;160000;MTN Mobile Money;En soudure & meulage;Portail 2 battants 360×220 cm + portillon piéton, 2 couches antirouille gris et serrure blindée.',
];
/** A file prepared by hand: a formula-looking client, grouped amounts, a quoted value over two lines. */
const FICHIER_PREPARE =
  'N° devis / commande;Date pose / livraison;Client / Propriétaire;Nb ouvrages;Prix unitaire ouvrage;Avance reçue;Cotes (L×H cm), serrure & lieu pose\r\n' +
  'IMP-001;01/01/2027;"=HYPERLINK(""http://x"")";2;1 250 000;500000;"L 120; H 200\nserrure ""3 points"""\r\n';
const LIGNE_IMPORTEE = `IMP-001;${aujourdhui()};01/01/2027;"'=HYPERLINK(""http://x"")";;;2;1250000;2500000;500000;2000000;;;"L 120; H 200\nserrure ""3 points"""`;

let application: ApplicationServie;
let navigateur: Navigateur;
let page: Page;
let dossier: string;
/** Saved once by LibreOffice Calc in French (see csv/LISEZMOI.md): "115 000 FCFA" amounts, "24/11/26" dates. */
const FICHIER_LIBREOFFICE = join(import.meta.dirname, 'csv', 'commandes-libreoffice-fr.csv');
/** Its three lines as the product must then export them: its own dates, bare amounts, totals recomputed. */
const LIGNES_LIBREOFFICE = [
  'LO-001;24/11/2026;29/11/2026;M. Fulbert (Livreur Marché Total);Charrette / Pousse-pousse renforcé;Cornière 35 + Fer plat + Grillage;' +
    '1;115000;115000;115000;0;Espèces;Posé, Livré & Soldé;"Charrette lourde ; livrée et soldée."',
  'LO-002;27/11/2026;02/12/2026;Mme Prisca Mabiala (Villa 6 fenêtres);Grille anti-vol fenêtre / porte;Fer forgé plein / Barreaux Ø 14;' +
    '6;45000;270000;150000;120000;Espèces;Antirouille & Peinture;6 grilles 140×120 cm, volutes',
  'LO-003;05/01/2027;14/02/2027;M. Anselme Kibangou (Parcelle Moungali);Portail coulissant / 2 battants;Tube carré 40×40 + Tôle 15/10;' +
    '2;1250000;2500000;1000000;1500000;MTN Mobile Money;En soudure & meulage;"Portail 360×220 cm, serrure ""3 points"""',
];
/** Module 1's last export, read back by Python with the other modules' files. */
let exportModule1: Buffer | null = null;

beforeAll(async () => {
  dossier = await mkdtemp(join(tmpdir(), 'velkor-csv-e2e-'));
  application = await servir_application();
  navigateur = await lancer_chromium();
  page = await nouvelle_page(navigateur, 1280, 800);
  await ouvrir_appareil_neuf(page, application.url);
}, 120_000);

afterAll(async () => {
  await navigateur?.fermer();
  await application?.fermer();
  if (dossier) await rm(dossier, { recursive: true, force: true });
});

/** The workspace's own message (exports). */
const message = () => page.locator('.velkor-espace .velkor-message p').innerText();
/** The notice the shell keeps for the last import. */
const avisImport = () => page.locator('.velkor-avis-import-message').last().innerText();
const decompte = () => page.locator('.velkor-espace-entete p').innerText();

async function ouvrirModule(nom: string) {
  await page.getByRole('button', { name: nom, exact: true }).first().click();
  await page.getByRole('heading', { name: nom, level: 2 }).waitFor();
}

/** Presses "CSV" and returns the downloaded file's name and bytes. */
async function exporter(): Promise<{ nom: string; octets: Buffer }> {
  const [telechargement] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: 'CSV', exact: true }).click(),
  ]);
  const chemin = await telechargement.path();
  return { nom: telechargement.suggestedFilename(), octets: await readFile(chemin) };
}

/** Chooses a file through "Importer CSV", waits for the import's notice, then closes it. */
async function importer(contenu: string | Buffer, attendu: string) {
  const [choix] = await Promise.all([page.waitForEvent('filechooser'), page.getByRole('button', { name: 'Importer CSV' }).click()]);
  await choix.setFiles({ name: 'commandes.csv', mimeType: 'text/csv', buffer: Buffer.from(contenu) });
  await expect.poll(avisImport, { timeout: 30_000 }).toBe(attendu);
  await page.getByRole('button', { name: "Fermer l'avis d'import CSV" }).click();
}

const fichier = (...lignes: string[]) => Buffer.from(BOM + [ENTETE_MODULE1, ...lignes].join(CRLF), 'utf8');

describe('CSV through the list tools (Chromium, 1280×800)', () => {
  it('exports the three examples of module 1 as the exact file', async () => {
    await ouvrirModule(MODULE1);
    await expect.poll(decompte).toBe('3 éléments (exemples)');
    const { nom, octets } = await exporter();
    expect(nom).toBe(`module1-${aujourdhui().replaceAll('/', '-')}.csv`);
    expect(octets.equals(fichier(...EXEMPLES_MODULE1))).toBe(true);
    expect(await message()).toContain(`3 ligne(s) CSV exportée(s). Fichier « ${nom} » téléchargé.`);
  });

  it('export → import → export gives back the same lines, each now twice', async () => {
    await importer(FICHIER_PREPARE, '1 ligne(s) importée(s) depuis le fichier CSV.');
    await expect.poll(decompte).toBe('4 éléments');
    const premier = await exporter();
    expect(premier.octets.equals(fichier(...EXEMPLES_MODULE1, LIGNE_IMPORTEE))).toBe(true);

    // The same picker takes the exported file at once (it was emptied after the first choice).
    await importer(premier.octets, '4 ligne(s) importée(s) depuis le fichier CSV.');
    await expect.poll(decompte).toBe('8 éléments');
    const second = await exporter();
    const doubles = [...EXEMPLES_MODULE1, LIGNE_IMPORTEE].flatMap((l) => [l, l]);
    expect(second.octets.equals(fichier(...doubles))).toBe(true);
    exportModule1 = second.octets;
  });

  it("every module's file reads back in Python's csv module with the same cells", async () => {
    const chemins = [join(dossier, 'module1.csv')];
    await writeFile(chemins[0], exportModule1 ?? Buffer.alloc(0));
    for (const module of MODULES.slice(1)) {
      await ouvrirModule(module.nom);
      await expect.poll(decompte).toBe('3 éléments (exemples)');
      const { octets } = await exporter();
      const chemin = join(dossier, `${module.id}.csv`);
      await writeFile(chemin, octets);
      chemins.push(chemin);
    }
    const [module1, ...lus] = relireAvecPython(chemins);
    expect(module1).toHaveLength(9);
    expect(module1[0]).toEqual(ENTETE_MODULE1.split(';'));
    const importee = module1.find((l) => l[0] === 'IMP-001')!;
    expect([importee[3], importee[8], importee[13]]).toEqual(['\'=HYPERLINK("http://x")', '2500000', 'L 120; H 200\nserrure "3 points"']);
    expect(module1.slice(1).map((l) => l[7])).toEqual(['115000', '115000', '45000', '45000', '380000', '380000', '1250000', '1250000']);

    MODULES.slice(1).forEach((module, i) => {
      const [entete, ...lignes] = lus[i];
      expect(entete).toEqual(module.champs.map((c) => c.libelle));
      const attendues = module.exemples.map((ex) => {
        const e = calculerChamps(module, { ...ex });
        // Texts a spreadsheet would run as formulas (the telephone numbers "+242 …") carry the apostrophe.
        return module.champs.map((c) => {
          const v = e[c.cle];
          return v === undefined ? '' : typeof v === 'string' && /^[=+\-@\t\r]/.test(v) ? `'${v}` : String(v);
        });
      });
      const trier = (l: string[][]) => [...l].sort((a, b) => JSON.stringify(a).localeCompare(JSON.stringify(b)));
      expect(trier(lignes)).toEqual(trier(attendues));
    });
  });

  it('a file saved by LibreOffice Calc in French imports exactly: amounts with grouping and currency, JJ/MM/AA dates', async () => {
    const octets = await readFile(FICHIER_LIBREOFFICE);
    // The fixture is what LibreOffice writes: no-break spaces in amounts, two-digit years.
    expect(octets.toString('utf8')).toContain('115\u00a0000 FCFA;');
    expect(octets.toString('utf8')).toContain(';24/11/26;29/11/26;');
    await ouvrirModule(MODULE1);
    const avant = Number((await decompte()).match(/^\d+/)![0]);
    await importer(octets, '3 ligne(s) importée(s) depuis le fichier CSV.');
    await expect.poll(decompte).toBe(`${avant + 3} éléments`);
    await page.locator('input[type="search"]').fill('LO-00');
    await expect.poll(decompte).toMatch(/^3 /);
    const { octets: exporte } = await exporter();
    const lignes = exporte.toString('utf8').slice(1).split(CRLF).slice(1).sort();
    expect(lignes).toEqual(LIGNES_LIBREOFFICE);
    await page.locator('input[type="search"]').fill('');
  });
});
