// Training in Chromium through the whole application: training records kept apart from the real
// ones (and out of the journal), an evaluation passed, its certificate downloaded, the help.
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { lirePdf } from '../ui/documents/test-support/poppler';
import { base_application, ouvrir_appareil_neuf, servir_application, type ApplicationServie } from './support/application';
import { lancer_chromium, nouvelle_page, type Navigateur } from './support/chromium';

const MODULE1 = 'Commandes portails, grilles, charrettes et devis clients';
const MODULE2 = 'Catalogue modèles fer, tarifs et marges fabrication';
const BANNIERE = 'Mode formation — Données fictives isolées';
const CLIENT_EXERCICE = 'Client exercice (Bacongo)';

let application: ApplicationServie;
let navigateur: Navigateur;
let page: Page;

beforeAll(async () => {
  application = await servir_application();
  navigateur = await lancer_chromium();
  page = await nouvelle_page(navigateur, 1280, 800);
  await ouvrir_appareil_neuf(page, application.url);
}, 120_000);

afterAll(async () => {
  await navigateur?.fermer();
  await application?.fermer();
});

const lateral = (nom: string) =>
  page.getByRole('navigation', { name: 'Navigation latérale' }).getByRole('button', { name: nom, exact: true });
const decompte = () => page.locator('.velkor-espace-entete p').innerText();
const cellules = () => page.locator('table tbody tr[data-ligne] td:nth-child(2)').allInnerTexts();
const banniere = () => page.getByText(BANNIERE, { exact: true });
const carte = (nom: string): Locator => page.locator(`article[aria-label="${nom}"]`);

/** Entries of the audit journal and records of a module store, read in the page. */
async function contenuBase(table: string): Promise<{ journal: number; fiches: { nom_client?: string; est_formation?: boolean }[] }> {
  const base = await base_application(page);
  try {
    return await base.evaluate(
      (db, t) =>
        new Promise((ok, ko) => {
          const tx = db.transaction(['journal', t], 'readonly');
          const journal = tx.objectStore('journal').count();
          const fiches = tx.objectStore(t).getAll();
          tx.oncomplete = () => ok({ journal: journal.result, fiches: fiches.result });
          tx.onerror = () => ko(tx.error);
        }),
      table,
    );
  } finally {
    await base.evaluate((db) => db.close());
    await base.dispose();
  }
}

describe('training mode keeps its records apart', () => {
  it('enters from the module card of the training screen: banner, and none of the real records', async () => {
    await lateral('Formation').click();
    await page.getByRole('heading', { name: 'Formation officielle — VELKOR Ferlando Pro' }).waitFor();
    await expect.poll(() => carte(MODULE1).innerText()).toContain("Fiches d'entraînement créées : 0 · Note : À évaluer");
    await carte(MODULE1).getByRole('button', { name: "S'entraîner en mode formation" }).click();
    await banniere().waitFor();
    await page.getByRole('heading', { name: MODULE1, level: 2 }).waitFor();
    await expect.poll(decompte).toMatch(/^0 élément/);
  });

  it('saves a training record with no audit entry and lists it alone', async () => {
    const avant = await contenuBase('commandes_ferronnerie');
    await page.getByRole('button', { name: 'Ajouter Commande ferronnerie' }).click();
    // Offered only outside training mode.
    expect(await page.getByRole('button', { name: "S'entraîner sur ce formulaire" }).count()).toBe(0);
    await page.getByRole('textbox', { name: 'Client / Propriétaire *' }).fill(CLIENT_EXERCICE);
    await page.getByRole('textbox', { name: 'Nb ouvrages *' }).fill('1');
    await page.getByRole('textbox', { name: 'Prix unitaire ouvrage (FCFA) *' }).fill('30000');
    await page.getByRole('textbox', { name: 'Avance reçue (FCFA) *' }).fill('10000');
    await page.getByRole('button', { name: 'Enregistrer', exact: true }).click();
    await expect.poll(() => page.locator('.velkor-espace .velkor-message').innerText()).toContain('Enregistrement créé avec succès.');
    await expect.poll(decompte).toMatch(/^1 élément/);
    expect((await cellules()).join(' ')).not.toContain('EXEMPLE');

    const apres = await contenuBase('commandes_ferronnerie');
    expect(apres.journal).toBe(avant.journal);
    const exercice = apres.fiches.filter((f) => f.nom_client === CLIENT_EXERCICE);
    expect(exercice.map((f) => f.est_formation)).toEqual([true]);
  });

  it('leaves training mode: the real records come back, the training one is gone, the home total ignores it', async () => {
    await page.getByRole('button', { name: 'Revenir au mode opérationnel' }).click();
    await expect.poll(() => banniere().count()).toBe(0);
    await expect.poll(decompte).toBe('3 éléments (exemples)');
    expect((await cellules()).join(' ')).not.toContain(CLIENT_EXERCICE);
    await page.getByRole('searchbox', { name: 'Rechercher dans ' + MODULE1 }).fill('Bacongo');
    await expect.poll(() => page.locator('table tbody tr[data-ligne]').count()).toBe(0);
    await page.getByRole('searchbox', { name: 'Rechercher dans ' + MODULE1 }).fill('');
    await lateral('Accueil').click();
    await expect
      .poll(() => page.locator("div[role='group']:has-text('Total enregistrements') .velkor-indicateur-valeur").innerText())
      .toBe('15');
  });

  it('enters from the creation form of another module, and the banner follows every screen', async () => {
    await lateral(MODULE2).click();
    await page.getByRole('button', { name: 'Ajouter Ouvrage métallique' }).click();
    await page.getByRole('button', { name: "S'entraîner sur ce formulaire" }).click();
    await banniere().waitFor();
    await expect.poll(decompte).toMatch(/^0 élément/);
    await lateral('Aide').click();
    await page.getByRole('heading', { name: 'Aide interactive hors ligne — VELKOR Ferlando Pro' }).waitFor();
    expect(await banniere().count()).toBe(1);
    await page.getByRole('button', { name: 'Revenir au mode opérationnel' }).click();
    await expect.poll(() => banniere().count()).toBe(0);
  });
});

