// The whole application for the browser suites: built as `npm run build` makes it (into a folder
// of this run, so a stale dist/ never answers), served, and set up on a fresh device.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { JSHandle, Page } from 'playwright-core';
import { build } from 'vite';
import { MODULES } from '../../ui/catalogue';
import { canalEcritures, type MessageEcritures } from '../../ui/store/avisEcritures';
import { nouvelle_page, type Navigateur } from './chromium';
import { servir_dossier } from './serveur_statique';

const RACINE_PROJET = resolve(import.meta.dirname, '..', '..');

export const TITRE_ACCUEIL = 'Tableau de bord — Mon Entreprise';
export const PIN_PROPRIETAIRE_ESSAI = '246810';

export interface ApplicationServie {
  /** Base address, ending with "/". */
  url: string;
  /** Stops the server (after the browser is closed: it waits for open connections) and removes the build. */
  fermer(): Promise<void>;
}

/** Builds the application with the project's Vite configuration and serves it on 127.0.0.1. */
export async function servir_application(): Promise<ApplicationServie> {
  const dossier = await mkdtemp(join(tmpdir(), 'velkor-application-'));
  try {
    await build({
      configFile: join(RACINE_PROJET, 'vite.config.ts'),
      logLevel: 'warn',
      build: { outDir: dossier, emptyOutDir: true },
    });
    const serveur = await servir_dossier(dossier);
    return {
      url: serveur.url,
      async fermer() {
        await serveur.fermer();
        await rm(dossier, { recursive: true, force: true });
      },
    };
  } catch (erreur) {
    await rm(dossier, { recursive: true, force: true });
    throw erreur;
  }
}

/**
 * Creates the owner account through the real setup screen that a fresh device opens, then waits
 * for the home screen. The window remembers the account, so a reload stays unlocked.
 */
export async function installer_proprietaire(
  page: Page,
  { identifiant = 'proprietaire', pin = PIN_PROPRIETAIRE_ESSAI } = {},
): Promise<void> {
  await page.getByText("Initialisation de l'appareil maître").waitFor();
  await page.locator('#installation-identifiant').fill(identifiant);
  await page.locator('#installation-pin').fill(pin);
  await page.getByRole('button', { name: 'Créer le compte et démarrer' }).click();
  await page.getByRole('heading', { name: TITRE_ACCUEIL }).waitFor();
}

/** A new tab of `navigateur` on the application at `url`, its owner account created (no examples). */
export async function page_proprietaire(navigateur: Navigateur, url: string, largeur = 1280, hauteur = 800): Promise<Page> {
  const page = await nouvelle_page(navigateur, largeur, hauteur);
  await page.goto(url);
  await installer_proprietaire(page);
  return page;
}

/** Every database of the page at `url` and both its storages cleared, then the page loaded again: a device never set up. */
export async function effacer_appareil(page: Page, url: string): Promise<void> {
  await page.goto(url);
  await page.evaluate(async () => {
    const bases = await indexedDB.databases();
    await Promise.all(
      bases.map(
        (b) =>
          new Promise<void>((ok) => {
            const r = indexedDB.deleteDatabase(b.name!);
            r.onsuccess = r.onerror = r.onblocked = () => ok();
          }),
      ),
    );
    localStorage.clear();
    sessionStorage.clear();
  });
  await page.reload();
}

/**
 * A fresh device at `url`: every database of the page and both storages cleared, the owner
 * account created, the examples loaded.
 */
export async function ouvrir_appareil_neuf(page: Page, url: string): Promise<void> {
  await effacer_appareil(page, url);
  await installer_proprietaire(page);
  await charger_exemples(page);
}

/**
 * Loads the examples from the home screen and waits until each of the five module stores holds
 * its own: the button goes away as soon as the first module's are counted, while the others are
 * still being written (a reload then would leave them out).
 */
export async function charger_exemples(page: Page): Promise<void> {
  const exemples = page.getByRole('button', { name: 'Charger des exemples (5 modules)' });
  await exemples.click();
  await exemples.waitFor({ state: 'detached' });
  const tables = MODULES.map((m) => m.table);
  const base = await base_application(page);
  try {
    for (let essai = 0; ; essai++) {
      const vides = await base.evaluate(async (base, tables) => {
        const nombres = await Promise.all(
          tables.map(
            (t) =>
              new Promise<number>((ok, ko) => {
                const r = base.transaction(t).objectStore(t).count();
                r.onsuccess = () => ok(r.result);
                r.onerror = () => ko(r.error);
              }),
          ),
        );
        return tables.filter((_, i) => nombres[i] === 0);
      }, tables);
      if (vides.length === 0) return;
      if (essai >= 200) throw new Error(`exemples absents de : ${vides.join(', ')}`);
      await page.waitForTimeout(50);
    }
  } finally {
    await base.evaluate((base) => base.close());
    await base.dispose();
  }
}

/**
 * The application's database opened inside the page, to write fixtures straight into it (the
 * screens read whatever the store holds). The caller closes it and disposes of the handle.
 */
export function base_application(page: Page): Promise<JSHandle<IDBDatabase>> {
  return page.evaluateHandle(async () => {
    const nom = (await indexedDB.databases()).map((b) => b.name!).find((b) => b.startsWith('velkor_'))!;
    return new Promise<IDBDatabase>((ok, ko) => {
      const r = indexedDB.open(nom);
      r.onsuccess = () => ok(r.result);
      r.onerror = () => ko(r.error);
    });
  });
}

/**
 * Tells the application that `tables` were written behind its back (through `base_application`),
 * as another window of the same profile would: it reads them again.
 */
export async function annoncer_ecritures(page: Page, tables: string[]): Promise<void> {
  await page.evaluate(
    async ({ tables, prefixe }) => {
      const nom = (await indexedDB.databases()).map((b) => b.name!).find((b) => b.startsWith('velkor_'))!;
      const canal = new BroadcastChannel(prefixe + nom);
      canal.postMessage({ tables } satisfies MessageEcritures);
      canal.close();
    },
    { tables, prefixe: canalEcritures('') },
  );
}
