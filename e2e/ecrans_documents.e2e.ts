// The documents' screens in Chromium, through the whole application: the A4 viewer (paging,
// zoom, orientation), the document downloads of a browser without the host, the settings
// (identity on the home heading and in a PDF, form display preferences).
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Download, Locator, Page } from 'playwright-core';
import { lirePdf } from '../ui/documents/test-support/poppler';
import { annoncer_ecritures, base_application, ouvrir_appareil_neuf } from './support/application';
import { nouvelle_page } from './support/chromium';
import { application_et_chromium } from './support/suite_chromium';

const MODULE1 = 'Commandes portails, grilles, charrettes et devis clients';

const suite = application_et_chromium();

/**
 * Replaces the orders by `n` copies of the first example, numbered FER-E-0001…, written straight
 * into the page's database, then announced as another window's write would be.
 */
async function semerCommandes(page: Page, n: number) {
  const base = await base_application(page);
  await base.evaluate(async (base, nombre) => {
    const tx = base.transaction('commandes_ferronnerie', 'readwrite');
    const store = tx.objectStore('commandes_ferronnerie');
    const modele = await new Promise<Record<string, unknown>>((ok) => {
      const r = store.get('ex-module1-1');
      r.onsuccess = () => ok(r.result);
    });
    store.clear();
    for (let i = 1; i <= nombre; i++) {
      const numero = 'FER-E-' + String(i).padStart(4, '0');
      store.put({
        ...modele,
        id: 'essai-' + i,
        numero_commande: numero,
        est_exemple: false,
        modifie_le: new Date(Date.UTC(2026, 0, 1, 0, 0, i)).toISOString(),
      });
    }
    await new Promise<void>((ok, ko) => {
      tx.oncomplete = () => ok();
      tx.onerror = () => ko(tx.error);
    });
    base.close();
  }, n);
  await base.dispose();
  await annoncer_ecritures(page, ['commandes_ferronnerie']);
}

async function ouvrirModule1(page: Page) {
  await page.getByRole('button', { name: MODULE1, exact: true }).first().click();
  await page.locator('table tbody tr[data-ligne]').first().waitFor();
}

function visualiseur(page: Page): Locator {
  return page.getByRole('dialog', { name: /^Visualiseur PDF A4 : / });
}

function preferencesOrientation(page: Page): Promise<Record<string, string> | null> {
  return page.evaluate(() => JSON.parse(localStorage.getItem('velkor-doc-orientation-v1') ?? 'null'));
}

function texteStatut(page: Page): Promise<string> {
  return page.locator('.velkor-espace > .velkor-message p').innerText();
}

/** The PDF of a download, read back by Poppler. */
async function pdfTelecharge(telechargement: Download) {
  const chemin = await telechargement.path();
  return lirePdf(readFileSync(chemin).toString('base64'));
}

