// One call that bundles an entry, serves it and opens it in Chromium; and its tear-down.
import type { Page } from 'playwright-core';
import { lancer_chromium, relayer_erreurs, type Navigateur } from './chromium';
import { empaqueter, type Paquet } from './paquet';
import { servir_dossier, type ServeurStatique } from './serveur_statique';

export interface PageEssai {
  page: Page;
  fermer(): Promise<void>;
}

/**
 * Opens the bundle of `entree` in a fresh Chromium and waits until the page's global `pret`
 * (set by the entry once its functions are exposed) is true.
 */
export async function ouvrir_page_essai(entree: string, global_pret = '__pret'): Promise<PageEssai> {
  const a_fermer: (() => Promise<void>)[] = [];
  const fermer = async () => {
    for (const f of a_fermer.reverse()) await f().catch(() => undefined);
  };
  try {
    const paquet: Paquet = await empaqueter(entree);
    a_fermer.push(paquet.nettoyer);
    const serveur: ServeurStatique = await servir_dossier(paquet.dossier);
    a_fermer.push(serveur.fermer);
    const navigateur: Navigateur = await lancer_chromium();
    a_fermer.push(navigateur.fermer);
    const page = await navigateur.page();
    relayer_erreurs(page);
    await page.goto(serveur.url);
    await page.waitForFunction((nom) => (globalThis as Record<string, unknown>)[nom] === true, global_pret);
    return { page, fermer };
  } catch (erreur) {
    await fermer();
    throw erreur;
  }
}
