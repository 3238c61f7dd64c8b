// How the browser suites reach the main screens from the home screen, at phone and wider widths.
import type { Page } from 'playwright-core';

/** Each register as the home screen names it: full name on wider screens, short name on phones. */
export const MODULES_ACCUEIL: { nom: string; nomCourt: string }[] = [
  { nom: 'Commandes portails, grilles, charrettes et devis clients', nomCourt: 'Commandes & Devis' },
  { nom: 'Catalogue modèles fer, tarifs et marges fabrication', nomCourt: 'Modèles & Tarifs' },
  { nom: 'Stocks tubes acier, tôles, baguettes soudure et disques', nomCourt: 'Stocks Acier' },
  { nom: 'Carnet clients, apprentis soudeurs et fournisseurs fer', nomCourt: 'Clients & Apprentis' },
  { nom: 'Caisse atelier, achats fer, électricité et bénéfice', nomCourt: 'Caisse & Résultat' },
];

export const estTelephone = (largeur: number) => largeur < 640;

/** Opens a module from the home screen and waits for its first list row. */
export async function ouvrirModule(page: Page, largeur: number, module: (typeof MODULES_ACCUEIL)[number]) {
  const nom = estTelephone(largeur) ? module.nomCourt : module.nom;
  // Home cards add the record count to the name.
  const debut = new RegExp('^' + nom.replace(/[.*+?^${}()|[\]\\]/g, '\\$&') + '( \\d+)?$');
  await page.getByRole('button', { name: debut }).first().click();
  await page.locator('table tbody tr[data-ligne]').first().waitFor();
}

/** Opens the first order's detail: from its actions menu on a phone, its "Ouvrir" button elsewhere. */
export async function ouvrirPremiereFiche(page: Page, largeur: number) {
  await ouvrirModule(page, largeur, MODULES_ACCUEIL[0]);
  const ligne = page.locator('table tbody tr[data-ligne]').first();
  if (estTelephone(largeur)) {
    await ligne.getByRole('button', { name: /^Actions pour / }).click();
    await page.getByRole('button', { name: 'Ouvrir la fiche détaillée' }).click();
  } else {
    await ligne.getByRole('button', { name: 'Ouvrir' }).click();
  }
  await page.getByRole('heading', { name: /^Fiche Commande ferronnerie — / }).waitFor();
}

/** The settings: from the side bar on a desktop, from the "Plus" menu on a phone. */
export async function ouvrirParametres(page: Page, largeur: number) {
  if (estTelephone(largeur)) {
    await page.getByRole('button', { name: 'Plus', exact: true }).click();
    await page.getByRole('menuitem', { name: 'Paramètres' }).click();
  } else {
    await page.getByRole('button', { name: 'Paramètres', exact: true }).first().click();
  }
  await page.getByRole('heading', { name: 'Paramètres', exact: true }).waitFor();
}
