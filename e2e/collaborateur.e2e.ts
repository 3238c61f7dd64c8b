// The collaborator's browser against the real host: a phone-sized Chromium page on a plain-HTTP
// LAN name (not a secure context: no crypto.subtle, no crypto.randomUUID), joining, working on the
// shared registers, losing and finding the Wi-Fi, meeting a version conflict, and being revoked.
// The main device's side is played through the host's stdio transport (push, pull, start, stop).
import { existsSync } from 'node:fs';
import type { Dialog, Page, Route } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { MODULES } from '../ui/catalogue';
import { hacherSecret } from '../ui/commun/secret';
import { invitationPour, type AppareilMaitre, type CompteEssai, type ObjetJson } from './support/appareil_maitre';
import type { Navigateur } from './support/chromium';
import { EXECUTABLE_HOTE } from './support/hote_stdio';
import { CHEF, commande_enregistree, maitre_demarre, telephone_pour } from './support/telephone_collaborateur';

const HOTE_ABSENT = !existsSync(EXECUTABLE_HOTE);
if (HOTE_ABSENT) {
  console.warn(
    `Hôte absent (${EXECUTABLE_HOTE}) : le mode collaborateur n'est pas vérifié de bout en bout ; ` +
      'construisez-le avec « npm run build && cmake -S . -B build && cmake --build build » ou indiquez-le par VELKOR_EXE.',
  );
}

const TABLE = MODULES[0].table;
const MODULE1 = MODULES[0];
const CLE_FILE = 'velkor-wifi-offline-queue';
const CLE_JETON = 'velkor-wifi-secondary-token';
const ATTENTE = { timeout: 30_000, interval: 100 };
const LONG = 120_000;

const AIDE: CompteEssai = {
  identifiant: 'aide1',
  nom_complet: 'Aimé Nkounkou',
  role: 'operateur',
  mot_de_passe: 'soudure42',
  pin: '135790',
  premier_acces: true,
};
const AIDE_NOUVEAUX = { mot_de_passe: 'forge-2025', pin: '864209' };

