// Backup and sync packages in Chromium on the built application: two browser profiles (two
// installations with no network between them) exchange packages; a conflict is settled in the
// dialog and the other profile takes the result on the next exchange. A backup saved by one
// profile restores its data after they were cleared.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { JSHandle, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { MODULES } from '../ui/catalogue';
import { base_application, charger_exemples, installer_proprietaire, servir_application, type ApplicationServie } from './support/application';
import { lancer_chromium, nouvelle_page, type Navigateur } from './support/chromium';

const TABLE = MODULES[0].table;
const ID = 'ex-module1-1';
const DIALOGUE_CONFLIT = 'Résolution de conflit de synchronisation';

let application: ApplicationServie;
let dossier: string;
const appareils: { page: Page; navigateur: Navigateur }[] = [];

beforeAll(async () => {
  application = await servir_application();
  dossier = await mkdtemp(join(tmpdir(), 'velkor-sync-e2e-'));
}, 120_000);
afterAll(async () => {
  for (const a of appareils) await a.navigateur.fermer();
  await application?.fermer();
  await rm(dossier, { recursive: true, force: true });
});

async function appareil(): Promise<Page> {
  const navigateur = await lancer_chromium();
  const page = await nouvelle_page(navigateur, 1280, 800);
  appareils.push({ page, navigateur });
  await page.goto(application.url);
  await installer_proprietaire(page);
  return page;
}

const bouton = (page: Page, name: string) => page.getByRole('button', { name, exact: true });
const message = (page: Page) => page.locator('.velkor-parametres > .velkor-message p').innerText();
/** The backup outcome, beside the backup buttons. */
const avisSauvegarde = (page: Page) => page.locator('.velkor-avis-sauvegarde .velkor-message p').innerText();
const messageEquipe = (page: Page) => page.locator('.velkor-equipe > .velkor-message').innerText();

async function parametres(page: Page) {
  await bouton(page, 'Paramètres').click();
  await page.getByRole('heading', { name: 'Paramètres', exact: true }).waitFor();
}

/** The team screen, where sync packages are exchanged and conflicts report. */
async function equipe(page: Page) {
  await page.getByRole('navigation', { name: 'Navigation latérale' }).getByRole('button', { name: 'Équipe', exact: true }).click();
  await page.getByRole('heading', { name: 'Équipe & Wi-Fi local', exact: true }).waitFor();
}

/** Clicks `nom` and keeps the file the browser downloads. */
async function telecharger(page: Page, nom: string): Promise<{ chemin: string; nomFichier: string }> {
  const [telechargement] = await Promise.all([page.waitForEvent('download'), bouton(page, nom).click()]);
  const chemin = join(dossier, `${appareils.findIndex((a) => a.page === page)}-${telechargement.suggestedFilename()}`);
  await telechargement.saveAs(chemin);
  return { chemin, nomFichier: telechargement.suggestedFilename() };
}

async function importer(page: Page, chemin: string) {
  await page.locator('input[type="file"][aria-label="Paquet de synchronisation à importer"]').setInputFiles(chemin);
}

/** Reads (or, with `champs`, overwrites) one record straight in the page's database. */
async function fiche(page: Page, champs?: Record<string, unknown>): Promise<Record<string, unknown>> {
  const base: JSHandle<IDBDatabase> = await base_application(page);
  try {
    return await base.evaluate(
      (b, [table, id, modif]) =>
        new Promise((ok, ko) => {
          const tx = b.transaction(table, 'readwrite');
          const store = tx.objectStore(table);
          const lecture = store.get(id);
          lecture.onsuccess = () => {
            const e = { ...lecture.result, ...(modif ?? {}) };
            if (modif) store.put(e);
            tx.oncomplete = () => ok(e);
          };
          tx.onerror = () => ko(tx.error);
        }),
      [TABLE, ID, champs] as const,
    );
  } finally {
    await base.evaluate((b) => b.close());
    await base.dispose();
  }
}