describe('evaluation and certificate', () => {
  it('passes module 1 with 5/5 and downloads its certificate', async () => {
    await lateral('Formation').click();
    await expect.poll(() => carte(MODULE1).innerText()).toContain("Fiches d'entraînement créées : 1");
    await carte(MODULE1).getByRole('button', { name: "Passer l'évaluation (/20)" }).click();
    const formulaire = page.getByRole('form', { name: `Évaluation vérifiée — ${MODULE1} (notée sur 20)` });
    const groupes = formulaire.getByRole('group');
    expect(await groupes.count()).toBe(5);
    for (const [i, position] of [1, 2, 2, 1, 2].entries()) {
      await groupes
        .nth(i)
        .getByRole('radio')
        .nth(position - 1)
        .check();
    }
    await formulaire.getByRole('button', { name: 'Corriger et noter (/20)' }).click();
    await expect
      .poll(() => page.locator('.velkor-formation > .velkor-message').innerText())
      .toContain(`Évaluation réussie pour « ${MODULE1} » : 20/20 (5/5 bonnes réponses). Certificat officiel débloqué !`);
    expect(await carte(MODULE1).locator('.velkor-badge').innerText()).toBe('Réussi');

    await carte(MODULE1).getByRole('button', { name: 'Certificat officiel' }).click();
    const dialogue = page.getByRole('dialog', { name: 'Titre officiel VELKOR' });
    await dialogue.getByRole('heading', { name: 'Certificat de réussite VELKOR' }).waitFor();
    // the owner account has no full name of its own: the learner's name is asked, never its identifier
    const nom = dialogue.getByLabel("Nom de l'apprenant inscrit sur le titre *");
    expect(await nom.inputValue()).toBe('');
    await nom.fill('Awa Ngoma');
    const [telechargement] = await Promise.all([
      page.waitForEvent('download'),
      dialogue.getByRole('button', { name: 'Télécharger en PDF officiel' }).click(),
    ]);
    expect(telechargement.suggestedFilename()).toMatch(/^Certificat-VELKOR-CERT-ZQV-MODULE1-\d{4}\.pdf$/);
    const pdf = lirePdf(readFileSync(await telechargement.path()).toString('base64'));
    expect([pdf.pages, pdf.taille]).toEqual([1, '595.28 x 841.89']);
    expect(pdf.textes[0]).toContain('CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE');
    expect(pdf.textes[0].replace(/\s+/g, ' ')).toContain('Note 20/20');
    expect(pdf.textes[0].replace(/\s+/g, ' ')).toContain('Décerné à Awa Ngoma');
    expect(pdf.textes[0]).not.toMatch(/Décerné à\s+proprietaire/);
    await expect
      .poll(() => page.locator('.velkor-formation > .velkor-message').innerText())
      .toContain(`Fichier « ${telechargement.suggestedFilename()} » téléchargé.`);
    await dialogue.getByRole('button', { name: 'Fermer' }).click();
    await expect.poll(() => dialogue.count()).toBe(0);
  });
});
