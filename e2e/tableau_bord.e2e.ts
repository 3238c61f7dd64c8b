// The home screen's activity panels in Chromium, on a clock fixed to 30 November 2026: the exact
// figures of the examples, the figures after records are written behind the application's back
// (as another window would), opening a stock alert's record, and the panels at 360, 800 and
// 1366 px in both themes (no sideways overflow, month labels apart, a touched bar shows its
// figures). Screenshots are kept under build/artefacts/ecrans.
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import {
  annoncer_ecritures,
  base_application,
  ouvrir_appareil_neuf,
  servir_application,
  type ApplicationServie,
} from './support/application';
import { lancer_chromium, nouvelle_page, type Navigateur } from './support/chromium';
import { mesurer_debord } from './support/debord';

const ARTEFACTS = resolve(import.meta.dirname, '..', 'build', 'artefacts', 'ecrans');
const MAINTENANT = new Date('2026-11-30T12:00:00');
const LARGEURS = [360, 800, 1366] as const;
const HAUTEUR = 800;
const CAISSE = 'Caisse & Résultat';
const COMMANDES = 'Commandes & Devis';
const STOCK = 'Stocks Acier';

let application: ApplicationServie;
let navigateur: Navigateur;
let page: Page;

/** Text as read, the no-break spaces of money text made ordinary. */
const lisible = (t: string | null) =>
  (t ?? '')
    .replace(/[\u00a0\u202f]/g, ' ')
    .replace(/\s+/g, ' ')
    .trim();
const panneau = (nom: string) => page.getByRole('region', { name: nom, exact: true });
const texte = async (l: Locator) => lisible(await l.textContent());

async function attendreTexte(l: Locator, attendu: string) {
  for (let essai = 0; essai < 200; essai++) {
    if ((await l.count()) > 0 && (await texte(l.first())) === attendu) return;
    await page.waitForTimeout(50);
  }
  expect(await texte(l.first())).toBe(attendu);
}

/** The rows of the chart's text equivalent, as a screen reader finds it: the table named by its caption. */
async function lignesTableau(): Promise<string[][]> {
  const tableau = panneau(CAISSE).getByRole('table', { name: /^Entrées et sorties par mois/ });
  return tableau
    .locator('tbody tr')
    .evaluateAll((lignes) => lignes.map((l) => [...l.children].map((c) => (c.textContent ?? '').replace(/[\u00a0\u202f]/g, ' '))));
}

async function statuts(): Promise<string[][]> {
  return panneau(COMMANDES)
    .getByRole('listitem')
    .evaluateAll((items) => items.map((i) => [...i.children].slice(0, 2).map((c) => c.textContent ?? '')));
}

beforeAll(async () => {
  application = await servir_application();
  navigateur = await lancer_chromium();
  mkdirSync(ARTEFACTS, { recursive: true });
  page = await nouvelle_page(navigateur, 1366, HAUTEUR);
  page.setDefaultTimeout(20_000);
  await page.clock.setFixedTime(MAINTENANT);
  await ouvrir_appareil_neuf(page, application.url);
}, 120_000);

afterAll(async () => {
  await page?.close();
  await navigateur?.fermer();
  await application?.fermer();
});