describe('A4 viewer on a list of 40 orders (desktop 1280×800)', () => {
  let page: Page;
  beforeAll(async () => {
    page = await nouvelle_page(suite.navigateur, 1280, 800);
    await ouvrir_appareil_neuf(page, suite.application.url);
    await semerCommandes(page, 40);
    await ouvrirModule1(page);
  }, 60_000);
  afterAll(() => page?.close());

  it('pages a portrait list 16 rows at a time and remembers the list orientation', async () => {
    await page
      .getByRole('radiogroup', { name: 'Orientation du document A4 (impression et PDF)' })
      .getByRole('radio', { name: 'Portrait' })
      .click();
    expect(await preferencesOrientation(page)).toMatchObject({ liste: 'portrait', derniere: 'portrait', vierge: 'landscape' });
    await page.getByRole('button', { name: 'Aperçu', exact: true }).click();
    const v = visualiseur(page);
    expect(await v.getAttribute('aria-label')).toBe('Visualiseur PDF A4 : État — ' + MODULE1);
    await expect.poll(() => v.getByText(/^Page \d+ \/ \d+$/).innerText()).toBe('Page 1 / 3');
    expect(await v.getByRole('button', { name: 'Préc.' }).isDisabled()).toBe(true);
    expect(await v.locator('.velkor-feuille-table tbody tr').count()).toBe(16);
    await v.getByRole('button', { name: 'Suiv.' }).click();
    await v.getByRole('button', { name: 'Suiv.' }).click();
    expect(await v.getByText(/^Page \d+ \/ \d+$/).innerText()).toBe('Page 3 / 3');
    expect(await v.getByRole('button', { name: 'Suiv.' }).isDisabled()).toBe(true);
    // The last page holds the 8 remaining rows, the totals row and the signature.
    expect(await v.locator('.velkor-feuille-table tbody tr').count()).toBe(8);
    expect(await v.locator('.velkor-feuille-table tfoot').innerText()).toContain('TOTAL (40)');
    expect(await v.getByText('A4 Portrait · Page 3 / 3').count()).toBe(1);
  });

  it('fits the width, then the page, and holds the manual zoom between 20 % and 200 %', async () => {
    const v = visualiseur(page);
    const zoom = v.locator('.velkor-zoom-valeur');
    const scene = await v.locator('.velkor-visualiseur-scene').evaluate((s) => ({ l: s.clientWidth, h: s.clientHeight }));
    const hauteurFeuille = await v.locator('.velkor-visualiseur-echelle').evaluate((e) => (e as HTMLElement).offsetHeight);
    const pourcent = (z: number) => `${Math.round(Math.round(z * 10000) / 100)} %`;
    // Width mode: the sheet (794 px) in the stage's width less 20.
    expect(await zoom.innerText()).toBe(pourcent(Math.min(1, (scene.l - 20) / 794)));
    await v.getByRole('button', { name: 'Page', exact: true }).click();
    const attendu = Math.min(1, (scene.l - 20) / 794, (scene.h - 20) / Math.max(1123, hauteurFeuille));
    await expect.poll(() => zoom.innerText()).toBe(pourcent(attendu));
    expect(await v.getByRole('button', { name: 'Page', exact: true }).getAttribute('aria-pressed')).toBe('true');

    for (let i = 0; i < 8; i++) await v.getByRole('button', { name: 'Zoom arrière' }).click();
    expect(await zoom.innerText()).toBe('20 %');
    expect(await v.getByRole('button', { name: 'Page', exact: true }).getAttribute('aria-pressed')).toBe('false');
    for (let i = 0; i < 20; i++) await v.getByRole('button', { name: 'Zoom avant' }).click();
    expect(await zoom.innerText()).toBe('200 %');
    // The frame follows the zoom, so the stage scrolls over the enlarged sheet.
    const cadre = await v.locator('.velkor-visualiseur-cadre').evaluate((c) => (c as HTMLElement).offsetWidth);
    expect(cadre).toBe(794 * 2);
    await v.getByRole('button', { name: 'Largeur' }).click();
    expect(await zoom.innerText()).toBe(pourcent(Math.min(1, (scene.l - 20) / 794)));
  });

  it('switching to landscape in the viewer returns to page 1 and stores the list orientation', async () => {
    const v = visualiseur(page);
    await v.getByRole('button', { name: 'Préc.' }).click();
    expect(await v.getByText(/^Page \d+ \/ \d+$/).innerText()).toBe('Page 2 / 3');
    await v.getByRole('radiogroup', { name: 'Orientation A4' }).getByRole('radio', { name: 'Paysage' }).click();
    await expect.poll(() => v.getByText(/^Page \d+ \/ \d+$/).innerText()).toBe('Page 1 / 4');
    expect(await v.locator('.velkor-feuille-table tbody tr').count()).toBe(10);
    expect(await preferencesOrientation(page)).toMatchObject({ liste: 'landscape', derniere: 'landscape' });
    // The list tools follow the viewer.
    await page.keyboard.press('Escape');
    await expect.poll(() => visualiseur(page).count()).toBe(0);
    const outil = page.getByRole('radiogroup', { name: 'Orientation du document A4 (impression et PDF)' });
    expect(await outil.getByRole('radio', { name: 'Paysage' }).getAttribute('aria-checked')).toBe('true');
  });

  it('downloads the PDF of the viewer and the blank form without the host', async () => {
    await page
      .getByRole('radiogroup', { name: 'Orientation du document A4 (impression et PDF)' })
      .getByRole('radio', { name: 'Portrait' })
      .click();
    await page.getByRole('button', { name: 'Aperçu', exact: true }).click();
    const v = visualiseur(page);
    const [telechargement] = await Promise.all([page.waitForEvent('download'), v.getByRole('button', { name: 'Enregistrer PDF' }).click()]);
    const nom = telechargement.suggestedFilename();
    expect(nom).toMatch(/^module1-portrait-\d{13}\.pdf$/);
    await expect.poll(() => v.getByRole('status').innerText()).toBe(`Fichier « ${nom} » téléchargé. (Portrait (A4 vertical))`);
    const pdf = await pdfTelecharge(telechargement);
    expect(pdf.taille).toBe('595.28 x 841.89');
    expect(pdf.textes.join('\n')).toContain('TOTAL (40)');
    await v.getByRole('button', { name: 'Fermer le visualiseur documentaire' }).click();
    expect(await texteStatut(page)).toBe(`Fichier « ${nom} » téléchargé. (Portrait (A4 vertical))`);

    // The stored blank-form preference is landscape, but the list was set to portrait during this visit.
    expect((await preferencesOrientation(page))?.vierge).toBe('landscape');
    const [vierge] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Fiche vierge' }).click()]);
    expect(vierge.suggestedFilename()).toBe('fiche-vierge-module1-portrait.pdf');
    expect((await pdfTelecharge(vierge)).taille).toBe('595.28 x 841.89');
    await expect.poll(() => texteStatut(page)).toBe('Fichier « fiche-vierge-module1-portrait.pdf » téléchargé. (Portrait (A4 vertical))');
  });

  it('shows a record sheet in two pairs per row after switching it to landscape', async () => {
    await page.locator('table tbody tr[data-ligne]').first().getByRole('button', { name: 'Ouvrir' }).click();
    await page.getByRole('button', { name: 'Aperçu', exact: true }).click();
    const v = visualiseur(page);
    expect(await v.getAttribute('aria-label')).toBe('Visualiseur PDF A4 : Commande ferronnerie');
    expect(await v.locator('.velkor-feuille-table thead th').allInnerTexts()).toEqual(['Rubrique', 'Information enregistrée']);
    await v.getByRole('radiogroup', { name: 'Orientation A4' }).getByRole('radio', { name: 'Paysage' }).click();
    await expect
      .poll(() => v.locator('.velkor-feuille-table thead th').allInnerTexts())
      .toEqual(['Rubrique', 'Information', 'Rubrique', 'Information']);
    expect(await v.locator('.velkor-feuille-table tbody tr').count()).toBe(7);
    expect(await preferencesOrientation(page)).toMatchObject({ fiche: 'landscape', liste: 'portrait' });
    await v.getByRole('button', { name: "Retour à l'écran précédent" }).click();
    expect(await visualiseur(page).count()).toBe(0);
  });
});

