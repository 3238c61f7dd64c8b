// The module workspace in Chromium, through the whole application at desktop and phone sizes,
// and alone for what a reader's rights show.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { ouvrir_appareil_neuf } from './support/application';
import { nouvelle_page } from './support/chromium';
import { empaqueter } from './support/paquet';
import { servir_dossier } from './support/serveur_statique';
import { application_et_chromium } from './support/suite_chromium';

const MODULE1 = 'Commandes portails, grilles, charrettes et devis clients';
const NBSP = '\u00a0';

/** Run after the browser is closed (a static server waits for the browser's open connections). */
const aFermerEnsuite: (() => Promise<void>)[] = [];
const suite = application_et_chromium(async () => {
  for (const f of aFermerEnsuite) await f();
});

function lignes(page: Page): Locator {
  return page.locator('table tbody tr[data-ligne]');
}

async function premieresCellules(page: Page): Promise<string[]> {
  return (await lignes(page).locator('td:nth-child(2)').allInnerTexts()).map((t) => t.replace(/\s+/g, ' ').trim());
}

function decompte(page: Page): Locator {
  return page.locator('.velkor-espace-entete p');
}

describe('module workspace on the desktop (1280×800)', () => {
  let page: Page;
  beforeAll(async () => {
    page = await nouvelle_page(suite.navigateur, 1280, 800);
    await ouvrir_appareil_neuf(page, suite.application.url);
    await page.getByRole('button', { name: MODULE1, exact: true }).first().click();
  });
  afterAll(() => page?.close());

  it('lists the three examples in delivery-date order with their EXEMPLE marks', async () => {
    await expect.poll(() => decompte(page).innerText()).toBe('3 éléments (exemples)');
    expect(await premieresCellules(page)).toEqual(['EXEMPLE FER-ZQV-003', 'EXEMPLE FER-ZQV-002', 'EXEMPLE FER-ZQV-001']);
    await expect.poll(() => page.getByRole('button', { name: 'Date pose / livraison [A-Z]' }).count()).toBe(1);
  });

  it('searches without accents or case, over identifiers too', async () => {
    const recherche = page.getByRole('searchbox', { name: 'Rechercher dans ' + MODULE1 });
    await recherche.fill('espece');
    await expect.poll(() => premieresCellules(page)).toEqual(['EXEMPLE FER-ZQV-003', 'EXEMPLE FER-ZQV-002']);
    await recherche.fill('ex-module1');
    await expect.poll(() => lignes(page).count()).toBe(3);
    await recherche.fill('');
  });

  it('takes a new order typed from the keyboard, with live totals and refused bad values', async () => {
    await page.getByRole('button', { name: 'Ajouter Commande ferronnerie' }).click();
    await expect.poll(() => page.getByRole('heading', { name: 'Enregistrer — Commande ferronnerie' }).count()).toBe(1);

    const dateCommande = page.getByRole('textbox', { name: 'Date commande *' });
    await dateCommande.click();
    await page.keyboard.press('Control+A');
    await page.keyboard.type('31022026');
    expect(await dateCommande.inputValue()).toBe('31/02/2026');
    await expect.poll(() => page.getByText("La date 31/02/2026 n'existe pas dans le calendrier.").count()).toBe(1);

    await page.getByRole('textbox', { name: 'Client / Propriétaire *' }).click();
    await page.keyboard.type('M. Clavier (Poto-Poto)');
    await page.getByRole('textbox', { name: 'Nb ouvrages *' }).click();
    await page.keyboard.type('2');
    await page.getByRole('textbox', { name: 'Prix unitaire ouvrage (FCFA) *' }).click();
    await page.keyboard.type('-45000');
    await page.getByRole('textbox', { name: 'Avance reçue (FCFA) *' }).click();
    await page.keyboard.type('100000');
    await page.keyboard.press('Enter');
    await expect.poll(() => page.getByText('Le champ « Prix unitaire ouvrage » ne peut pas être négatif.').count()).toBe(1);
    await expect.poll(() => page.getByText("La date 31/02/2026 n'existe pas dans le calendrier.").count()).toBe(1);

    const prix = page.getByRole('textbox', { name: 'Prix unitaire ouvrage (FCFA) *' });
    await prix.click();
    await page.keyboard.press('Control+A');
    await page.keyboard.type('45000');
    expect(await page.getByRole('textbox', { name: 'Total commande (FCFA)' }).inputValue()).toBe(`90${NBSP}000 FCFA`);
    expect(await page.getByRole('textbox', { name: 'Solde à percevoir (FCFA)' }).inputValue()).toBe('0 FCFA');
    await page.getByRole('textbox', { name: 'Client / Propriétaire *' }).click(); // leaves the amount: grouped
    expect(await prix.inputValue()).toBe('45\u202f000');

    await dateCommande.click();
    await page.keyboard.press('Control+A');
    await page.keyboard.type('28022026');
    await page.getByRole('textbox', { name: 'Client / Propriétaire *' }).press('Enter');

    await expect.poll(() => page.getByRole('status').innerText()).toContain('Enregistrement créé avec succès.');
    await expect.poll(() => decompte(page).innerText()).toBe('4 éléments');
    const nouvelle = lignes(page).filter({ hasText: 'M. Clavier (Poto-Poto)' });
    expect(await nouvelle.count()).toBe(1);
    expect(await nouvelle.innerText()).toContain(`90${NBSP}000 FCFA`);
    // The indicators count the real order alone.
    expect(await page.locator('.velkor-indicateur-valeur').first().innerText()).toBe(`90${NBSP}000 FCFA`);
  });

  it('selects a filled amount or number on focus (Tab or click), so typing replaces it', async () => {
    await lignes(page).filter({ hasText: 'M. Clavier (Poto-Poto)' }).getByRole('button', { name: 'Modifier' }).click();
    const nb = page.getByRole('textbox', { name: 'Nb ouvrages *' });
    const prix = page.getByRole('textbox', { name: 'Prix unitaire ouvrage (FCFA) *' });
    const avance = page.getByRole('textbox', { name: 'Avance reçue (FCFA) *' });
    await expect.poll(() => prix.inputValue()).toBe('45\u202f000');
    const etapes: [string, () => Promise<void>, Locator, string, string][] = [
      ['click on a number', () => nb.click(), nb, '3', '3'],
      [
        'Tab from the number into an amount',
        async () => (await nb.focus(), await page.keyboard.press('Tab')),
        prix,
        '50000',
        '50\u202f000',
      ],
      [
        'Tab past the computed total into the advance',
        async () => (await prix.focus(), await page.keyboard.press('Tab'), await page.keyboard.press('Tab')),
        avance,
        '150000',
        '150\u202f000',
      ],
      ['click back on an amount', () => prix.click(), prix, '70000', '70\u202f000'],
    ];
    for (const [cas, entrer, champ, frappe, groupe] of etapes) {
      await entrer();
      await expect.poll(() => champ.evaluate((el) => el === document.activeElement), { message: cas }).toBe(true);
      const selection = await champ.evaluate((el: HTMLInputElement) => [el.selectionStart, el.selectionEnd, el.value.length]);
      expect(selection[0], cas).toBe(0);
      expect(selection[1], cas).toBe(selection[2]);
      await page.keyboard.type(frappe);
      expect(await champ.inputValue(), cas).toBe(frappe);
      await page.getByRole('textbox', { name: 'Client / Propriétaire *' }).click();
      expect(await champ.inputValue(), cas).toBe(groupe);
    }
    expect(await page.getByRole('textbox', { name: 'Total commande (FCFA)' }).inputValue()).toBe(`210${NBSP}000 FCFA`);
    await page.getByRole('button', { name: 'Annuler' }).click();
    await page.getByRole('button', { name: 'Abandonner' }).click();
    await expect.poll(() => lignes(page).filter({ hasText: 'M. Clavier (Poto-Poto)' }).innerText()).toContain(`90${NBSP}000 FCFA`);
  });

  it('deletes the new order after confirmation', async () => {
    const nouvelle = lignes(page).filter({ hasText: 'M. Clavier (Poto-Poto)' });
    await nouvelle.getByRole('checkbox').check();
    await page.getByRole('button', { name: 'Supprimer (1)' }).click();
    const dialogue = page.getByRole('alertdialog', { name: 'Confirmer la suppression' });
    expect(await dialogue.innerText()).toContain('Voulez-vous supprimer définitivement 1 élément(s) sélectionné(s) ?');
    await dialogue.getByRole('button', { name: 'Confirmer la suppression' }).click();
    await expect.poll(() => page.getByRole('status').innerText()).toContain('1 élément(s) supprimé(s) définitivement.');
    await expect.poll(() => decompte(page).innerText()).toBe('3 éléments (exemples)');
  });

  it('opens a record and comes back to the list with the back button of the header', async () => {
    await lignes(page).first().getByRole('button', { name: 'Ouvrir' }).click();
    await expect.poll(() => page.getByRole('heading', { name: 'Fiche Commande ferronnerie — FER-ZQV-003' }).count()).toBe(1);
    await page.getByRole('button', { name: 'Retour à la liste' }).click();
    await expect.poll(() => lignes(page).count()).toBe(3);
  });
});