describe('home screen activity panels', { timeout: 120_000 }, () => {
  it('show the exact figures of the examples', async () => {
    await panneau(CAISSE).waitFor();
    const caisse = panneau(CAISSE);
    expect(await texte(caisse.locator('.velkor-tb-solde-libelle'))).toBe('Solde de novembre 2026');
    expect(await texte(caisse.locator('.velkor-tb-solde-valeur'))).toBe('44 500 FCFA');
    expect(await texte(caisse.locator('.velkor-tb-solde-mots'))).toBe('Excédent de quarante-quatre mille cinq cents francs CFA');
    const lignes = await lignesTableau();
    expect(lignes).toHaveLength(12);
    expect(lignes[0]).toEqual(['Décembre 2025', '0 FCFA', '0 FCFA', '0 FCFA']);
    expect(lignes[11]).toEqual(['Novembre 2026', '265 000 FCFA', '220 500 FCFA', '44 500 FCFA']);
    expect(lignes.slice(0, 11).every((l) => l.slice(1).every((c) => c === '0 FCFA'))).toBe(true);

    // The keyboard walks the months: the current one is in the tab order, the arrows move the choice.
    await caisse.getByRole('button', { name: /^Novembre 2026 :/ }).focus();
    await page.keyboard.press('ArrowLeft');
    expect(await texte(caisse.locator('.velkor-tb-detail'))).toBe('Octobre 2026 : entrées 0 FCFA · sorties 0 FCFA · solde 0 FCFA');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toMatch(/^Octobre 2026 :/);
    await page.keyboard.press('End');
    expect(await texte(caisse.locator('.velkor-tb-detail'))).toMatch(/^Novembre 2026 : entrées 265 000 FCFA/);

    expect(await statuts()).toEqual([
      ['Devis validé / Découpe fer', '0'],
      ['En soudure & meulage', '1'],
      ['Antirouille & Peinture', '1'],
      ['Posé, Livré & Soldé', '1'],
    ]);
    expect((await panneau(COMMANDES).locator('.velkor-tb-total > *').allTextContents()).map(lisible)).toEqual([
      'Solde à percevoir',
      '280 000 FCFA',
    ]);

    const alertes = panneau(STOCK).locator('.velkor-tb-alerte');
    expect(await alertes.count()).toBe(1);
    expect((await alertes.locator('span:not(.velkor-tb-masque)').allTextContents()).map(lisible)).toEqual([
      'Paquets Baguettes Électrodes Rutile 2,5 mm & 3,2 mm (5 kg)',
      'Qté 3 · seuil 5',
    ]);
    for (const nom of [CAISSE, COMMANDES, STOCK])
      expect(await texte(panneau(nom).locator('.velkor-tb-entete .velkor-badge'))).toBe('EXEMPLES');
  });

  it('a stock alert opens its record', async () => {
    await panneau(STOCK)
      .getByRole('button', { name: 'Ouvrir Paquets Baguettes Électrodes Rutile 2,5 mm & 3,2 mm (5 kg) Qté 3 · seuil 5' })
      .click();
    await page.getByRole('heading', { name: 'Fiche Matériau acier / consommable — FER-MAT-002' }).waitFor();
    await page.getByRole('button', { name: 'Accueil', exact: true }).first().click();
    await panneau(STOCK).waitFor();
  });

  it('follow records written behind their back, without the training ones', async () => {
    const base = await base_application(page);
    await base.evaluate(async (base) => {
      const envelope = (id: string, formation: boolean) => ({
        id,
        op_uuid: 'op-' + id,
        version_enregistrement: 1,
        cree_le: '2026-11-30T10:00:00.000Z',
        modifie_le: '2026-11-30T10:00:00.000Z',
        est_exemple: false,
        est_formation: formation,
      });
      const caisse = (id: string, date: string, entree: number, sortie: number, formation = false) => ({
        ...envelope(id, formation),
        numero_piece: 'CAI-' + id,
        date_operation: date,
        type_operation: 'Réparation soudure / Serrurerie rapide',
        libelle_operation: 'Essai',
        mode_paiement: 'Espèces',
        montant_entree: entree,
        montant_sortie: sortie,
        statut: 'Validé',
      });
      const tx = base.transaction(['caisse_ferronnerie', 'stocks_acier'], 'readwrite');
      const store = tx.objectStore('caisse_ferronnerie');
      store.put(caisse('essai-1', '05/11/2026', 100000, 0));
      store.put(caisse('essai-2', '12/10/2026', 0, 30000));
      store.put(caisse('essai-3', '02/12/2026', 5000, 0)); // next month: no bar
      store.put(caisse('essai-4', '10/11/2026', 999999, 0, true)); // training
      const stocks = tx.objectStore('stocks_acier');
      const r = stocks.get('ex-module3-1');
      r.onsuccess = () => stocks.put({ ...r.result, stock_actuel: 6 }); // at its threshold
      await new Promise<void>((ok, ko) => {
        tx.oncomplete = () => ok();
        tx.onerror = () => ko(tx.error);
      });
      base.close();
    });
    await base.dispose();
    await annoncer_ecritures(page, ['caisse_ferronnerie', 'stocks_acier']);

    const caisse = panneau(CAISSE);
    await attendreTexte(caisse.locator('.velkor-tb-solde-valeur'), '100 000 FCFA');
    expect(await texte(caisse.locator('.velkor-tb-solde-mots'))).toBe('Excédent de cent mille francs CFA');
    const lignes = await lignesTableau();
    expect(lignes[10]).toEqual(['Octobre 2026', '0 FCFA', '30 000 FCFA', '-30 000 FCFA']);
    expect(lignes[11]).toEqual(['Novembre 2026', '100 000 FCFA', '0 FCFA', '100 000 FCFA']);
    expect(await texte(caisse.locator('.velkor-tb-note'))).toBe('1 opération datée(s) après ce mois hors du graphique.');
    // Real records now: the examples no longer count in this module.
    expect(await caisse.locator('.velkor-tb-entete .velkor-badge').count()).toBe(0);
    await attendreTexte(panneau(STOCK).locator('.velkor-tb-sous-titre'), "2 articles au seuil d'alerte ou en dessous");
    expect(await panneau(STOCK).locator('.velkor-tb-alerte-nom').allTextContents()).toEqual([
      'Paquets Baguettes Électrodes Rutile 2,5 mm & 3,2 mm (5 kg)',
      'Tubes Carrés Acier 40×40 mm Ép. 2 mm (Barre 6 m)',
    ]);
  });

  for (const largeur of LARGEURS) {
    for (const theme of ['clair', 'sombre'] as const) {
      it(`at ${largeur} px, ${theme} theme: within the width, labels apart, a touched month shows its figures`, async () => {
        await page.setViewportSize({ width: largeur, height: HAUTEUR });
        await page.evaluate((theme) => {
          for (const cle of Object.keys(localStorage)) if (cle.startsWith('velkor-theme')) localStorage.setItem(cle, theme);
          localStorage.setItem('velkor-theme', theme);
        }, theme);
        await page.reload();
        await panneau(STOCK).waitFor();
        expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe(theme);

        // One panel per row on a phone; the cash book across the row everywhere.
        const boites = await Promise.all([CAISSE, COMMANDES, STOCK].map(async (n) => (await panneau(n).boundingBox())!));
        if (largeur < 768) {
          expect(boites[1].y).toBeGreaterThanOrEqual(boites[0].y + boites[0].height);
          expect(boites[2].y).toBeGreaterThanOrEqual(boites[1].y + boites[1].height);
        } else {
          expect(boites[1].y).toBe(boites[2].y);
        }

        const recouvrements = await panneau(CAISSE).evaluate((p) => {
          const textes = [...p.querySelectorAll('svg text')].map((t) => ({ t: t.textContent, r: t.getBoundingClientRect() }));
          const svg = p.querySelector('svg')!.getBoundingClientRect();
          const fautes: string[] = [];
          for (const [i, a] of textes.entries()) {
            if (a.r.left < svg.left - 1 || a.r.right > svg.right + 1) fautes.push(`${a.t} hors du graphique`);
            for (const b of textes.slice(i + 1)) {
              const separes = a.r.right <= b.r.left || b.r.right <= a.r.left || a.r.bottom <= b.r.top || b.r.bottom <= a.r.top;
              if (!separes) fautes.push(`${a.t} / ${b.t}`);
            }
          }
          return { fautes, libelles: textes.length };
        });
        expect(recouvrements.fautes).toEqual([]);
        expect(recouvrements.libelles).toBeGreaterThan(3);

        await panneau(CAISSE)
          .getByRole('button', { name: /^Octobre 2026 :/ })
          .click();
        expect(await texte(panneau(CAISSE).locator('.velkor-tb-detail'))).toBe(
          'Octobre 2026 : entrées 0 FCFA · sorties 30 000 FCFA · solde -30 000 FCFA',
        );

        await panneau(CAISSE).scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(ARTEFACTS, `tableau-bord-${largeur}-${theme}.png`), fullPage: true });
        const mesure = await mesurer_debord(page);
        expect(mesure.largeurDefilement, 'largeur de défilement').toBeLessThanOrEqual(mesure.largeurFenetre);
        expect(mesure.horsFenetre).toEqual([]);
      });
    }
  }
});
