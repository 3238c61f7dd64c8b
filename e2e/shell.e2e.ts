// The shell in Chromium on the built application: home dashboard and examples, the back request
// across modules, the theme across a reload, and the journal's verification.
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { MODULES } from '../ui/catalogue';
import { installer_proprietaire, servir_application, TITRE_ACCUEIL, type ApplicationServie } from './support/application';
import { lancer_chromium, nouvelle_page, type Navigateur } from './support/chromium';

const [M1, M2] = MODULES;

let application: ApplicationServie;

beforeAll(async () => {
  application = await servir_application();
}, 120_000);
afterAll(() => application?.fermer());

/** A fresh browser profile (empty database and storage), set up by its owner, at a size. */
async function ouvrir(width: number, height: number): Promise<{ page: Page; navigateur: Navigateur }> {
  const navigateur = await lancer_chromium();
  const page = await nouvelle_page(navigateur, width, height);
  await page.goto(application.url);
  await installer_proprietaire(page);
  return { page, navigateur };
}

const bouton = (page: Page, name: string) => page.getByRole('button', { name, exact: true });
const theme = (page: Page) => page.evaluate(() => document.documentElement.dataset.theme);

async function total(page: Page): Promise<string> {
  return (await page.getByRole('group', { name: 'Total enregistrements' }).innerText()).replace('Total enregistrements', '').trim();
}

async function chargerExemples(page: Page) {
  expect(await total(page)).toBe('0');
  await bouton(page, 'Charger des exemples (5 modules)').click();
  await expect.poll(() => total(page)).toBe('15');
  expect(await bouton(page, 'Charger des exemples (5 modules)').count()).toBe(0);
}

async function actif(page: Page, name: string): Promise<boolean> {
  return (await bouton(page, name).getAttribute('aria-current')) === 'page';
}

async function verifierJournal(page: Page) {
  await page.getByRole('heading', { name: "Journal d'audit chaîné (SHA-256)" }).waitFor();
  // The owner's setup, then the examples.
  await expect.poll(() => page.getByRole('cell', { name: 'INITIALISATION', exact: true }).count()).toBe(1);
  await expect.poll(() => page.getByRole('cell', { name: 'GENERATION_EXEMPLES', exact: true }).count()).toBe(1);
  await bouton(page, "Vérifier l'intégrité SHA-256").click();
  await expect.poll(() => page.getByRole('status').innerText()).toBe('Chaîne SHA-256 intacte (2 entrées).');
}

