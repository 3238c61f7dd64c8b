// The collaborator's screens on a phone (390 × 844, plain-HTTP LAN name) against the real host, read
// as a person reads them: every text at least 4.5:1 against what is behind it, online and offline,
// nothing that spills out of its card (long amounts included), the logo shown on the join card and
// the tools button on one line; and a session revoked under a half-typed form leaves the form there.
import { existsSync } from 'node:fs';
import { randomUUID } from 'node:crypto';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { MODULES } from '../ui/catalogue';
import type { AppareilMaitre, ObjetJson } from './support/appareil_maitre';
import type { Navigateur } from './support/chromium';
import { EXECUTABLE_HOTE } from './support/hote_stdio';
import { contenusQuiDebordent, textesSousLeContraste } from './support/lisibilite';
import { CHEF, maitre_demarre, telephone_pour } from './support/telephone_collaborateur';

const HOTE_ABSENT = !existsSync(EXECUTABLE_HOTE);
if (HOTE_ABSENT) console.warn(`Hôte absent (${EXECUTABLE_HOTE}) : les écrans du mode collaborateur ne sont pas vérifiés de bout en bout.`);

const TABLE = MODULES[0].table;
const LONG = 180_000;
const ACCUEIL = 'Tableau de bord — Ferronnerie Mfilou & Fils';

/** An order whose amounts have 11 digits: the widest a workshop's register reaches. */
function grosseCommande(n: number): ObjetJson {
  return {
    id: randomUUID(),
    op_uuid: randomUUID(),
    version_enregistrement: 1,
    cree_le: '2025-03-02T08:15:00.000Z',
    modifie_le: '2025-03-02T08:15:00.000Z',
    est_exemple: false,
    est_formation: false,
    numero_commande: `COM-2025-09${n}`,
    date_commande: '02/03/2025',
    date_livraison: '20/03/2025',
    nom_client: `Chantier ${n}`,
    ouvrage_fer: 'Portail coulissant / 2 battants',
    quantite: 10,
    prix_unitaire: 1_234_567_890,
    montant_total: 12_345_678_900,
    montant_verse: 100_000,
    reste_a_payer: 12_345_578_900,
    mode_paiement: 'Espèces',
    statut: 'En fabrication',
  };
}

