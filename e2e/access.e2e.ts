// Owner setup, PIN unlock and locks in Chromium, on the built application.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { genererSel, hacherSecret } from '../ui/commun/secret';
import { NOM_BASE } from '../ui/store/schema';
import { TITRE_ACCUEIL as ACCUEIL } from './support/application';
import { relayer_erreurs } from './support/chromium';
import { application_et_chromium } from './support/suite_chromium';

const PIN_PROPRIETAIRE = '123456';

const suite = application_et_chromium();

/** A new tab: a window of its own (its own session storage) on the same device (same IndexedDB). */
async function nouvelle_fenetre(): Promise<Page> {
  const page = await suite.navigateur.page();
  relayer_erreurs(page);
  await page.goto(suite.application.url);
  return page;
}

async function deverrouiller(page: Page, identifiant: string | null, pin: string) {
  if (identifiant !== null) await page.locator('#deverrouillage-compte').fill(identifiant);
  await page.locator('#deverrouillage-pin').fill(pin);
  await page.getByRole('button', { name: "Déverrouiller l'application" }).click();
}

const titre_accueil = (page: Page) => page.getByRole('heading', { name: ACCUEIL });
const alerte = (page: Page) => page.getByRole('alert');
const marqueur = (page: Page) => page.evaluate(() => sessionStorage.getItem('velkor-session-uid'));

describe('setup, unlock and locks (Chromium)', () => {
  let fenetre: Page;

  it('first start: setup from step 1 only, then the home screen', async () => {
    fenetre = await nouvelle_fenetre();
    await expect.poll(() => fenetre.getByText("Initialisation de l'appareil maître").isVisible()).toBe(true);
    await fenetre.locator('#installation-identifiant').fill('Atelier');
    await fenetre.locator('#installation-pin').pressSequentially('12ab34567');
    expect(await fenetre.locator('#installation-pin').inputValue()).toBe(PIN_PROPRIETAIRE);
    const brouillon = await fenetre.evaluate(() => localStorage.getItem('velkor-assistant-draft-v1'));
    expect(brouillon).toContain('"identifiant":"Atelier"');
    expect(brouillon).not.toContain(PIN_PROPRIETAIRE);

    await fenetre.getByRole('button', { name: 'Créer le compte et démarrer' }).click();
    await titre_accueil(fenetre).waitFor();
    expect(await fenetre.evaluate(() => localStorage.getItem('velkor-assistant-draft-v1'))).toBeNull();
    expect(await marqueur(fenetre)).toMatch(/^[0-9a-f-]{36}$/);
    expect(await fenetre.getByRole('button', { name: 'Verrouiller la session' }).getAttribute('title')).toBe('Verrouiller (Atelier)');
  });

  it('a reload keeps the session; a new window asks for the PIN', async () => {
    await fenetre.reload();
    await titre_accueil(fenetre).waitFor();

    const autre = await nouvelle_fenetre();
    await autre.getByText('Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.').waitFor();
    // The account list is read after the first paint: the field fills a moment later.
    await expect.poll(() => autre.locator('#deverrouillage-compte').inputValue()).toBe('Atelier');
    expect(await titre_accueil(autre).count()).toBe(0);
    await autre.close();
  });

  it('a wrong PIN empties the PIN field; the identifier in another case with spaces unlocks', async () => {
    const autre = await nouvelle_fenetre();
    await deverrouiller(autre, null, '654321');
    await expect.poll(() => alerte(autre).textContent()).toBe('Code PIN incorrect. Veuillez réessayer.');
    expect(await autre.locator('#deverrouillage-pin').inputValue()).toBe('');
    expect(await autre.locator('#deverrouillage-compte').inputValue()).toBe('Atelier');

    await deverrouiller(autre, '  aTELIER ', PIN_PROPRIETAIRE);
    await titre_accueil(autre).waitFor();
    await autre.close();
  });

  it('the header lock locks with its reason; the window then forgets the account', async () => {
    await fenetre.getByRole('button', { name: 'Verrouiller la session' }).click();
    await fenetre.getByText('Session verrouillée manuellement.').waitFor();
    expect(await marqueur(fenetre)).toBeNull();
    await fenetre.reload();
    await fenetre.getByText('Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.').waitFor();
    await fenetre.close();
  });

  it('a revoked account cannot unlock; once active again it unlocks with its own PIN and role', async () => {
    const sel_hex = genererSel();
    const collaborateur = {
      id: 'ffffffff-0000-4000-8000-000000000001',
      identifiant: 'awa',
      nom_affiche: 'awa',
      nom_complet: 'Awa Nkounkou',
      role: 'operateur',
      sel_hex,
      pin_hash_hex: await hacherSecret('246810', sel_hex),
      actif: false,
      premier_acces: true,
      cree_le: new Date().toISOString(),
    };
    const ecrire = (page: Page, compte: typeof collaborateur) =>
      page.evaluate(
        ([nom, c]) =>
          new Promise<void>((ok, ko) => {
            const ouverture = indexedDB.open(nom as string);
            ouverture.onerror = () => ko(ouverture.error);
            ouverture.onsuccess = () => {
              const tx = ouverture.result.transaction('comptes', 'readwrite');
              tx.objectStore('comptes').put(c);
              tx.oncomplete = () => {
                ouverture.result.close();
                ok();
              };
              tx.onerror = () => ko(tx.error);
            };
          }),
        [NOM_BASE, compte] as const,
      );

    const page = await nouvelle_fenetre();
    await page.locator('#deverrouillage-compte').waitFor();
    await ecrire(page, collaborateur);
    await deverrouiller(page, 'AWA', '246810');
    await expect.poll(() => alerte(page).textContent()).toBe('Ce compte a été révoqué par le Propriétaire.');
    await page.close();

    const suivante = await nouvelle_fenetre();
    await suivante.locator('#deverrouillage-compte').waitFor();
    await ecrire(suivante, { ...collaborateur, actif: true });
    await suivante.reload();
    // Two active accounts: a list of both.
    const liste = suivante.locator('select#deverrouillage-compte');
    await liste.waitFor(); // the field is a text box until the accounts are read
    expect(await liste.locator('option').allTextContents()).toEqual(['Atelier (Atelier)', 'Awa Nkounkou (awa)']);
    await liste.selectOption('awa');
    await deverrouiller(suivante, null, '246810');
    await suivante.getByText('Awa Nkounkou').waitFor();
    expect(await suivante.getByText('(Opérateur)').count()).toBeGreaterThan(0);
    await suivante.close();
  });
});

