// Every main screen at phone, tablet and desktop widths: nothing wider than the window and no
// control out of sight to the side. One table of screens × widths; each screen is kept as a
// screenshot under build/artefacts/ecrans for a look.
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { base_application, ouvrir_appareil_neuf } from './support/application';
import { nouvelle_page } from './support/chromium';
import { mesurer_debord } from './support/debord';
import { MODULES_ACCUEIL as MODULES, estTelephone, ouvrirModule, ouvrirParametres, ouvrirPremiereFiche } from './support/ecrans_principaux';
import { application_et_chromium } from './support/suite_chromium';

const ARTEFACTS = resolve(import.meta.dirname, '..', 'build', 'artefacts', 'ecrans');
const LARGEURS = [360, 390, 800, 1366] as const;
const HAUTEUR = 800;
/** A client name that used to widen the lists and the documents. */
const CLIENT_LONG = 'M. Mabiala atelier.mabiala.soudure@gmail.com';

const suite = application_et_chromium();

beforeAll(() => {
  mkdirSync(ARTEFACTS, { recursive: true });
});

/** How to reach each screen from the home screen, at a given width. */
const ECRANS: Record<string, (page: Page, largeur: number) => Promise<void>> = {
  accueil: async () => {},
  ...Object.fromEntries(MODULES.map((m, i) => [`liste module${i + 1}`, (page: Page, largeur: number) => ouvrirModule(page, largeur, m)])),
  fiche: ouvrirPremiereFiche,
  'formulaire et calendrier': async (page, largeur) => {
    await ouvrirModule(page, largeur, MODULES[0]);
    await page.getByRole('button', { name: 'Ajouter Commande ferronnerie' }).click();
    // The second date field stands in the right-hand column where two fit side by side.
    await page
      .getByRole('button', { name: /^Choisir dans le calendrier/ })
      .nth(1)
      .click();
    await page.getByRole('dialog', { name: 'Calendrier' }).waitFor();
  },
  visualiseur: async (page, largeur) => {
    await ouvrirPremiereFiche(page, largeur);
    await page.getByRole('button', { name: 'Aperçu', exact: true }).click();
    await page.getByRole('dialog', { name: /^Visualiseur PDF A4 : / }).waitFor();
  },
  parametres: ouvrirParametres,
  journal: async (page, largeur) => {
    if (estTelephone(largeur)) {
      await page.getByRole('button', { name: 'Plus', exact: true }).click();
      await page.getByRole('menuitem', { name: 'Audit SHA-256' }).click();
    } else {
      await page.getByRole('button', { name: 'Audit', exact: true }).click();
    }
    await page.getByRole('heading', { name: "Journal d'audit chaîné (SHA-256)" }).waitFor();
  },
};

/** One order's client gets a long e-mail address, as a real workshop types it. */
async function allongerUnClient(page: Page) {
  const base = await base_application(page);
  await base.evaluate(async (base, client) => {
    const tx = base.transaction('commandes_ferronnerie', 'readwrite');
    const store = tx.objectStore('commandes_ferronnerie');
    const r = store.get('ex-module1-1');
    r.onsuccess = () => store.put({ ...r.result, nom_client: client });
    await new Promise<void>((ok, ko) => {
      tx.oncomplete = () => ok();
      tx.onerror = () => ko(tx.error);
    });
    base.close();
  }, CLIENT_LONG);
  await base.dispose();
}

for (const largeur of LARGEURS) {
  describe(`screens at ${largeur} px`, { timeout: 120_000 }, () => {
    let page: Page;
    beforeAll(async () => {
      page = await nouvelle_page(suite.navigateur, largeur, HAUTEUR);
      page.setDefaultTimeout(20_000); // a missing control fails its screen, not the whole width
      await ouvrir_appareil_neuf(page, suite.application.url);
      await allongerUnClient(page);
    }, 120_000);
    afterAll(() => page?.close());

    for (const [ecran, aller] of Object.entries(ECRANS)) {
      it(`${ecran}: no horizontal overflow, every control within the width`, async () => {
        await page.reload(); // back to the home screen, the account stays unlocked in this window
        await page.getByRole('heading', { name: /^Tableau de bord — / }).waitFor();
        await aller(page, largeur);
        await page.waitForTimeout(150); // panels placed after their first layout
        await page.screenshot({ path: join(ARTEFACTS, `${ecran.replace(/\s+/g, '-')}-${largeur}.png`) });
        const mesure = await mesurer_debord(page);
        expect(mesure.largeurDefilement, 'largeur de défilement').toBeLessThanOrEqual(mesure.largeurFenetre);
        expect(mesure.horsFenetre).toEqual([]);
      });
    }

    it('entry form: every label read whole, date inputs in line with their row', async () => {
      await page.reload();
      await page.getByRole('heading', { name: /^Tableau de bord — / }).waitFor();
      await ouvrirModule(page, largeur, MODULES[0]);
      await page.getByRole('button', { name: 'Ajouter Commande ferronnerie' }).click();
      const releve = await page.evaluate(() => {
        const coupes = [...document.querySelectorAll<HTMLElement>('.velkor-formulaire label')]
          .filter((l) => l.scrollWidth > l.clientWidth + 1 || l.scrollHeight > l.clientHeight + 1)
          .map((l) => l.textContent);
        // Controls of fields sharing a row (same top) start at the same height.
        const champs = [...document.querySelectorAll<HTMLElement>('.velkor-formulaire .velkor-champ')];
        const decales: string[] = [];
        for (const champ of champs) {
          const voisin = champs.find((c) => c !== champ && Math.abs(c.getBoundingClientRect().top - champ.getBoundingClientRect().top) < 1);
          const a = champ.querySelector('.velkor-controle');
          const b = voisin?.querySelector('.velkor-controle');
          const memeLibelle = (c: Element | undefined | null) => c?.querySelector('label')?.getBoundingClientRect().height;
          if (
            a &&
            b &&
            memeLibelle(champ) === memeLibelle(voisin) &&
            Math.abs(a.getBoundingClientRect().top - b.getBoundingClientRect().top) > 1
          ) {
            decales.push(champ.querySelector('label')?.textContent ?? '?');
          }
        }
        const libelles = [...document.querySelectorAll<HTMLElement>('.velkor-formulaire label')].map((l) => l.textContent);
        return { coupes, decales, libelles };
      });
      expect(releve.coupes).toEqual([]);
      expect(releve.decales).toEqual([]);
      expect(releve.libelles).toContain('Prix unitaire ouvrage (FCFA) *');
    });
  });
}
