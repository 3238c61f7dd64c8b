// A phone coming back to the collaborator page while the main device is off, in every way a phone
// user does it, on a plain-HTTP LAN name in Chromium (no service worker there): the address opened
// again, the history, the reload shortcuts, the browser's reload, a new tab. Each way that can keep
// the app must show it with its offline banner, the queued change and the last data, and no image
// may be broken, even one the phone never drew while the main device answered.
import { existsSync } from 'node:fs';
import type { Dialog, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { MODULES } from '../ui/catalogue';
import type { AppareilMaitre, ObjetJson } from './support/appareil_maitre';
import type { Navigateur } from './support/chromium';
import { EXECUTABLE_HOTE } from './support/hote_stdio';
import { CHEF, commande_enregistree, maitre_demarre, telephone_pour } from './support/telephone_collaborateur';

const HOTE_ABSENT = !existsSync(EXECUTABLE_HOTE);
if (HOTE_ABSENT) console.warn(`Hôte absent (${EXECUTABLE_HOTE}) : le retour hors ligne du téléphone n'est pas vérifié.`);

const TABLE = MODULES[0].table;
/** A workshop's worth of data beside the orders: far more than the browser's local storage holds. */
const TABLE_VOLUMINEUSE = MODULES[1].table;
const ENREGISTREMENTS_VOLUMINEUX = 2500;
const CLE_FILE = 'velkor-wifi-offline-queue';
const ACCUEIL = 'Tableau de bord — Ferronnerie Mfilou & Fils';
const HORS_LIGNE = 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.';
const ATTENTE = { timeout: 30_000, interval: 100 };
const LONG = 180_000;

describe.skipIf(HOTE_ABSENT)("the phone's page comes back without the main device (Chromium, plain HTTP)", () => {
  let maitre: AppareilMaitre;
  let navigateur: Navigateur;
  let page: Page;
  let base: string;
  let numeroHorsLigne = '';

  const banniere = () => page.locator('.velkor-banniere-wifi');
  const file = (p: Page = page) => p.evaluate((cle) => JSON.parse(localStorage.getItem(cle) ?? '[]') as ObjetJson[], CLE_FILE);

  /** The images of the page once each has finished loading: the addresses of those that are broken. */
  async function imagesCassees(p: Page): Promise<string[]> {
    await p.waitForFunction(() => [...document.images].every((i) => i.complete), undefined, { timeout: 10_000 });
    return p.evaluate(() => [...document.images].filter((i) => i.naturalWidth === 0).map((i) => i.src.slice(0, 80)));
  }

  async function ouvrirCommandes() {
    const bouton = page.getByRole('button', { name: 'Commandes & Devis' }).first();
    if (await bouton.isVisible()) {
      await bouton.click();
    } else {
      await page.getByRole('button', { name: 'Modules — menu principal' }).click();
      await page.getByRole('menuitem', { name: MODULES[0].nom }).click();
    }
    await page.getByRole('heading', { name: MODULES[0].nom }).waitFor();
  }

  /** The app as it must come back: offline banner with the queued change, the last data and that change in the list. */
  async function applicationHorsLigne() {
    await expect
      .poll(() => banniere().innerText(), ATTENTE)
      .toContain('Hors ligne (brouillons locaux actifs) · Clarisse Bouity (Gestionnaire)');
    expect((await banniere().locator('strong').innerText()).trim()).toBe('· 1 opération(s) en attente');
    if (!(await page.getByRole('heading', { name: MODULES[0].nom }).isVisible())) await ouvrirCommandes();
    await page.getByText('COM-2025-0042').first().waitFor();
    expect(await page.locator('table tbody tr').filter({ hasText: numeroHorsLigne }).count()).toBe(1);
    expect(await imagesCassees(page)).toEqual([]);
  }

  /** Runs `action`, answering "leave" to the browser's question; answers the kinds of dialog shown. */
  async function enQuittant(action: () => Promise<unknown>): Promise<string[]> {
    const vus: string[] = [];
    const accepter = (d: Dialog) => {
      vus.push(d.type());
      void d.accept();
    };
    page.on('dialog', accepter);
    try {
      await action();
    } finally {
      page.off('dialog', accepter);
    }
    return vus;
  }

  beforeAll(async () => {
    maitre = await maitre_demarre([CHEF], (m) => {
      m.tables[TABLE].push(commande_enregistree('COM-2025-0042', 'Mme Okemba'));
      // About 10 MB of JSON: the last data must still be kept for the page coming back offline.
      for (let i = 0; i < ENREGISTREMENTS_VOLUMINEUX; i += 1) {
        m.tables[TABLE_VOLUMINEUSE].push({
          id: `vol-${i}`,
          op_uuid: `op-vol-${i}`,
          version_enregistrement: 1,
          est_formation: false,
          est_exemple: false,
          observations: `Relevé ${i} `.padEnd(4000, '·'),
        });
      }
    });
    ({ navigateur, page, base } = await telephone_pour(maitre));
    await page.goto(`${base}/`);
    await page.getByRole('tab', { name: 'Connexion directe' }).click();
    await page.locator('#rejoindre-identifiant').fill(CHEF.identifiant);
    await page.locator('#rejoindre-mot-de-passe').fill(CHEF.mot_de_passe);
    await page.locator('#rejoindre-pin').fill(CHEF.pin);
    await page.getByRole('button', { name: "Se connecter à l'équipe" }).click();
    await page.getByRole('heading', { name: ACCUEIL }).waitFor({ timeout: 90_000 });
    await ouvrirCommandes();
    await page.getByText('COM-2025-0042').first().waitFor();
    // The screens' code is fetched while the page is idle; the About screen itself is never drawn
    // while the main device answers, so its images are first drawn offline.
    await page.waitForFunction(
      () => performance.getEntriesByType('resource').some((e) => /\/assets\/SignatureEditeur-/.test(e.name)),
      undefined,
      { timeout: 60_000 },
    );

    await maitre.arreter();
    await page.getByRole('button', { name: 'Ajouter Commande ferronnerie' }).click();
    numeroHorsLigne = await page.locator('#velkor-champ-module1-numero_commande').inputValue();
    await page.locator('#velkor-champ-module1-nom_client').fill('Sans réseau');
    await page.locator('#velkor-champ-module1-quantite').fill('2');
    await page.locator('#velkor-champ-module1-prix_unitaire').fill('45000');
    await page.locator('#velkor-champ-module1-montant_verse').fill('50000');
    await page.getByRole('button', { name: 'Enregistrer', exact: true }).click();
    await page.getByText(HORS_LIGNE, { exact: true }).first().waitFor();
    await banniere().filter({ hasText: 'Hors ligne (brouillons locaux actifs)' }).waitFor();
    // The data is kept in the page's database, local storage keeps only the queue.
    expect(await page.evaluate(() => localStorage.getItem('velkor-wifi-last-snapshot-v1'))).toBeNull();
  }, LONG);

  afterAll(async () => {
    await navigateur?.fermer();
    await maitre?.fermer();
  });

  it(
    'opening the address again (link, home-screen shortcut) gives the cached app, with images never drawn before',
    async () => {
      // Leaving an offline page is asked first (the browser's own question); the user goes on.
      expect(await enQuittant(() => page.goto(page.url()))).toEqual(['beforeunload']);
      await applicationHorsLigne();
      await page.getByRole('button', { name: 'Modules — menu principal' }).click();
      await page.getByRole('menuitem', { name: 'À propos' }).click();
      const editeur = page.locator('[aria-label="Éditeur officiel"]');
      await editeur.waitFor();
      expect(await editeur.locator('img').count()).toBe(2);
      expect(await imagesCassees(page)).toEqual([]);
    },
    LONG,
  );

  it(
    'back and forward through the history give the cached app',
    async () => {
      await applicationHorsLigne();
      expect(await enQuittant(() => page.goto('about:blank'))).toEqual(['beforeunload']);
      await page.goBack();
      await applicationHorsLigne();
      await page.goForward();
      await page.goBack();
      await applicationHorsLigne();
    },
    LONG,
  );

  it(
    'the reload shortcuts keep the app and ask the main device again',
    async () => {
      await applicationHorsLigne();
      await page.evaluate(() => {
        (window as { __gardee?: boolean }).__gardee = true;
        const vus: boolean[] = [];
        (window as { __raccourcis?: boolean[] }).__raccourcis = vus;
        // After the page's own listener on the same target: sees whether the reload was held back.
        window.addEventListener(
          'keydown',
          (e) => {
            if (!['Control', 'Shift', 'Meta', 'Alt'].includes(e.key)) vus.push(e.defaultPrevented);
          },
          true,
        );
      });
      // A press while a check is already under way joins it: at least one new check, not one per press.
      const demandes: string[] = [];
      const noter = (r: { url(): string }) => {
        if (r.url().startsWith(`${base}/api/wifi/`)) demandes.push(r.url());
      };
      page.on('request', noter);
      try {
        for (const raccourci of ['F5', 'Control+R', 'Control+Shift+R']) await page.keyboard.press(raccourci);
        await expect.poll(() => demandes.length, ATTENTE).toBeGreaterThan(0);
      } finally {
        page.off('request', noter);
      }
      expect(await page.evaluate(() => (window as { __raccourcis?: boolean[] }).__raccourcis)).toEqual([true, true, true]);
      expect(await page.evaluate(() => (window as { __gardee?: boolean }).__gardee)).toBe(true);
      // Pull-to-refresh, another reload, is off while offline.
      expect(await page.evaluate(() => getComputedStyle(document.documentElement).overscrollBehaviorY)).toBe('none');
      await applicationHorsLigne();
    },
    LONG,
  );

  it(
    "the browser's reload first asks, and staying keeps the app",
    async () => {
      await applicationHorsLigne();
      await page.evaluate(() => ((window as { __gardee?: boolean }).__gardee = true));
      const question = page.waitForEvent('dialog');
      const rechargement = page.reload({ timeout: 3_000 }).then(
        () => 'recharge',
        () => 'retenu',
      );
      const dialogue = await question;
      expect(dialogue.type()).toBe('beforeunload');
      await dialogue.dismiss();
      expect(await rechargement).toBe('retenu');
      expect(await page.evaluate(() => (window as { __gardee?: boolean }).__gardee)).toBe(true);
      await applicationHorsLigne();
    },
    LONG,
  );

  it(
    'a new tab gets the cached app on its join screen (the session belongs to its tab), the queue kept',
    async () => {
      const onglet = await navigateur.page();
      try {
        await onglet.setViewportSize({ width: 390, height: 844 });
        await onglet.goto(`${base}/`);
        await onglet.getByRole('heading', { name: "Rejoindre l'équipe" }).waitFor();
        expect(await imagesCassees(onglet)).toEqual([]);
        expect((await file(onglet)).map((o) => (o.record as ObjetJson).nom_client)).toEqual(['Sans réseau']);
      } finally {
        await onglet.close();
      }
    },
    LONG,
  );

  it(
    'back online: the page lets go, and the queued change reaches the main device',
    async () => {
      await maitre.demarrer();
      await expect.poll(() => file(), ATTENTE).toEqual([]);
      await expect.poll(() => banniere().innerText(), ATTENTE).toMatch(/^Connecté au Wi-Fi équipe/);
      expect(await page.evaluate(() => getComputedStyle(document.documentElement).overscrollBehaviorY)).toBe('auto');
      const recues: ObjetJson[] = [];
      await expect.poll(async () => (recues.push(...(await maitre.tirer())), recues.length), ATTENTE).toBeGreaterThanOrEqual(1);
      expect(recues.map((m) => (m.record as ObjetJson).nom_client)).toContain('Sans réseau');
      // Online, leaving is never asked.
      expect(await enQuittant(() => page.reload())).toEqual([]);
      await page.getByRole('heading', { name: ACCUEIL }).waitFor();
    },
    LONG,
  );

  it(
    'a page from the cache that the main device has replaced by a new build reloads onto it, once',
    async () => {
      // Its own tab: intercepting requests turns the browser's cache off for the page.
      const onglet = await navigateur.page();
      try {
        // The page as the main device serves it (the loopback address: the LAN name is the browser's).
        const servie = await (await fetch(`http://127.0.0.1:${maitre.port}/`)).text();
        const nouvelle = servie.replace(/\/assets\/index-[\w-]+\.js/, '/assets/index-N0uv3au8.js');
        expect(nouvelle).not.toBe(servie);
        let premiere = true;
        await onglet.route(`${base}/`, async (route) => {
          // The check of the page's build (a script's fetch, not the navigation) meets a new build once.
          if (route.request().resourceType() === 'fetch' && premiere) {
            premiere = false;
            await route.fulfill({ status: 200, contentType: 'text/html; charset=utf-8', body: nouvelle });
            return;
          }
          await route.continue();
        });
        const chargements: string[] = [];
        onglet.on('domcontentloaded', (p) => chargements.push(p.url()));
        await onglet.goto(`${base}/`);
        await expect.poll(() => chargements.length, ATTENTE).toBe(2);
        await onglet.getByRole('heading', { name: "Rejoindre l'équipe" }).waitFor();
        await onglet.waitForTimeout(2_000);
        expect(chargements).toEqual([`${base}/`, `${base}/`]);
        expect(premiere).toBe(false);
      } finally {
        await onglet.close();
      }
    },
    LONG,
  );
  it(
    'a kept page naming the script of an earlier build meets a 404 and loads the current build',
    async () => {
      const onglet = await navigateur.page();
      try {
        expect(
          (await fetch(`http://127.0.0.1:${maitre.port}/assets/index-Ancienne.js`, { headers: { Host: new URL(base).host } })).status,
        ).toBe(404);
        // The first load's main script is sent on to a name of an earlier build, as the page a browser
        // kept would name it (the page itself stays the one the main device serves: a page made up
        // here would not belong to the LAN address, and the browser would refuse its scripts).
        let premiere = true;
        await onglet.route(/\/assets\/index-[\w-]+\.js$/, async (route) => {
          if (premiere && !route.request().url().endsWith('/assets/index-Ancienne.js')) {
            premiere = false;
            await route.fulfill({ status: 302, headers: { Location: '/assets/index-Ancienne.js' } });
            return;
          }
          await route.continue();
        });
        const documents: string[] = [];
        onglet.on('request', (r) => {
          if (r.resourceType() === 'document') documents.push(r.url());
        });
        const refus = onglet.waitForResponse((r) => r.url().endsWith('/assets/index-Ancienne.js'));
        await onglet.goto(`${base}/`);
        expect((await refus).status()).toBe(404);
        await onglet.getByRole('heading', { name: "Rejoindre l'équipe" }).waitFor({ timeout: 30_000 });
        expect(documents).toEqual([`${base}/`, `${base}/`]);
        // The reload is the page's own answer to the failed script.
        expect(await onglet.evaluate(() => sessionStorage.getItem('velkor-page-build-reload'))).toMatch(/^\d+$/);
      } finally {
        await onglet.close();
      }
    },
    LONG,
  );
});