describe.skipIf(HOTE_ABSENT)('collaborator mode in a phone browser over plain HTTP, against the real host', () => {
  let maitre: AppareilMaitre;
  let navigateur: Navigateur;
  let page: Page;
  let base: string;
  let invitation: ObjetJson;
  let existante: ObjetJson;

  const file = () => page.evaluate((cle) => JSON.parse(localStorage.getItem(cle) ?? '[]') as ObjetJson[], CLE_FILE);
  const banniere = () => page.locator('.velkor-banniere-wifi');
  const message = (texte: string) => page.getByText(texte, { exact: true }).first();

  async function ouvrirCommandes() {
    await page.getByRole('button', { name: 'Commandes & Devis' }).first().click();
    await page.getByRole('heading', { name: MODULE1.nom }).waitFor();
  }

  /** A new order through the entry form; answers its number once the workspace shows `attendu`. */
  async function nouvelleCommande(client: string, attendu: string): Promise<string> {
    await page.getByRole('button', { name: 'Ajouter Commande ferronnerie' }).click();
    const numero = await page.locator('#velkor-champ-module1-numero_commande').inputValue();
    await page.locator('#velkor-champ-module1-nom_client').fill(client);
    await page.locator('#velkor-champ-module1-quantite').fill('2');
    await page.locator('#velkor-champ-module1-prix_unitaire').fill('45000');
    await page.locator('#velkor-champ-module1-montant_verse').fill('50000');
    await page.getByRole('button', { name: 'Enregistrer', exact: true }).click();
    // The same message may still show from the previous save: the new row tells this one is done.
    await page.locator('table tbody tr').filter({ hasText: numero }).waitFor();
    await message(attendu).waitFor();
    return numero;
  }

  async function connexionDirecte(identifiant: string, motDePasse: string, pin: string) {
    await page.getByRole('tab', { name: 'Connexion directe' }).click();
    await page.locator('#rejoindre-identifiant').fill(identifiant);
    await page.locator('#rejoindre-mot-de-passe').fill(motDePasse);
    await page.locator('#rejoindre-pin').fill(pin);
    expect(await page.locator('#rejoindre-identifiant').inputValue()).toBe(identifiant);
    await page.getByRole('button', { name: "Se connecter à l'équipe" }).click();
    const accueil = page.getByRole('heading', { name: 'Tableau de bord — Ferronnerie Mfilou & Fils' });
    await accueil.or(page.getByRole('alert')).first().waitFor({ timeout: 60_000 });
    if (!(await accueil.isVisible())) throw new Error('Connexion refusée : ' + (await page.getByRole('alert').innerText()));
  }

  async function deconnexion() {
    await banniere().getByRole('button', { name: 'Déconnexion' }).click();
    await page.getByRole('heading', { name: "Rejoindre l'équipe" }).waitFor();
  }

  /** The changes the main device pulls within the next few seconds. */
  async function tirerJusqua(nombre: number): Promise<ObjetJson[]> {
    const recues: ObjetJson[] = [];
    await expect.poll(async () => (recues.push(...(await maitre.tirer())), recues.length), ATTENTE).toBeGreaterThanOrEqual(nombre);
    return recues;
  }

  beforeAll(async () => {
    existante = commande_enregistree('COM-2025-0042', 'Mme Okemba');
    maitre = await maitre_demarre([AIDE, CHEF], (m) => {
      invitation = invitationPour(m.compte('aide1'), m.port);
      m.invitations = [invitation];
      m.tables[TABLE].push(existante);
    });
    ({ navigateur, page, base } = await telephone_pour(maitre));
  }, LONG);

  afterAll(async () => {
    await navigateur?.fermer();
    await maitre?.fermer();
  });

  it(
    'joins from the invitation link on a non-secure origin and personalises the password and PIN on the phone',
    async () => {
      await page.goto(`${base}/rejoindre-equipe?invite=${invitation.code as string}`);
      expect(await page.evaluate(() => [window.isSecureContext, typeof crypto.subtle, typeof crypto.randomUUID])).toEqual([
        false,
        'undefined',
        'undefined',
      ]);
      await page.getByRole('heading', { name: "Rejoindre l'équipe" }).waitFor();
      await page.getByText('VELKOR Ferlando Pro · Ferronnerie Mfilou & Fils').waitFor();
      expect(await page.locator('#rejoindre-code').inputValue()).toBe(invitation.code);

      await page.getByRole('button', { name: "Valider le code d'invitation" }).click();
      await page
        .getByText('Invitation validée pour Aimé Nkounkou. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.')
        .waitFor();
      await page.getByRole('heading', { name: 'Connexion collaborateur' }).waitFor();
      expect(await page.locator('#rejoindre-identifiant').inputValue()).toBe('aide1');
      expect(await page.locator('#rejoindre-identifiant').getAttribute('readonly')).not.toBeNull();
      await page.getByText('Premier accès — Personnalisation obligatoire').waitFor();

      await page.getByLabel('Mot de passe initial (remis par le Propriétaire) *').fill(AIDE.mot_de_passe);
      await page.getByLabel('Code PIN initial à 6 chiffres *').fill(AIDE.pin);
      await page.getByLabel('Nouveau mot de passe personnel (6+ car.) *').fill(AIDE_NOUVEAUX.mot_de_passe);
      await page.getByLabel('Confirmer le nouveau mot de passe *').fill(AIDE_NOUVEAUX.mot_de_passe);
      await page.getByLabel('Nouveau PIN (6 chiffres) *').fill(AIDE_NOUVEAUX.pin);
      await page.getByLabel('Confirmer le nouveau PIN *').fill('864200');
      await page.getByRole('button', { name: "Enregistrer mes accès et ouvrir l'application" }).click();
      await page.getByText('La confirmation du nouveau PIN ne correspond pas.').waitFor();
      await page.getByLabel('Confirmer le nouveau PIN *').fill(AIDE_NOUVEAUX.pin);
      await page.getByRole('button', { name: "Enregistrer mes accès et ouvrir l'application" }).click();

      await page.getByRole('heading', { name: 'Tableau de bord — Ferronnerie Mfilou & Fils' }).waitFor({ timeout: 90_000 });
      await expect.poll(() => banniere().innerText(), ATTENTE).toContain('Connecté au Wi-Fi équipe · Aimé Nkounkou (Opérateur)');
      expect(await page.evaluate((cle) => sessionStorage.getItem(cle), CLE_JETON)).toMatch(/^[0-9a-f]{64}$/);

      // The new secrets left the phone only as digests, computed in pure JS, equal to Web Crypto's.
      await maitre.tirer();
      const compte = maitre.compte('aide1');
      expect(compte.premier_acces).toBe(false);
      expect(compte.pin_hash_hex).toBe(await hacherSecret(AIDE_NOUVEAUX.pin, compte.sel_hex as string));
      expect(compte.mot_de_passe_hash_hex).toBe(await hacherSecret(AIDE_NOUVEAUX.mot_de_passe, compte.sel_hex as string));
      expect(maitre.invitations.map((i) => i.statut)).toEqual(['consommee']);
    },
    LONG,
  );

  it(
    'resumes the session after a reload, and a new order reaches the main device',
    async () => {
      await page.reload();
      await page.getByRole('heading', { name: 'Tableau de bord — Ferronnerie Mfilou & Fils' }).waitFor();
      await ouvrirCommandes();
      await page.getByText('COM-2025-0042').first().waitFor();
      await nouvelleCommande('Client du Wi-Fi', 'Enregistrement créé avec succès.');
      const [m] = await tirerJusqua(1);
      expect(m).toMatchObject({
        type: 'upsert',
        table: TABLE,
        utilisateur: 'aide1',
        record: { nom_client: 'Client du Wi-Fi', montant_total: 90000, version_enregistrement: 1 },
      });
    },
    LONG,
  );

  it(
    'network cut: changes wait in the queue with the banner count; server back: replayed in order and emptied',
    async () => {
      await maitre.arreter();
      const numero = await nouvelleCommande(
        'Hors ligne A',
        'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.',
      );
      // Shown at once in the list (which keeps its sort order).
      expect(await page.locator('table tbody tr').filter({ hasText: numero }).count()).toBe(1);
      await nouvelleCommande('Hors ligne B', 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.');
      await expect.poll(() => banniere().innerText(), ATTENTE).toContain('Hors ligne (brouillons locaux actifs)');
      expect((await banniere().locator('strong').innerText()).trim()).toBe('· 2 opération(s) en attente');
      expect((await file()).map((o) => (o.record as ObjetJson).nom_client)).toEqual(['Hors ligne A', 'Hors ligne B']);

      await maitre.demarrer();
      await expect.poll(file, ATTENTE).toEqual([]);
      await expect.poll(() => banniere().innerText(), ATTENTE).toMatch(/^Connecté au Wi-Fi équipe · Aimé Nkounkou \(Opérateur\)/);
      expect(await banniere().locator('strong').count()).toBe(0);
      const recues = await tirerJusqua(2);
      expect(recues.map((m) => (m.record as ObjetJson).nom_client)).toEqual(['Hors ligne A', 'Hors ligne B']);
    },
    LONG,
  );

  it(
    'opened again while the main device is off: the app comes from the cache with its banner, queue and last data',
    async () => {
      await maitre.arreter();
      const numero = await nouvelleCommande(
        'Sans réseau',
        'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.',
      );
      // The phone opens its address again (link, home-screen shortcut): no network, no error page.
      // Leaving the page while offline is asked first (the browser's own question): the user goes on.
      const partir = (d: Dialog) => void d.accept();
      page.on('dialog', partir);
      await page.goto(page.url());
      page.off('dialog', partir);
      await expect.poll(() => banniere().innerText(), ATTENTE).toContain('Hors ligne (brouillons locaux actifs)');
      expect((await banniere().locator('strong').innerText()).trim()).toBe('· 1 opération(s) en attente');
      await ouvrirCommandes();
      await page.getByText('COM-2025-0042').first().waitFor();
      expect(await page.locator('table tbody tr').filter({ hasText: numero }).count()).toBe(1);
      // Every image and icon drawn comes from the cache too: none is broken.
      const cassees = await page.evaluate(() => [...document.images].filter((i) => i.complete && i.naturalWidth === 0).map((i) => i.src));
      expect(cassees).toEqual([]);

      await maitre.demarrer();
      await expect.poll(file, ATTENTE).toEqual([]);
      await expect.poll(() => banniere().innerText(), ATTENTE).toMatch(/^Connecté au Wi-Fi équipe/);
      const recues = await tirerJusqua(1);
      expect(recues.map((m) => (m.record as ObjetJson).nom_client)).toContain('Sans réseau');
    },
    LONG,
  );

  it(
    'five queued changes with the network failing again at the second keep the second to the fifth, in order',
    async () => {
      await maitre.arreter();
      for (const n of [1, 2, 3, 4, 5])
        await nouvelleCommande(`Lot ${n}`, 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.');
      expect((await file()).length).toBe(5);
      let envois = 0;
      const coupure = (route: Route) => (++envois === 2 ? route.abort('connectionrefused') : route.continue());
      await page.route('**/api/wifi/mutate', coupure);
      await maitre.demarrer();
      await expect
        .poll(async () => (await file()).map((o) => (o.record as ObjetJson).nom_client), ATTENTE)
        .toEqual(['Lot 2', 'Lot 3', 'Lot 4', 'Lot 5']);
      await page.unroute('**/api/wifi/mutate', coupure);
      await expect.poll(file, ATTENTE).toEqual([]);
      const recues = await tirerJusqua(5);
      expect(recues.map((m) => (m.record as ObjetJson).nom_client)).toEqual(['Lot 1', 'Lot 2', 'Lot 3', 'Lot 4', 'Lot 5']);
    },
    LONG,
  );

  it(
    'a queued change meeting a newer version opens the conflict dialog, and "Garder ma version locale" forces it',
    async () => {
      await maitre.arreter();
      await page.getByText('COM-2025-0042').first().click();
      await page.getByRole('button', { name: 'Modifier' }).click();
      await page.locator('#velkor-champ-module1-nom_client').fill('Mme Okemba (téléphone)');
      await page.getByRole('button', { name: 'Mettre à jour' }).click();
      await message('Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.').waitFor();

      // Meanwhile the owner changed the same order on the main device.
      const i = maitre.tables[TABLE].findIndex((e) => e.id === existante.id);
      maitre.tables[TABLE][i] = { ...maitre.tables[TABLE][i], nom_client: 'Mme Okemba (patron)', version_enregistrement: 5 };
      await maitre.pousser();
      await maitre.demarrer();

      const dialogue = page.getByRole('dialog', { name: 'Résolution de conflit de synchronisation' });
      await dialogue.waitFor({ timeout: 30_000 });
      await dialogue.getByText('Conflit Wi-Fi (HTTP 409)').waitFor();
      await dialogue.getByText('Mme Okemba (patron)').waitFor();
      expect(await file()).toEqual([]);
      await dialogue.getByRole('button', { name: 'Garder ma version locale' }).click();
      await dialogue.waitFor({ state: 'detached' });

      const [m] = await tirerJusqua(1);
      expect(m).toMatchObject({
        type: 'upsert',
        record: { id: existante.id, nom_client: 'Mme Okemba (téléphone)', version_enregistrement: 6 },
      });
    },
    LONG,
  );

  it(
    'two accounts on one browser keep their queues apart, and a change refused later is reported',
    async () => {
      await deconnexion();
      await page.getByText("Vous avez été déconnecté de l'équipe.").waitFor();
      await connexionDirecte('chef1', CHEF.mot_de_passe, CHEF.pin);
      await expect.poll(() => banniere().innerText(), ATTENTE).toContain('Clarisse Bouity (Gestionnaire)');
      await ouvrirCommandes();
      await maitre.arreter();
      await nouvelleCommande('Commande du chef', 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.');
      await deconnexion();
      expect((await file()).map((o) => [(o.record as ObjetJson).nom_client, o.compte_id])).toEqual([
        ['Commande du chef', maitre.compte('chef1').id],
      ]);

      // The owner makes chef1 a reader while the change waits on the phone.
      maitre.compte('chef1').role = 'lecteur';
      await maitre.demarrer();

      // Another collaborator on the same browser never sends it under their own name.
      await connexionDirecte('aide1', AIDE_NOUVEAUX.mot_de_passe, AIDE_NOUVEAUX.pin);
      expect(await banniere().locator('strong').count()).toBe(0);
      await page.waitForTimeout(9_000); // two ticks of the 4-second timer
      expect(await maitre.tirer()).toEqual([]);
      expect((await file()).length).toBe(1);
      await deconnexion();

      // Its owner's next session sends it; the main device refuses it for the reader's role, and says so.
      await connexionDirecte('chef1', CHEF.mot_de_passe, CHEF.pin);
      await page.getByText('Rôle Lecteur : accès strictement en lecture seule.', { exact: false }).first().waitFor({ timeout: 30_000 });
      const refus = await page.locator('.velkor-refus-wifi').innerText();
      expect(refus).toContain(`Modification refusée par l'appareil maître — ${MODULE1.nom} · `);
      expect(await file()).toEqual([]);
      expect(await maitre.tirer()).toEqual([]);
    },
    LONG,
  );

  it(
    'a reader cannot submit: no creation in the workspace, and the main device refuses the request itself',
    async () => {
      await expect.poll(() => banniere().innerText(), ATTENTE).toContain('Clarisse Bouity (Lecteur)');
      await ouvrirCommandes();
      await page.getByText('Lecture seule', { exact: false }).first().waitFor();
      expect(await page.getByRole('button', { name: 'Ajouter Commande ferronnerie' }).count()).toBe(0);
      const reponse = await page.evaluate(async (cle) => {
        const r = await fetch('/api/wifi/mutate', {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', Authorization: 'Bearer ' + sessionStorage.getItem(cle) },
          body: JSON.stringify({ type: 'upsert', table: 'commandes_ferronnerie', op_uuid: 'essai-lecteur', record: { id: 'x' } }),
        });
        return [r.status, await r.json()];
      }, CLE_JETON);
      expect(reponse).toEqual([403, { ok: false, erreur: 'Rôle Lecteur : accès strictement en lecture seule.' }]);
    },
    LONG,
  );

  it(
    "a session revoked by the owner ends at the next tick with the main device's message",
    async () => {
      const jeton = await page.evaluate((cle) => sessionStorage.getItem(cle), CLE_JETON);
      await maitre.hote.resultat('revoquer_session_wifi', { token: jeton });
      await page.getByRole('heading', { name: "Rejoindre l'équipe" }).waitFor({ timeout: 15_000 });
      await page.getByRole('alert').filter({ hasText: 'Session révoquée par le Propriétaire.' }).waitFor();
      expect(await page.evaluate((cle) => sessionStorage.getItem(cle), CLE_JETON)).toBeNull();
    },
    LONG,
  );
});