describe('settings (desktop 1280×800)', () => {
  let page: Page;
  beforeAll(async () => {
    page = await nouvelle_page(suite.navigateur, 1280, 800);
    await ouvrir_appareil_neuf(page, suite.application.url);
  }, 60_000);
  afterAll(() => page?.close());

  it('stores the identity, shows it on the home heading after a restart and prints it in a PDF', async () => {
    await page.getByRole('button', { name: 'Paramètres' }).click();
    await page.getByRole('textbox', { name: 'Entreprise *' }).fill('Ferronnerie Lumière');
    await page.getByRole('combobox', { name: 'Pays & devise' }).selectOption('CD');
    expect(await page.getByRole('textbox', { name: 'Mentions en-tête A4' }).inputValue()).toBe(
      'République démocratique du Congo\nDevise : CDF (CDF)',
    );
    await page.getByRole('textbox', { name: 'Ville signature' }).fill('Kinshasa');
    await page.getByRole('textbox', { name: 'Signataire' }).fill('Jean Mavoungou');
    await page.getByRole('button', { name: "Enregistrer l'identité" }).click();
    await expect
      .poll(() => page.locator('.velkor-parametres > .velkor-message').innerText())
      .toContain('Identité et préférences documentaires enregistrées.');

    await page.reload();
    await page.getByRole('heading', { name: 'Tableau de bord — Ferronnerie Lumière' }).waitFor();
    expect(await page.locator('.velkor-accueil-session').innerText()).toContain('République démocratique du Congo · CDF');

    await ouvrirModule1(page);
    await page.locator('table tbody tr[data-ligne]').first().getByRole('button', { name: 'Ouvrir' }).click();
    const [telechargement] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Exporter PDF' }).click()]);
    expect(telechargement.suggestedFilename()).toMatch(/^module1-portrait-\d{13}\.pdf$/);
    const texte = (await pdfTelecharge(telechargement)).textes.join('\n');
    expect(texte).toContain('Ferronnerie Lumière');
    expect(texte).toContain('République démocratique du Congo');
    expect(texte).toContain('Devise : CDF (CDF)');
    expect(texte).toMatch(/Fait à Kinshasa, le \d\d\/\d\d\/\d{4}/);
    expect(texte).toContain('Jean Mavoungou');
    expect(texte).toMatch(/\d CDF/);
  });

  it('changes the height of entry-form fields with the "Affichage" slider', async () => {
    await page.getByRole('button', { name: 'Paramètres' }).click();
    const hauteur = page.getByRole('slider', { name: /^Hauteur \(/ });
    expect(await page.getByText('Hauteur (44 px)').count()).toBe(1);
    await hauteur.fill('56');
    await page.getByRole('slider', { name: /^Écart libellé \(/ }).fill('16');
    expect(await page.getByText('Hauteur (56 px)').count()).toBe(1);
    const exemple = page.getByRole('textbox', { name: 'Exemple de libellé' });
    expect(await exemple.evaluate((e) => e.getBoundingClientRect().height)).toBe(56);

    await ouvrirModule1(page);
    await page.getByRole('button', { name: 'Ajouter Commande ferronnerie' }).click();
    const champ = page.getByRole('textbox', { name: 'Client / Propriétaire *' });
    expect(await champ.evaluate((e) => e.getBoundingClientRect().height)).toBe(56);
    const stocke = await page.evaluate(() => JSON.parse(localStorage.getItem('velkor-form-affichage') ?? 'null'));
    expect(stocke).toMatchObject({ hauteurChampPx: 56, espacementLibellePx: 16, versionSchema: 2 });
  });
});
