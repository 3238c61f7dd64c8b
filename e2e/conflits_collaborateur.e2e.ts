// A phone's offline edit meeting the owner's edit of the same order, against the real host, in a
// phone-sized Chromium page on a plain-HTTP LAN name: postponing the choice never lets the phone's
// version through (the dialog comes back), and reloading or closing the page while the dialog is
// open keeps the phone's version until someone decides. The main device is played through the
// host's stdio transport.
import { existsSync } from 'node:fs';
import { randomUUID } from 'node:crypto';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { MODULES } from '../ui/catalogue';
import type { AppareilMaitre, ObjetJson } from './support/appareil_maitre';
import { nouvelle_page, type Navigateur } from './support/chromium';
import { EXECUTABLE_HOTE } from './support/hote_stdio';
import { CHEF, commande_enregistree, maitre_demarre, telephone_pour } from './support/telephone_collaborateur';

const HOTE_ABSENT = !existsSync(EXECUTABLE_HOTE);
if (HOTE_ABSENT)
  console.warn(`Hôte absent (${EXECUTABLE_HOTE}) : les conflits du mode collaborateur ne sont pas vérifiés de bout en bout.`);

const TABLE = MODULES[0].table;
const CLE_FILE = 'velkor-wifi-offline-queue';
const CLE_SUSPENS = 'velkor-wifi-conflits-en-suspens';
const CLE_JETON = 'velkor-wifi-secondary-token';
const ATTENTE = { timeout: 30_000, interval: 100 };
const LONG = 180_000;
const HORS_LIGNE = 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.';
const ACCUEIL = 'Tableau de bord — Ferronnerie Mfilou & Fils';

