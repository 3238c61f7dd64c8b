// Debian's Chromium driven by playwright-core: never a downloaded browser, always a fresh profile.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { ARGUMENTS_CHROMIUM, CHEMIN_CHROMIUM } from './optionsChromium.mjs';

export interface Navigateur {
  contexte: BrowserContext;
  /** A new tab. */
  page(): Promise<Page>;
  /** Closes the browser and removes its profile. */
  fermer(): Promise<void>;
}

/** Starts Chromium headless with a throw-away user-data directory; `argumentsEnPlus` are added to the usual ones. */
export async function lancer_chromium(argumentsEnPlus: readonly string[] = []): Promise<Navigateur> {
  const profil = await mkdtemp(join(tmpdir(), 'velkor-chromium-'));
  let contexte: BrowserContext;
  try {
    contexte = await chromium.launchPersistentContext(profil, {
      executablePath: CHEMIN_CHROMIUM,
      headless: true,
      args: [...ARGUMENTS_CHROMIUM, ...argumentsEnPlus],
    });
  } catch (erreur) {
    await rm(profil, { recursive: true, force: true });
    throw erreur;
  }
  return {
    contexte,
    page: () => contexte.newPage(),
    async fermer() {
      await contexte.close();
      await rm(profil, { recursive: true, force: true });
    },
  };
}

/** Forwards the page's console errors and uncaught exceptions to the test output. */
export function relayer_erreurs(page: Page): void {
  page.on('pageerror', (e) => console.error('[page]', e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') console.error('[console]', m.text());
  });
}

/** A new tab of `largeur`×`hauteur` CSS pixels whose errors reach the test output. */
export async function nouvelle_page(navigateur: Navigateur, largeur: number, hauteur: number): Promise<Page> {
  const page = await navigateur.page();
  relayer_erreurs(page);
  await page.setViewportSize({ width: largeur, height: hauteur });
  return page;
}