describe.skipIf(HOTE_ABSENT)('collaborator screens on a phone are readable', () => {
  let maitre: AppareilMaitre;
  let navigateur: Navigateur;
  let page: Page;
  let base: string;

  const sansIllisible = async (ecran: string) => {
    expect({ ecran, illisibles: await textesSousLeContraste(page) }).toEqual({ ecran, illisibles: [] });
  };
  const sansDebordementHorizontal = async () => {
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
  };

  beforeAll(async () => {
    maitre = await maitre_demarre([CHEF], (m) => m.tables[TABLE].push(grosseCommande(1), grosseCommande(2), grosseCommande(3)));
    ({ navigateur, page, base } = await telephone_pour(maitre));
  }, LONG);

  afterAll(async () => {
    await navigateur?.fermer();
    await maitre?.fermer();
  });

  it(
    'join card: the logo shows on its own dark tile and both tabs read well',
    async () => {
      await page.goto(`${base}/rejoindre-equipe?invite=123456`);
      expect(await page.evaluate(() => window.isSecureContext)).toBe(false);
      await page.getByRole('heading', { name: "Rejoindre l'équipe" }).waitFor();
      const logo = page.locator('.velkor-acces-carte img[alt="VELKOR"]');
      await expect.poll(() => logo.evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth > 0)).toBe(true);
      // The logo is drawn in white: what is behind it must be dark enough for white to read.
      const fondLogo = await logo.evaluate((img) => getComputedStyle(img).backgroundColor);
      expect(fondLogo).not.toMatch(/^rgba\(0, 0, 0, 0\)$|^rgb\(255, 255, 255\)$/);
      await sansIllisible('rejoindre — code');
      await page.getByRole('tab', { name: 'Connexion directe' }).click();
      await sansIllisible('rejoindre — connexion');
      await sansDebordementHorizontal();
    },
    LONG,
  );

  it(
    'home, module list and record sheet: banner buttons, indicators and 11-digit amounts read whole',
    async () => {
      await page.locator('#rejoindre-identifiant').fill(CHEF.identifiant);
      await page.locator('#rejoindre-mot-de-passe').fill(CHEF.mot_de_passe);
      await page.locator('#rejoindre-pin').fill(CHEF.pin);
      await page.getByRole('button', { name: "Se connecter à l'équipe" }).click();
      await page.getByRole('heading', { name: ACCUEIL }).waitFor({ timeout: 90_000 });
      const banniere = page.locator('.velkor-banniere-wifi');
      await banniere.getByRole('button', { name: 'Synchroniser' }).waitFor();
      await sansIllisible('accueil');
      expect(await contenusQuiDebordent(page, '.velkor-indicateur-valeur')).toEqual([]);
      await page.getByText('Wi-Fi synchronisé').waitFor();
      await sansDebordementHorizontal();

      await page.getByRole('button', { name: 'Commandes & Devis' }).first().click();
      await page.getByRole('heading', { name: MODULES[0].nom }).waitFor();
      await page.getByText('COM-2025-091').first().waitFor();
      await sansIllisible('liste des commandes');
      expect(await page.locator('.velkor-indicateur-valeur').allInnerTexts()).toContainEqual(
        expect.stringMatching(/^37\s037\s036\s700\sFCFA$/),
      );
      expect(await contenusQuiDebordent(page, '.velkor-indicateur-valeur')).toEqual([]);
      await sansDebordementHorizontal();
      // "Outils ▾" on one line: its text makes a single line box.
      const outils = page.getByRole('button', { name: /^Outils/ });
      expect(
        await outils.evaluate((b) => {
          const plage = document.createRange();
          plage.selectNodeContents(b);
          return new Set([...plage.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top))).size;
        }),
      ).toBe(1);

      await page.getByText('COM-2025-091').first().click();
      await page.getByText('Total commande').first().waitFor();
      await sansIllisible('fiche');
      expect(await contenusQuiDebordent(page, '.velkor-fiche-cellule dd')).toEqual([]);
      await sansDebordementHorizontal();
    },
    LONG,
  );

  it(
    'offline banner: its text and its buttons keep their contrast',
    async () => {
      await maitre.arreter();
      const banniere = page.locator('.velkor-banniere-wifi.hors-ligne');
      await banniere.waitFor({ timeout: 30_000 });
      expect(await textesSousLeContraste(page, 4.5, '.velkor-banniere-wifi')).toEqual([]);
      await maitre.demarrer();
      await page.locator('.velkor-banniere-wifi.en-ligne').waitFor({ timeout: 30_000 });
    },
    LONG,
  );

  it(
    'a session revoked under a half-typed form keeps the form and its typing on screen, with the reason',
    async () => {
      // The record sheet of the previous step is still open.
      await page.getByRole('button', { name: 'Modifier' }).click();
      const champClient = page.locator('#velkor-champ-module1-nom_client');
      await champClient.fill('Chantier 1 — portail à repeindre');
      await sansIllisible('formulaire');
      const jeton = await page.evaluate(() => sessionStorage.getItem('velkor-wifi-secondary-token'));
      await maitre.hote.resultat('revoquer_session_wifi', { token: jeton });

      const alerte = page.getByRole('alert').filter({ hasText: 'Session révoquée par le Propriétaire.' });
      await alerte.waitFor({ timeout: 15_000 });
      await alerte.getByText("Votre saisie en cours reste affichée ci-dessous : elle n'a pas été envoyée à l'appareil maître.").waitFor();
      expect(await champClient.inputValue()).toBe('Chantier 1 — portail à repeindre');
      expect(await page.getByRole('heading', { name: "Rejoindre l'équipe" }).count()).toBe(0);
      expect(await textesSousLeContraste(page, 4.5, '.velkor-session-terminee')).toEqual([]);

      await alerte.getByRole('button', { name: 'Se reconnecter' }).click();
      await page.getByRole('heading', { name: "Rejoindre l'équipe" }).waitFor();
      await page.getByRole('alert').filter({ hasText: 'Session révoquée par le Propriétaire.' }).waitFor();
    },
    LONG,
  );
});