describe.skipIf(HOTE_ABSENT)("a collaborator's undecided version against the real host", () => {
  let maitre: AppareilMaitre;
  let navigateur: Navigateur;
  let page: Page;
  let base: string;

  const lireJson = (p: Page, cle: string) => p.evaluate((c) => JSON.parse(localStorage.getItem(c) ?? '[]') as ObjetJson[], cle);
  const dialogue = (p: Page) => p.getByRole('dialog', { name: 'Résolution de conflit de synchronisation' });
  /** The order as the host holds it now, read with the phone's own session. */
  const surLHote = (p: Page, id: unknown) =>
    p.evaluate(
      async ([cle, table, ident]) => {
        const r = await fetch('/api/wifi/snapshot', { headers: { Authorization: 'Bearer ' + sessionStorage.getItem(cle as string) } });
        const corps = (await r.json()) as { tables: Record<string, Array<Record<string, unknown>>> };
        return corps.tables[table as string].find((e) => e.id === ident);
      },
      [CLE_JETON, TABLE, id],
    );

  async function connexion(p: Page) {
    await p.goto(base + '/');
    expect(await p.evaluate(() => window.isSecureContext)).toBe(false);
    await p.getByRole('tab', { name: 'Connexion directe' }).click();
    await p.locator('#rejoindre-identifiant').fill(CHEF.identifiant);
    await p.locator('#rejoindre-mot-de-passe').fill(CHEF.mot_de_passe);
    await p.locator('#rejoindre-pin').fill(CHEF.pin);
    await p.getByRole('button', { name: "Se connecter à l'équipe" }).click();
    await p.getByRole('heading', { name: ACCUEIL }).waitFor({ timeout: 90_000 });
  }

  /** The phone edits the order's client while the Wi-Fi is down; the owner edits the same order meanwhile. */
  async function modificationsCroisees(existante: ObjetJson, clientTelephone: string): Promise<ObjetJson> {
    await page.getByRole('button', { name: 'Commandes & Devis' }).first().click();
    await page.getByRole('heading', { name: MODULES[0].nom }).waitFor();
    await page
      .getByText(existante.numero_commande as string)
      .first()
      .waitFor();
    await maitre.arreter();
    await page
      .getByText(existante.numero_commande as string)
      .first()
      .click();
    await page.getByRole('button', { name: 'Modifier' }).click();
    await page.locator('#velkor-champ-module1-nom_client').fill(clientTelephone);
    await page.getByRole('button', { name: 'Mettre à jour' }).click();
    await page.getByText(HORS_LIGNE, { exact: true }).first().waitFor();
    expect((await lireJson(page, CLE_FILE)).map((o) => o.base_version)).toEqual([2]);

    // The owner's edit: the same field (a question for a person; other fields would merge by
    // themselves) and another one, at the next version, exactly the one the phone's change claims.
    const i = maitre.tables[TABLE].findIndex((e) => e.id === existante.id);
    const duPatron = {
      ...maitre.tables[TABLE][i],
      nom_client: `${String(existante.nom_client)} (patron)`,
      observations: 'Peinture noire mate demandée',
      version_enregistrement: 3,
      op_uuid: randomUUID(),
    };
    maitre.tables[TABLE][i] = duPatron;
    await maitre.pousser();
    await maitre.demarrer();
    await dialogue(page).waitFor({ timeout: 30_000 });
    await dialogue(page).getByText('Conflit Wi-Fi (HTTP 409)').waitFor();
    return duPatron;
  }

  beforeAll(async () => {
    maitre = await maitre_demarre([CHEF]);
    ({ navigateur, page, base } = await telephone_pour(maitre));
    await connexion(page);
  }, LONG);

  afterAll(async () => {
    await navigateur?.fermer();
    await maitre?.fermer();
  });

  it(
    '"Reporter" then "Synchroniser": the owner\'s version stays and the dialog comes back',
    async () => {
      const existante = commande_enregistree('COM-2025-0051', 'M. Ngoma');
      maitre.tables[TABLE].push(existante);
      await maitre.pousser();
      const duPatron = await modificationsCroisees(existante, 'M. Ngoma (téléphone)');

      await dialogue(page).getByRole('button', { name: 'Reporter' }).click();
      await dialogue(page).waitFor({ state: 'detached' });
      // Postponed, not lost: pending again on the version the phone's edit was made on.
      expect((await lireJson(page, CLE_FILE)).map((o) => [(o.record as ObjetJson).nom_client, o.base_version])).toEqual([
        ['M. Ngoma (téléphone)', 2],
      ]);

      await page.locator('.velkor-banniere-wifi').getByRole('button', { name: 'Synchroniser' }).click();
      await dialogue(page).waitFor({ timeout: 15_000 });
      await dialogue(page).getByText('M. Ngoma (téléphone)').first().waitFor();
      expect(await maitre.tirer()).toEqual([]);
      expect(await surLHote(page, existante.id)).toMatchObject({
        nom_client: 'M. Ngoma (patron)',
        observations: duPatron.observations,
        version_enregistrement: 3,
      });

      await dialogue(page).getByRole('button', { name: 'Prendre la version distante' }).click();
      await dialogue(page).waitFor({ state: 'detached' });
      expect(await lireJson(page, CLE_FILE)).toEqual([]);
      expect(await lireJson(page, CLE_SUSPENS)).toEqual([]);
      expect(await maitre.tirer()).toEqual([]);
    },
    LONG,
  );

  it(
    "a reload, then a closed tab, during the dialog: the phone's version comes back until it is decided",
    async () => {
      const existante = commande_enregistree('COM-2025-0052', 'Mme Loubaki');
      maitre.tables[TABLE].push(existante);
      await maitre.pousser();
      await modificationsCroisees(existante, 'Mme Loubaki (téléphone)');
      expect(await lireJson(page, CLE_SUSPENS)).toEqual([expect.objectContaining({ id: existante.id, base_version: 2 })]);

      await page.reload();
      await page.getByRole('heading', { name: ACCUEIL }).or(dialogue(page)).first().waitFor();
      await dialogue(page).waitFor({ timeout: 15_000 });
      await dialogue(page).getByText('Mme Loubaki (téléphone)').first().waitFor();

      // The tab closed: a new one (new session storage, same local storage) logs in again and finds it.
      await page.close();
      page = await nouvelle_page(navigateur, 390, 844);
      await connexion(page);
      await dialogue(page).waitFor({ timeout: 15_000 });
      await dialogue(page).getByText('Mme Loubaki (téléphone)').first().waitFor();
      expect(await maitre.tirer()).toEqual([]);

      await dialogue(page).getByRole('button', { name: 'Garder ma version locale' }).click();
      await dialogue(page).waitFor({ state: 'detached' });
      const recues = await (async () => {
        const toutes: ObjetJson[] = [];
        await expect.poll(async () => (toutes.push(...(await maitre.tirer())), toutes.length), ATTENTE).toBeGreaterThanOrEqual(1);
        return toutes;
      })();
      expect(recues).toEqual([
        expect.objectContaining({
          type: 'upsert',
          record: expect.objectContaining({
            id: existante.id,
            nom_client: 'Mme Loubaki (téléphone)',
            observations: 'Peinture noire mate demandée',
            version_enregistrement: 4,
          }),
        }),
      ]);
      expect(await lireJson(page, CLE_SUSPENS)).toEqual([]);
      await page.reload();
      await page.getByRole('heading', { name: ACCUEIL }).waitFor();
      await page.waitForTimeout(1_000);
      expect(await dialogue(page).count()).toBe(0);
    },
    LONG,
  );
});