describe('module workspace on a phone (390×844)', () => {
  let page: Page;
  beforeAll(async () => {
    page = await nouvelle_page(suite.navigateur, 390, 844);
    await ouvrir_appareil_neuf(page, suite.application.url);
    await page.getByRole('button', { name: 'Commandes & Devis' }).first().click();
  });
  afterAll(() => page?.close());

  it('shows three columns, EX marks and the totals row', async () => {
    await expect.poll(() => decompte(page).innerText()).toBe('3 éléments (exemples)');
    const entetes = (await page.locator('table thead th').allInnerTexts()).map((t) => t.trim());
    expect(entetes).toEqual(['', 'Réf.', 'Date', 'Total', '⋮']);
    expect(await premieresCellules(page)).toEqual(['EX FER-ZQV-003', 'EX FER-ZQV-002', 'EX FER-ZQV-001']);
    expect((await page.locator('table tfoot').innerText()).replace(/\s+/g, ' ')).toContain(`Total (3) 765 000 FCFA`);
  });

  it('searches, then opens a record from the row action sheet', async () => {
    await page.getByRole('searchbox', { name: 'Rechercher dans ' + MODULE1 }).fill('ESPÈCE');
    await expect.poll(() => lignes(page).count()).toBe(2);
    await page.getByRole('button', { name: 'Actions pour FER-ZQV-002' }).click();
    const feuille = page.getByRole('dialog', { name: 'Actions — FER-ZQV-002' });
    await feuille.getByRole('button', { name: 'Ouvrir la fiche détaillée' }).click();
    await expect.poll(() => page.getByRole('heading', { name: 'Fiche Commande ferronnerie — FER-ZQV-002' }).count()).toBe(1);
    await page.getByRole('button', { name: 'Retour' }).first().click();
    await expect.poll(() => lignes(page).count()).toBe(2);
  });
});

