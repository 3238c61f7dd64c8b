// The two engines a page benchmark measures in, behind one interface: Chromium (Playwright, on the
// application served by the test) and the desktop program's own WebKitGTK window driven by
// WebKitWebDriver under Xvfb, each with the owner account created and the home screen shown.
import { availableParallelism, loadavg } from 'node:os';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { PIN_PROPRIETAIRE_ESSAI, page_proprietaire, type ApplicationServie } from '../../e2e/support/application';
import { lancer_chromium } from '../../e2e/support/chromium';
import { litteral_xpath, type SessionWebDriver } from '../../e2e/support/webdriver';
import { ouvrir_fenetre_bureau, type FenetreBureau } from '../../e2e/support/webdriver_bureau';

/** The desktop program the WebKitGTK figures are taken in (VELKOR_EXE overrides it). */
export const EXECUTABLE = resolve(import.meta.dirname, '../..', process.env.VELKOR_EXE ?? 'build/velkor');

/** What the desktop window's home heading is found by once the page is ready. */
export const TITRE_ACCUEIL_XPATH = "//h2[starts-with(normalize-space(), 'Tableau de bord')]";

export interface Moteur {
  nom: string;
  /** Runs a scenario function (sent as text) in the engine's page. */
  executer<A, R>(fonction: (arg: A) => Promise<R>, arg: A): Promise<R>;
  /** Reloads the page; each benchmark says how far the new page has come when this answers. */
  recharger(): Promise<void>;
}

export const ms = (n: number) => n.toFixed(1).padStart(7) + ' ms';

/** "charge machine … sur … cœurs", so that figures taken on a busy machine say so. */
export function chargeMachine(): string {
  return `charge machine ${loadavg()[0].toFixed(1)} sur ${availableParallelism()} cœurs`;
}

/** `mesurer` run in a Chromium tab of the served application, its owner set up; the browser closed after. */
export async function mesurerDansChromium<T>(
  application: ApplicationServie,
  recharger: (page: Page) => Promise<void>,
  mesurer: (moteur: Moteur) => Promise<T>,
): Promise<T> {
  const navigateur = await lancer_chromium();
  try {
    const page = await page_proprietaire(navigateur, application.url);
    return await mesurer({
      nom: 'Chromium (Playwright, 1280×800)',
      executer: (fonction, arg) => page.evaluate(fonction as (a: unknown) => Promise<never>, arg as never),
      recharger: () => recharger(page),
    });
  } finally {
    await navigateur.fermer();
  }
}

/**
 * `mesurer` run in the desktop program's window on a fresh device, its owner set up and its home
 * screen shown; scripts may last ten minutes; the window closed after.
 */
export async function mesurerDansFenetreBureau<T>(
  recharger: (wd: SessionWebDriver) => Promise<void>,
  mesurer: (moteur: Moteur) => Promise<T>,
): Promise<T> {
  let fenetre: FenetreBureau | null = null;
  try {
    fenetre = await ouvrir_fenetre_bureau(EXECUTABLE);
    const wd: SessionWebDriver = fenetre.session;
    await wd.definirDelais({ script: 600_000 });
    const bouton = (nom: string) => ({ xpath: `//button[normalize-space()=${litteral_xpath(nom)}]` });
    await wd.trouver({ css: '#installation-pin' }, 120_000);
    await wd.saisir(await wd.trouver({ css: '#installation-pin' }), PIN_PROPRIETAIRE_ESSAI);
    await wd.cliquer(await wd.trouver(bouton('Créer le compte et démarrer')));
    await wd.trouver({ xpath: TITRE_ACCUEIL_XPATH }, 120_000);
    return await mesurer({
      nom: 'WebKitGTK (la fenêtre du programme, WebKitWebDriver sous Xvfb)',
      executer: (fonction, arg) => wd.executer(`return (${fonction.toString()})(arguments[0]);`, arg),
      recharger: () => recharger(wd),
    });
  } finally {
    await fenetre?.fermer();
  }
}