describe('poste de bureau 1280×800', () => {
  let page: Page;
  let navigateur: Navigateur;
  beforeAll(async () => ({ page, navigateur } = await ouvrir(1280, 800)));
  afterAll(() => navigateur?.fermer());

  it('charge les exemples depuis le tableau de bord', async () => {
    await chargerExemples(page);
  });

  it('revient en arrière de module en module jusqu’à l’accueil (Alt+←)', async () => {
    await bouton(page, M1.nom).click();
    await bouton(page, M2.nom).click();
    await bouton(page, 'Audit').click();
    await page.getByRole('heading', { name: "Journal d'audit chaîné (SHA-256)" }).waitFor();
    await page.keyboard.press('Alt+ArrowLeft');
    await expect.poll(() => actif(page, M2.nom)).toBe(true);
    await page.keyboard.press('Alt+ArrowLeft');
    await expect.poll(() => actif(page, M1.nom)).toBe(true);
    await page.keyboard.press('Alt+ArrowLeft');
    await expect.poll(() => actif(page, 'Accueil')).toBe(true);
    await page.keyboard.press('Alt+ArrowLeft');
    expect(await actif(page, 'Accueil')).toBe(true);
  });

  it('garde le thème sombre après un rechargement', async () => {
    expect(await theme(page)).toBe('clair');
    await bouton(page, 'Changer de thème').click();
    await expect.poll(() => theme(page)).toBe('sombre');
    await page.reload();
    await page.getByRole('heading', { name: TITRE_ACCUEIL }).waitFor();
    expect(await theme(page)).toBe('sombre');
    expect(await total(page)).toBe('15');
  });

  it('vérifie la chaîne du journal', async () => {
    await bouton(page, 'Audit').click();
    await verifierJournal(page);
  });

  it('retient la navigation devant un formulaire modifié ; le retour ferme d’abord le calendrier', async () => {
    await bouton(page, M1.nom).click();
    await bouton(page, 'Ajouter ' + M1.objetCentral).click();
    const calendrier = page.getByRole('button', { name: /^Choisir dans le calendrier/ }).first();
    await calendrier.click();
    expect(await calendrier.getAttribute('aria-expanded')).toBe('true');
    await page.keyboard.press('Alt+ArrowLeft');
    await expect.poll(() => calendrier.getAttribute('aria-expanded')).toBe('false');
    expect(await page.locator('form').count()).toBe(1);

    await page.getByLabel(/^Client/).fill('Atelier Mabiala');
    await bouton(page, M2.nom).click();
    const dialogue = page.getByRole('alertdialog', { name: 'Modifications non enregistrées' });
    await dialogue.waitFor();
    await bouton(page, 'Continuer la saisie').click();
    expect(await dialogue.count()).toBe(0);
    expect(await page.getByLabel(/^Client/).inputValue()).toBe('Atelier Mabiala');
    expect(await actif(page, M1.nom)).toBe(true);

    await bouton(page, M2.nom).click();
    await bouton(page, 'Quitter sans enregistrer').click();
    await expect.poll(() => actif(page, M2.nom)).toBe(true);
    expect(await page.locator('form').count()).toBe(0);
  });

  it('sur tablette, le bouton « Retour » de l’en-tête remonte la pile', async () => {
    await page.setViewportSize({ width: 800, height: 1000 });
    await bouton(page, 'Accueil').click(); // home clears the stack
    await bouton(page, M1.nomCourt).click();
    await bouton(page, M2.nomCourt).click();
    await bouton(page, 'Retour').click();
    await expect.poll(() => actif(page, M1.nomCourt)).toBe(true);
    await bouton(page, 'Retour').click();
    await expect.poll(() => actif(page, 'Accueil')).toBe(true);
    expect(await bouton(page, 'Retour').count()).toBe(0);
  });
});

describe('téléphone 390×844', () => {
  let page: Page;
  let navigateur: Navigateur;
  beforeAll(async () => ({ page, navigateur } = await ouvrir(390, 844)));
  afterAll(() => navigateur?.fermer());
  afterEach(async () => {
    // Leave no menu open for the next scenario.
    if (await page.getByRole('menu').count()) await page.mouse.click(5, 300);
  });

  it('charge les exemples depuis le tableau de bord', async () => {
    await chargerExemples(page);
  });

  it('revient en arrière par la barre de contexte puis le retour du navigateur', async () => {
    await bouton(page, M1.nomCourt).click();
    await bouton(page, M2.nomCourt).click();
    await bouton(page, 'Plus').click();
    await page.getByRole('menuitem', { name: 'Audit SHA-256' }).click();
    await page.getByRole('heading', { name: "Journal d'audit chaîné (SHA-256)" }).waitFor();
    expect(await bouton(page, 'Plus').count()).toBe(0); // no bottom bar on the journal screen
    await bouton(page, 'Retour').click();
    await expect.poll(() => actif(page, M2.nomCourt)).toBe(true);
    await page.goBack();
    await expect.poll(() => actif(page, M1.nomCourt)).toBe(true);
    await page.goBack();
    await page.getByRole('heading', { name: TITRE_ACCUEIL }).waitFor();
  });

  it('garde le thème sombre après un rechargement', async () => {
    await bouton(page, 'Plus').click();
    await page.getByRole('menuitem', { name: 'Mode sombre' }).click();
    expect(await theme(page)).toBe('sombre');
    expect(await page.getByRole('menu').count()).toBe(0);
    await page.reload();
    await page.getByRole('heading', { name: TITRE_ACCUEIL }).waitFor();
    expect(await theme(page)).toBe('sombre');
  });

  it('vérifie la chaîne du journal', async () => {
    await bouton(page, 'Plus').click();
    await page.getByRole('menuitem', { name: 'Audit SHA-256' }).click();
    await verifierJournal(page);
  });
});