describe('what a reader sees (rights given to the workspace)', () => {
  let page: Page;
  beforeAll(async () => {
    const paquet = await empaqueter('ui/workspace/harness/espaceSeul.tsx');
    const serveur = await servir_dossier(paquet.dossier);
    aFermerEnsuite.push(serveur.fermer, paquet.nettoyer);
    page = await nouvelle_page(suite.navigateur, 1280, 800);
    await page.goto(serveur.url + '?module=module1&role=lecteur');
    await page.waitForFunction(() => (globalThis as Record<string, unknown>).__pret === true);
  }, 120_000);
  afterAll(() => page?.close());

  it('has no write or delete control but may search and open records', async () => {
    await expect.poll(() => decompte(page).innerText()).toBe('3 éléments (exemples) · Lecture seule');
    expect(await page.getByRole('button', { name: 'Ajouter Commande ferronnerie' }).count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Modifier' }).count()).toBe(0);
    await page.getByRole('checkbox', { name: 'Tout sélectionner' }).check();
    expect(await page.getByRole('button', { name: /^Supprimer/ }).count()).toBe(0);
    await page.getByRole('searchbox', { name: 'Rechercher dans ' + MODULE1 }).fill('mtn');
    await expect.poll(() => lignes(page).count()).toBe(1);
    await lignes(page).first().getByRole('button', { name: 'Ouvrir' }).click();
    await expect.poll(() => page.getByRole('heading', { name: 'Fiche Commande ferronnerie — FER-ZQV-001' }).count()).toBe(1);
    expect(await page.getByRole('button', { name: 'Modifier' }).count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Supprimer' }).count()).toBe(0);
  });
});