describe('automatic locks under a controlled clock (Chromium)', () => {
  async function fenetre_deverrouillee(): Promise<Page> {
    const page = await suite.navigateur.page();
    relayer_erreurs(page);
    await page.clock.install();
    await page.goto(suite.application.url);
    // The account field is a text box until the accounts are read, then holds the first one.
    await expect.poll(() => page.locator('#deverrouillage-compte').inputValue()).not.toBe('');
    if (await page.locator('select#deverrouillage-compte').count())
      await page.locator('select#deverrouillage-compte').selectOption('Atelier');
    else await page.locator('#deverrouillage-compte').fill('Atelier');
    await deverrouiller(page, null, PIN_PROPRIETAIRE);
    await page.getByRole('heading', { name: /^Tableau de bord — / }).waitFor();
    return page;
  }

  it('15 minutes without input lock within the next 15 seconds; a key press restarts the delay', async () => {
    const page = await fenetre_deverrouillee();
    await page.clock.runFor('14:00');
    await page.keyboard.press('Shift');
    await page.clock.runFor('14:00');
    expect(await page.getByText("Verrouillage automatique après 15 minutes d'inactivité.").count()).toBe(0);
    await page.clock.runFor('01:15');
    await page.getByText("Verrouillage automatique après 15 minutes d'inactivité.").waitFor();
    expect(await marqueur(page)).toBeNull();
    await page.close();
  });

  it('15 minutes in the background lock on return', async () => {
    const page = await fenetre_deverrouillee();
    const visibilite = (etat: 'hidden' | 'visible') =>
      page.evaluate((e) => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => e });
        document.dispatchEvent(new Event('visibilitychange'));
      }, etat);
    await page.clock.pauseAt(Date.now() + 60_000);
    await visibilite('hidden');
    // The clock jumps without running the periodic check, as a throttled background tab would.
    const avant = await page.evaluate(() => Date.now());
    await page.clock.setSystemTime(avant + 15 * 60_000);
    await visibilite('visible');
    await page.getByText('Verrouillage automatique après 15 minutes en arrière-plan.').waitFor();
    await page.close();
  });
});
