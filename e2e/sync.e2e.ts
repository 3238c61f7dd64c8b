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
import {
  base_application,
  charger_exemples,
  installer_proprietaire,
  PIN_PROPRIETAIRE_ESSAI,
  servir_application,
  type ApplicationServie,
} from './support/application';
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
    expect(await messageEquipe(a)).toMatch(
      /^Paquet de synchronisation exporté \(incluant 0 suppression\(s\)\)\. Fichier « sync-zqv-\d{13}\.json » téléchargé\.$/,
    );
    const contenu = JSON.parse(await readFile(paquet.chemin, 'utf8'));
    // The previous version reads the first five keys only; `bases` is this version's addition.
    expect(Object.keys(contenu)).toEqual(['version_format', 'appareil_emetteur', 'genere_le', 'tables', 'tombstones', 'bases']);
    expect(contenu.version_format).toBe(1);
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
      MODULES[0].champs.find((c) => c.cle === 'nom_client')!.libelle,
      'Version de B',
      'Version de A',
    ]);
    expect(await difference.evaluate((tr) => getComputedStyle(tr.querySelector('td')!).backgroundColor)).toBe('rgba(217, 119, 6, 0.12)');

    await dialogue.getByRole('button', { name: 'Garder ma version locale' }).click();
    await dialogue.waitFor({ state: 'detached' });
    await expect.poll(() => messageEquipe(b)).toBe('Conflit résolu sur FER-ZQV-001 (version locale conservée).');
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
    await expect
      .poll(() => avisSauvegarde(a))
      .toMatch(/^Sauvegarde chiffrée AES-256-GCM créée\. Fichier « zqv-sauvegarde-\d{13}\.velkor\.json » téléchargé\.$/);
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

/** The module's list rows. */
const lignes = (page: Page) => page.locator('table tbody tr[data-ligne]');

async function ouvrirModule(page: Page, nom: string) {
  await page.getByRole('navigation', { name: 'Navigation latérale' }).getByRole('button', { name: nom, exact: true }).click();
  await lignes(page).first().waitFor();
}

/** Edits record `numero` of `module` through its entry form ("Mettre à jour"). */
async function modifier(page: Page, module: (typeof MODULES)[number], numero: string, champs: Record<string, string>) {
  await ouvrirModule(page, module.nom);
  await lignes(page).filter({ hasText: numero }).getByRole('button', { name: 'Modifier' }).click();
  for (const [cle, valeur] of Object.entries(champs)) {
    // Typed as a person does: amount fields group their digits while typing.
    await page.locator(`#velkor-champ-${module.id}-${cle}`).click();
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Delete');
    await page.keyboard.type(valeur);
  }
  await page.getByRole('button', { name: 'Mettre à jour' }).click();
  await expect.poll(() => page.getByRole('status').innerText()).toContain('Modifications enregistrées.');
}

async function supprimer(page: Page, module: (typeof MODULES)[number], numero: string) {
  await ouvrirModule(page, module.nom);
  await lignes(page).filter({ hasText: numero }).getByRole('checkbox').check();
  await page.getByRole('button', { name: 'Supprimer (1)' }).click();
  await page
    .getByRole('alertdialog', { name: 'Confirmer la suppression' })
    .getByRole('button', { name: 'Confirmer la suppression' })
    .click();
  await expect.poll(() => page.getByRole('status').innerText()).toContain('1 élément(s) supprimé(s) définitivement.');
}

/** Every record of a table, by its identifying number. */
async function parNumero(page: Page, table: string, cle: string): Promise<Record<string, Record<string, unknown>>> {
  const base: JSHandle<IDBDatabase> = await base_application(page);
  try {
    const liste = await base.evaluate(
      (b, t) =>
        new Promise<Record<string, unknown>[]>((ok, ko) => {
          const r = b.transaction(t).objectStore(t).getAll();
          r.onsuccess = () => ok(r.result);
          r.onerror = () => ko(r.error);
        }),
      table,
    );
    return Object.fromEntries(liste.map((e) => [String(e[cle]), e]));
  } finally {
    await base.evaluate((b) => b.close());
    await base.dispose();
  }
}

const COMMANDES = MODULES[0];
const CAISSE = MODULES[4];

async function totalCaisse(page: Page): Promise<number> {
  const fiches = Object.values(await parNumero(page, CAISSE.table, 'numero_piece'));
  return fiches.reduce((s, e) => s + Number(e.montant_entree) - Number(e.montant_sortie), 0);
}

