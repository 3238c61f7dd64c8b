// Every screen checked by axe-core, an outside accessibility checker, at a phone and a desktop
// width, in both themes, with the examples loaded: no critical or serious finding. One visit of
// each screen per width and theme keeps the sweep to a few minutes.
import { createRequire } from 'node:module';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { charger_exemples, effacer_appareil, installer_proprietaire } from './support/application';
import { nouvelle_page } from './support/chromium';
import { MODULES_ACCUEIL as MODULES, estTelephone, ouvrirModule, ouvrirParametres, ouvrirPremiereFiche } from './support/ecrans_principaux';
import { application_et_chromium } from './support/suite_chromium';

const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const LARGEURS = [390, 1366] as const;
const THEMES = ['clair', 'sombre'] as const;
const HAUTEUR = 800;

const suite = application_et_chromium();

interface Constat {
  regle: string;
  impact: string;
  aide: string;
  cibles: string[];
}

/** axe-core's critical and serious findings on the page as it stands. */
async function constatsGraves(page: Page): Promise<Constat[]> {
  await page.addScriptTag({ path: AXE });
  return page.evaluate(async () => {
    const axe = (
      globalThis as unknown as {
        axe: {
          run(
            c: Document,
            o: object,
          ): Promise<{ violations: { id: string; impact: string; help: string; nodes: { target: string[] }[] }[] }>;
        };
      }
    ).axe;
    const r = await axe.run(document, { resultTypes: ['violations'] });
    return r.violations
      .filter((v) => v.impact === 'critical' || v.impact === 'serious')
      .map((v) => ({ regle: v.id, impact: v.impact, aide: v.help, cibles: v.nodes.slice(0, 5).map((n) => n.target.join(' ')) }));
  });
}

/** A tool screen: from the side bar on a desktop, from the "Plus" menu on a phone. */
function outil(bureau: string, telephone: string, titre: string | RegExp) {
  return async (page: Page, largeur: number) => {
    if (estTelephone(largeur)) {
      await page.getByRole('button', { name: 'Plus', exact: true }).click();
      await page.getByRole('menuitem', { name: telephone }).click();
    } else {
      await page.getByRole('button', { name: bureau, exact: true }).first().click();
    }
    await page.getByRole('heading', { name: titre }).first().waitFor();
  };
}

const ECRANS: Record<string, (page: Page, largeur: number) => Promise<void>> = {
  accueil: async () => {},
  ...Object.fromEntries(MODULES.map((m, i) => [`liste module${i + 1}`, (page: Page, largeur: number) => ouvrirModule(page, largeur, m)])),
  fiche: ouvrirPremiereFiche,
  formulaire: async (page, largeur) => {
    await ouvrirModule(page, largeur, MODULES[0]);
    await page.getByRole('button', { name: 'Ajouter Commande ferronnerie' }).click();
    await page.getByRole('heading', { name: 'Enregistrer — Commande ferronnerie' }).waitFor();
  },
  visualiseur: async (page, largeur) => {
    await ouvrirPremiereFiche(page, largeur);
    await page.getByRole('button', { name: 'Aperçu', exact: true }).click();
    await page.getByRole('dialog', { name: /^Visualiseur PDF A4 : / }).waitFor();
  },
  parametres: ouvrirParametres,
  equipe: outil('Équipe', 'Équipe & Wi-Fi', /Équipe/),
  journal: outil('Audit', 'Audit SHA-256', "Journal d'audit chaîné (SHA-256)"),
  formation: outil('Formation', 'Formation', /^Formation officielle/),
  aide: outil('Aide', 'Aide', /^Aide interactive hors ligne/),
  apropos: outil('À propos', 'À propos', /^À propos — /),
};

/**
 * The device's and every account's theme set to `theme` before the page's own scripts run, on
 * every load: a page left by the previous width or theme cannot write its own back in between.
 */
async function imposerTheme(page: Page, theme: string) {
  await page.addInitScript((t) => {
    for (const cle of Object.keys(localStorage)) if (cle.startsWith('velkor-theme')) localStorage.setItem(cle, t);
    localStorage.setItem('velkor-theme', t);
  }, theme);
}

for (const largeur of LARGEURS) {
  for (const theme of THEMES) {
    describe(`axe-core at ${largeur} px, theme ${theme}`, { timeout: 120_000 }, () => {
      let page: Page;
      beforeAll(async () => {
        page = await nouvelle_page(suite.navigateur, largeur, HAUTEUR);
        page.setDefaultTimeout(20_000);
        await imposerTheme(page, theme);
        await effacer_appareil(page, suite.application.url);
      }, 120_000);
      afterAll(() => page?.close());

      it('set-up screen', async () => {
        await page.getByText("Initialisation de l'appareil maître").waitFor();
        expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe(theme);
        expect(await constatsGraves(page)).toEqual([]);
        await installer_proprietaire(page);
        await charger_exemples(page);
      });

      for (const [ecran, aller] of Object.entries(ECRANS)) {
        it(ecran, async () => {
          await page.reload(); // back to the home screen, the account stays unlocked in this window
          await page.getByRole('heading', { name: /^Tableau de bord — / }).waitFor();
          expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe(theme);
          await aller(page, largeur);
          await page.waitForTimeout(150); // panels placed after their first layout
          expect(await constatsGraves(page)).toEqual([]);
        });
      }

      it.runIf(estTelephone(largeur))('phone header: the "Modules" button is named with its own text', async () => {
        await page.reload();
        await page.getByRole('heading', { name: /^Tableau de bord — / }).waitFor();
        const bouton = page.locator('header.velkor-entete button', { hasText: 'Modules' });
        expect(await bouton.count()).toBe(1);
        expect(await bouton.getAttribute('aria-label')).toContain('Modules');
        await page
          .getByRole('button', { name: /Modules/ })
          .first()
          .click();
        await page.getByRole('menu', { name: 'Menu principal' }).waitFor();
      });

      it('documents viewer: the focus moves in, stays in, and comes back on close', async () => {
        await page.reload();
        await page.getByRole('heading', { name: /^Tableau de bord — / }).waitFor();
        await ouvrirPremiereFiche(page, largeur);
        const apercu = page.getByRole('button', { name: 'Aperçu', exact: true });
        await apercu.focus();
        await page.keyboard.press('Enter');
        const dialogue = page.getByRole('dialog', { name: /^Visualiseur PDF A4 : / });
        await dialogue.waitFor();
        const dedans = () => dialogue.evaluate((d) => d.contains(document.activeElement));
        expect(await dedans()).toBe(true);
        for (let i = 0; i < 30; i++) {
          await page.keyboard.press('Tab');
          expect(await dedans(), `Tab n° ${i + 1}`).toBe(true);
        }
        await page.keyboard.press('Shift+Tab');
        expect(await dedans()).toBe(true);
        await page.keyboard.press('Escape');
        await dialogue.waitFor({ state: 'detached' });
        await expect.poll(() => apercu.evaluate((b) => b === document.activeElement)).toBe(true);
      });

      it('unlock screen', async () => {
        await page.evaluate(() => sessionStorage.clear());
        await page.reload();
        await page
          .getByRole('button', { name: /Déverrouiller/ })
          .first()
          .waitFor();
        expect(await constatsGraves(page)).toEqual([]);
      });
    });
  }
}