describe('two installations exchanging sync packages', () => {
  let a: Page;
  let b: Page;
  beforeAll(async () => {
    a = await appareil();
    b = await appareil();
  }, 120_000);

  it('the second installation takes the first one’s records from its package', async () => {
    await charger_exemples(a);
    await equipe(a);
    const paquet = await telecharger(a, 'Exporter paquet sync (.json)');
    expect(paquet.nomFichier).toMatch(/^sync-zqv-\d{13}\.json$/);
    expect(await messageEquipe(a)).toMatch(/^Paquet de synchronisation exporté \(incluant 0 suppression\(s\)\)\. Fichier « sync-zqv-\d{13}\.json » téléchargé\.$/);
    const contenu = JSON.parse(await readFile(paquet.chemin, 'utf8'));
    expect(Object.keys(contenu)).toEqual(['version_format', 'appareil_emetteur', 'genere_le', 'tables', 'tombstones']);
    expect(contenu.appareil_emetteur).toMatch(/^zqv-[0-9a-f]{8}$/);

    await equipe(b);
    await importer(b, paquet.chemin);
    await expect.poll(() => messageEquipe(b)).toBe('Synchronisation : 15 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
    expect(await fiche(b)).toEqual(await fiche(a));
  });

  it('a record changed on both sides is settled in the dialog, and the first installation takes the result next time', async () => {
    await fiche(a, { nom_client: 'Version de A', version_enregistrement: 2 });
    await fiche(b, { nom_client: 'Version de B', version_enregistrement: 2 });
    const deA = await telecharger(a, 'Exporter paquet sync (.json)');
    await importer(b, deA.chemin);
    await expect.poll(() => messageEquipe(b)).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.');

    const dialogue = b.getByRole('dialog', { name: DIALOGUE_CONFLIT });
    await expect.poll(() => dialogue.getByRole('heading').innerText()).toBe('Conflit de synchronisation (1 restant)');
    expect(await dialogue.getByText('Conflit paquet local (.json)').count()).toBe(1);
    const difference = dialogue.locator('tr.velkor-conflit-difference');
    expect(await difference.count()).toBe(1);
    expect((await difference.innerText()).split('\t').map((t) => t.trim())).toEqual([
      MODULES[0].champs.find((c) => c.cle === 'nom_client')!.libelle, 'Version de B', 'Version de A',
    ]);
    expect(await difference.evaluate((tr) => getComputedStyle(tr.querySelector('td')!).backgroundColor)).toBe('rgba(217, 119, 6, 0.12)');

    await dialogue.getByRole('button', { name: 'Garder ma version locale' }).click();
    await dialogue.waitFor({ state: 'detached' });
    await expect.poll(() => messageEquipe(b)).toBe(`Conflit résolu sur ${ID.slice(0, 10)} (version locale conservée).`);
    const resolue = await fiche(b);
    expect(resolue).toMatchObject({ nom_client: 'Version de B', version_enregistrement: 3 });

    const deB = await telecharger(b, 'Exporter paquet sync (.json)');
    await importer(a, deB.chemin);
    await expect.poll(() => messageEquipe(a)).toBe('Synchronisation : 0 ajouté(s), 1 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
    expect(await fiche(a)).toEqual(resolue);
    expect(await a.getByRole('dialog', { name: DIALOGUE_CONFLIT }).count()).toBe(0);
  });

  it('a backup restores the data cleared after it was taken', async () => {
    const phrase = 'atelier-secret';
    await parametres(a);
    await bouton(a, 'Exporter sauvegarde AES-256-GCM').click();
    await a.getByLabel('Phrase secrète *').fill(phrase);
    const sauvegarde = await telecharger(a, 'Chiffrer et enregistrer');
    expect(sauvegarde.nomFichier).toMatch(/^zqv-sauvegarde-\d{13}\.velkor\.json$/);
    await expect.poll(() => avisSauvegarde(a)).toMatch(/^Sauvegarde chiffrée AES-256-GCM créée\. Fichier « zqv-sauvegarde-\d{13}\.velkor\.json » téléchargé\.$/);
    const avant = await fiche(a);

    await bouton(a, 'Effacer les exemples').click();
    await expect.poll(() => message(a)).toBe('15 exemples supprimés (vos fiches réelles sont préservées).');

    await a.locator('input[type="file"][aria-label="Fichier de sauvegarde à restaurer"]').setInputFiles(sauvegarde.chemin);
    const dialogue = a.getByRole('dialog', { name: 'Sauvegarde chiffrée AES-256-GCM' });
    await a.getByLabel('Phrase secrète *').fill('mauvaise phrase');
    await bouton(a, 'Déchiffrer et restaurer').click();
    await expect.poll(() => dialogue.getByRole('alert').innerText()).toBe('Phrase secrète incorrecte ou fichier de sauvegarde invalide.');
    await a.getByLabel('Phrase secrète *').fill(phrase);
    await bouton(a, 'Déchiffrer et restaurer').click();
    await dialogue.waitFor({ state: 'detached' });
    await expect.poll(() => avisSauvegarde(a)).toBe('Sauvegarde restaurée : 5 module(s), 15 fiche(s).');
    // the outcome is where the user is: inside the window, not scrolled off above it
    const boite = await a.locator('.velkor-avis-sauvegarde .velkor-message').boundingBox();
    const hauteur = await a.evaluate(() => window.innerHeight);
    expect(boite!.y).toBeGreaterThanOrEqual(0);
    expect(boite!.y + boite!.height).toBeLessThanOrEqual(hauteur + 1); // sub-pixel layout
    expect(await fiche(a)).toEqual(avant);
  });
});