describe('concurrent edits exchanged by package always meet a person, or merge by field', () => {
  let a: Page;
  let b: Page;
  let nomA: string;

  /** One exchange round: A's package into B (decisions there), then B's into A. */
  async function aVersB(): Promise<void> {
    await equipe(a);
    const paquet = await telecharger(a, 'Exporter paquet sync (.json)');
    nomA = JSON.parse(await readFile(paquet.chemin, 'utf8')).appareil_emetteur;
    await equipe(b);
    await importer(b, paquet.chemin);
  }
  async function bVersA(): Promise<void> {
    await equipe(b);
    const paquet = await telecharger(b, 'Exporter paquet sync (.json)');
    await equipe(a);
    await importer(a, paquet.chemin);
  }

  beforeAll(async () => {
    a = await appareil();
    b = await appareil();
    await charger_exemples(a);
    await aVersB();
    await b
      .locator('.velkor-equipe > .velkor-message', {
        hasText: 'Synchronisation : 15 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.',
      })
      .waitFor();
  }, 180_000);

  it('an order edited once on A and twice on B is a conflict, not "1 mis à jour": the person keeps A’s note and B’s client', async () => {
    await modifier(a, COMMANDES, 'FER-ZQV-002', { observations: 'Note de A : serrure 3 points', date_livraison: '20122026' });
    await modifier(b, COMMANDES, 'FER-ZQV-002', { nom_client: 'Client corrigé par B', date_livraison: '21122026' });
    await modifier(b, COMMANDES, 'FER-ZQV-002', { observations: 'Note de B : peinture noire' });
    await aVersB();
    await expect.poll(() => messageEquipe(b)).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.');

    const dialogue = b.getByRole('dialog', { name: DIALOGUE_CONFLIT });
    await expect
      .poll(() => dialogue.locator('.velkor-conflit-cible').innerText())
      .toBe(`Module : ${COMMANDES.nom} · Fiche FER-ZQV-002 Conflit paquet local (.json)`);
    const cotes = COMMANDES.champs.find((c) => c.cle === 'observations')!.libelle;
    const livraison = COMMANDES.champs.find((c) => c.cle === 'date_livraison')!.libelle;
    const exemple = COMMANDES.exemples[1];
    expect(await dialogue.locator('thead th').allInnerTexts()).toEqual([
      'Champ',
      'Base commune (v1)',
      'Ma version locale (v3)',
      `Appareil ${nomA} (v2)`,
    ]);
    expect((await dialogue.locator('tbody tr').allInnerTexts()).map((l) => l.split('\t').map((t) => t.trim()))).toEqual([
      [livraison, exemple.date_livraison, '21/12/2026', '20/12/2026'],
      [cotes, exemple.observations, 'Note de B : peinture noire', 'Note de A : serrure 3 points'],
    ]);
    expect(await dialogue.locator('.velkor-conflit-repris').innerText()).toContain('Client / Propriétaire (ma version)');
    // On a 390 px phone the whole dialog fits the screen: its action bar stays visible without scrolling.
    await b.setViewportSize({ width: 390, height: 844 });
    for (const nom of ['Prendre la version distante', 'Garder ma version locale', 'Reporter']) {
      const boite = (await dialogue.getByRole('button', { name: nom }).boundingBox())!;
      expect(boite.y + boite.height).toBeLessThanOrEqual(844);
      expect(boite.x + boite.width).toBeLessThanOrEqual(390);
    }
    // Dates keep to one line: one line box per date shown.
    const lignesDates = await dialogue
      .locator('tbody tr')
      .first()
      .locator('.velkor-conflit-valeur')
      .evaluateAll((spans) => spans.map((s) => s.getClientRects().length));
    expect(lignesDates).toEqual([1, 1, 1]);
    await b.setViewportSize({ width: 1280, height: 800 });
    await dialogue.getByRole('radio', { name: `${cotes} : Appareil ${nomA}` }).check();
    await dialogue.getByRole('button', { name: 'Appliquer mes choix par champ' }).click();
    await dialogue.waitFor({ state: 'detached' });
    await expect.poll(() => messageEquipe(b)).toBe('Conflit résolu sur FER-ZQV-002 (fusion champ par champ).');

    await bVersA();
    await expect.poll(() => messageEquipe(a)).toBe('Synchronisation : 0 ajouté(s), 1 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
    const [surA, surB] = [
      (await parNumero(a, COMMANDES.table, 'numero_commande'))['FER-ZQV-002'],
      (await parNumero(b, COMMANDES.table, 'numero_commande'))['FER-ZQV-002'],
    ];
    expect(surB).toMatchObject({
      observations: 'Note de A : serrure 3 points',
      nom_client: 'Client corrigé par B',
      date_livraison: '21/12/2026',
      version_enregistrement: 4,
    });
    expect(surA).toEqual(surB);
  }, 120_000);

  it('a cash entry deleted on A while B corrects its amount is asked on B; restored with the correction, both cash totals agree after one round', async () => {
    await supprimer(a, CAISSE, 'CAI-ZQV-303');
    await modifier(b, CAISSE, 'CAI-ZQV-303', { montant_sortie: '47500' });
    await aVersB();
    await expect.poll(() => messageEquipe(b)).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.');
    const dialogue = b.getByRole('dialog', { name: DIALOGUE_CONFLIT });
    await expect
      .poll(() => dialogue.locator('.velkor-conflit-suppression').innerText())
      .toBe(`Fiche supprimée par : Appareil ${nomA}, alors que vous l'avez modifiée (v2).`);
    expect((await parNumero(b, CAISSE.table, 'numero_piece'))['CAI-ZQV-303']).toMatchObject({ montant_sortie: 47500 });
    await dialogue.getByRole('button', { name: 'Restaurer la fiche avec la modification' }).click();
    await dialogue.waitFor({ state: 'detached' });
    await expect.poll(() => messageEquipe(b)).toBe('Conflit résolu sur CAI-ZQV-303 (fiche restaurée avec la modification).');

    await bVersA();
    await expect.poll(() => messageEquipe(a)).toBe('Synchronisation : 1 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
    expect((await parNumero(a, CAISSE.table, 'numero_piece'))['CAI-ZQV-303']).toMatchObject({ montant_sortie: 47500 });
    expect(await totalCaisse(a)).toBe(await totalCaisse(b));
  }, 120_000);

  it('"Avance reçue" edited on A and "Cotes" on B merge without a question, on both devices', async () => {
    await modifier(a, COMMANDES, 'FER-ZQV-001', { montant_verse: '250000' });
    await modifier(b, COMMANDES, 'FER-ZQV-001', { observations: 'Cotes 320 × 180 cm, serrure à gauche' });
    await aVersB();
    await expect
      .poll(() => messageEquipe(b))
      .toBe(
        'Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer. 1 fiche(s) modifiée(s) des deux côtés fusionnée(s) champ par champ.',
      );
    expect(await b.getByRole('dialog', { name: DIALOGUE_CONFLIT }).count()).toBe(0);
    await bVersA();
    await expect.poll(() => messageEquipe(a)).toBe('Synchronisation : 0 ajouté(s), 1 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
    const [surA, surB] = [
      (await parNumero(a, COMMANDES.table, 'numero_commande'))['FER-ZQV-001'],
      (await parNumero(b, COMMANDES.table, 'numero_commande'))['FER-ZQV-001'],
    ];
    expect(surB).toMatchObject({ montant_verse: 250000, observations: 'Cotes 320 × 180 cm, serrure à gauche' });
    expect(surA).toEqual(surB);
  }, 120_000);

  it('a form saved after another window of the profile changed its record meets the dialog instead of overwriting it', async () => {
    const fenetre = await a.context().newPage();
    await fenetre.setViewportSize({ width: 1280, height: 800 });
    await fenetre.goto(application.url);
    await fenetre.locator('#deverrouillage-pin').fill(PIN_PROPRIETAIRE_ESSAI);
    await fenetre.getByRole('button', { name: "Déverrouiller l'application" }).click();

    // The first window opens the order's form and starts typing...
    await ouvrirModule(a, COMMANDES.nom);
    await lignes(a).filter({ hasText: 'FER-ZQV-003' }).getByRole('button', { name: 'Modifier' }).click();
    await a.locator(`#velkor-champ-${COMMANDES.id}-nom_client`).fill('Client repris en fenêtre 1');
    // ...while the second window saves another field of the same order.
    await modifier(fenetre, COMMANDES, 'FER-ZQV-003', { observations: 'Cotes prises en fenêtre 2' });
    await fenetre.close();

    await a.getByRole('button', { name: 'Mettre à jour' }).click();
    const dialogue = a.getByRole('dialog', { name: DIALOGUE_CONFLIT });
    await dialogue.getByText('Fiche modifiée pendant la saisie').waitFor();
    expect(await dialogue.locator('.velkor-conflit-repris').innerText()).toBe(
      'Repris sans question (modifiés d’un seul côté) : Client / Propriétaire (ma version), Cotes (L×H cm), serrure & lieu pose (Version enregistrée entre-temps).',
    );
    await dialogue.getByRole('button', { name: 'Fusionner' }).click();
    await dialogue.waitFor({ state: 'detached' });
    await expect.poll(() => a.getByRole('status').innerText()).toContain('Conflit résolu sur FER-ZQV-003 (fusion champ par champ).');
    expect((await parNumero(a, COMMANDES.table, 'numero_commande'))['FER-ZQV-003']).toMatchObject({
      nom_client: 'Client repris en fenêtre 1',
      observations: 'Cotes prises en fenêtre 2',
      version_enregistrement: 3,
    });
  }, 120_000);
});
