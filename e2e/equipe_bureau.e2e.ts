// Team work end to end across the real pieces: the desktop window (GTK + WebKitGTK under Xvfb,
// driven through WebKitWebDriver) creates a collaborator and starts sharing; this test process plays
// the collaborator's phone against the LAN API the same program serves (redeem, log in, post an
// order); the order reaches the window's list and the journal under the collaborator's name;
// revoking the device in the window shuts that phone out.
import { randomUUID } from 'node:crypto';
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { MESSAGE_PARTAGE_ARRETE } from '../ui/access/BlocInvitation';
import { genererSel, hacherSecret } from '../ui/commun/secret';
import { MODULES } from '../ui/catalogue';
import { litteral_xpath, type SessionWebDriver } from './support/webdriver';
import { champEtiquete, fenetrePourLaSuite, textesRendus } from './support/webdriver_bureau';

const RACINE = resolve(import.meta.dirname, '..');
const EXECUTABLE = resolve(RACINE, process.env.VELKOR_EXE ?? 'build/velkor');
const EXECUTABLE_PRESENT = existsSync(EXECUTABLE);
if (!EXECUTABLE_PRESENT) {
  console.warn(`Équipe et partage Wi-Fi non testés : ${EXECUTABLE} introuvable (construisez-le d'abord avec « make build »).`);
}

/** The interface reacts within this delay even on two loaded cores (PIN hashing included). */
const ATTENTE = { timeout: 30_000, interval: 200 };
/** Two cycles of 2 s, with room for a loaded machine to schedule them. */
const DEUX_CYCLES = { timeout: 2 * 2000 + 8_000, interval: 100 };
const COLLABORATEUR = { nom: 'Aimé Nkounkou', identifiant: 'Aide1', mot_de_passe: 'soudure42', pin: '135790' };
const NOUVEAUX = { mot_de_passe: 'forge-2026', pin: '864209' };
const APPAREIL = 'Téléphone de Aimé';
const CLIENT = 'Mme Okemba (Poto-Poto)';
const COMMANDES = MODULES[0];
const MESSAGE = "//*[@role='status']";

let wd: SessionWebDriver;
let code = '';
let urlBase = '';
let api = '';
let jeton = '';
const idCommande = randomUUID();

const xpath = (x: string) => ({ xpath: x });
const bouton = (nom: string) => xpath(`//button[normalize-space()=${litteral_xpath(nom)} or @aria-label=${litteral_xpath(nom)}]`);
const lateral = (nom: string) => xpath(`//nav[@aria-label='Navigation latérale']//button[normalize-space()=${litteral_xpath(nom)}]`);

const champ = (libelle: string) => champEtiquete(wd, libelle);
const textes = (x: string) => textesRendus(wd, x);
const message = () => textes(MESSAGE).then((t) => t.join(' | '));

/** One request of the collaborator's browser to the LAN API. */
async function demander(chemin: string, corps?: unknown, avecJeton?: string): Promise<{ statut: number; corps: Record<string, unknown> }> {
  const entetes: Record<string, string> = {};
  if (avecJeton) entetes.Authorization = `Bearer ${avecJeton}`;
  if (corps !== undefined) entetes['Content-Type'] = 'application/json';
  const r = await fetch(api + chemin, {
    method: corps === undefined ? 'GET' : 'POST',
    headers: entetes,
    body: corps === undefined ? undefined : JSON.stringify(corps),
  });
  return { statut: r.status, corps: (await r.json()) as Record<string, unknown> };
}

describe.skipIf(!EXECUTABLE_PRESENT)("team and Wi-Fi sharing: the desktop window and a collaborator's phone", () => {
  const fenetre = fenetrePourLaSuite(EXECUTABLE, 'equipe-e2e-echec');
  beforeAll(() => {
    wd = fenetre().session;
  });

  it('the owner creates a collaborator and gets a 15-minute invitation', async () => {
    await wd.saisir(await champ('Code PIN personnel (6 chiffres) *'), '246810');
    await wd.cliquer(await wd.trouver(bouton('Créer le compte et démarrer')));
    await expect.poll(() => textes('//h2'), ATTENTE).toContain('Tableau de bord — Mon Entreprise');

    await wd.cliquer(await wd.trouver(lateral('Équipe')));
    await expect.poll(() => textes('//h2'), ATTENTE).toContain('Équipe & Wi-Fi local');
    expect(await textes("//*[contains(@class,'velkor-equipe-badge-serveur')]")).toEqual(['Serveur Wi-Fi arrêté']);
    await wd.saisir(await champ('Nom complet *'), COLLABORATEUR.nom);
    await wd.saisir(await champ('Identifiant *'), COLLABORATEUR.identifiant);
    await wd.saisir(await champ('Mot de passe *'), COLLABORATEUR.mot_de_passe);
    await wd.saisir(await champ('PIN (6 chiffres) *'), COLLABORATEUR.pin);
    await wd.cliquer(await wd.trouver(bouton('Créer collaborateur & invitation 15 min')));

    await expect
      .poll(message, ATTENTE)
      .toMatch(/^Collaborateur créé \(premier accès protégé\)\. Invitation \d{6} valable 15 minutes prête\.$/);
    code = /Invitation (\d{6})/.exec(await message())![1];
    const ligne = "//table[contains(@class,'velkor-equipe-comptes')]//tr[@data-identifiant='aide1']/td";
    // The role is a list the owner may change: read its chosen value, the other cells as text.
    expect(await textes(`${ligne}[position()!=3]`)).toEqual([
      'aide1',
      COLLABORATEUR.nom,
      'À personnaliser',
      'Actif',
      'Inviter (15 min)Révoquer',
    ]);
    expect(await wd.propriete(await wd.trouver(xpath(`${ligne}[3]/select[@aria-label='Rôle de aide1']`)), 'value')).toBe('operateur');
    expect(await textes(`${ligne}//button`)).toEqual(['Inviter (15 min)', 'Révoquer']);
    expect(await wd.trouverTous(xpath(`//img[@alt=${litteral_xpath(`QR Code invitation ${code}`)}][@width='176']`))).toHaveLength(1);
    // Sharing is off: the invitation says its link cannot work yet.
    expect(await textes("//*[contains(@class,'velkor-equipe-avertissement')]")).toEqual([MESSAGE_PARTAGE_ARRETE]);
  });

  it('starts sharing: the badge and the shown link take the address and port actually bound', async () => {
    await wd.cliquer(await wd.trouver(bouton('Activer le partage Wi-Fi local')));
    await expect.poll(message, ATTENTE).toMatch(/^Partage Wi-Fi local actif sur http:\/\/[\d.]+:\d+\. /);
    urlBase = /actif sur (http:\/\/[\d.]+:\d+)\./.exec(await message())![1];
    api = `http://127.0.0.1:${new URL(urlBase).port}`;
    expect(await textes("//*[contains(@class,'velkor-equipe-badge-serveur')]")).toEqual([`Actif · ${urlBase}`]);
    expect(await textes("//code[contains(@class,'velkor-equipe-lien')]")).toEqual([`${urlBase}/rejoindre-equipe?invite=${code}`]);
    expect(await textes("//pre[contains(@class,'velkor-equipe-message')]")).toEqual([
      expect.stringContaining(`${urlBase}/rejoindre-equipe?invite=${code}`),
    ]);
    expect(await textes("//*[contains(@class,'velkor-equipe-avertissement')]")).toEqual([]);
    expect(await textes('//h4')).toEqual(['Appareils secondaires connectés (0)']);
    expect((await demander('/api/wifi/info')).corps).toMatchObject({ mode_principal: true, app_nom: 'VELKOR Ferlando Pro' });
  });

  it("the collaborator's phone redeems the code, logs in with digests and personalises its secrets", async () => {
    const rejoindre = await demander('/api/wifi/rejoindre', { code: ` ${code} ` });
    expect(rejoindre).toMatchObject({ statut: 200, corps: { ok: true, identifiant: 'aide1', role: 'operateur', premier_acces: true } });
    const sel = rejoindre.corps.sel_hex as string;
    const nouveauSel = genererSel();
    const [pin, mdp, nPin, nMdp] = await Promise.all([
      hacherSecret(COLLABORATEUR.pin, sel),
      hacherSecret(COLLABORATEUR.mot_de_passe, sel),
      hacherSecret(NOUVEAUX.pin, nouveauSel),
      hacherSecret(NOUVEAUX.mot_de_passe, nouveauSel),
    ]);
    const connexion = await demander('/api/wifi/login', {
      identifiant: COLLABORATEUR.identifiant,
      pin_hash_hex: pin,
      mot_de_passe_hash_hex: mdp,
      code_invite: code,
      nouveau_sel_hex: nouveauSel,
      nouveau_pin_hash_hex: nPin,
      nouveau_mdp_hash_hex: nMdp,
      device_label: APPAREIL,
    });
    expect(connexion.statut).toBe(200);
    jeton = connexion.corps.token as string;

    // Within a cycle the window lists the device and takes the personalised account back.
    await expect.poll(() => textes('//h4'), DEUX_CYCLES).toEqual(['Appareils secondaires connectés (1)']);
    const appareil = await textes("//div[contains(@class,'velkor-equipe-appareils')]//tbody/tr/td");
    expect(appareil.slice(0, 3)).toEqual([`${COLLABORATEUR.nom} (aide1)`, 'Opérateur', APPAREIL]);
    expect(appareil[3]).toMatch(/^\d\d:\d\d:\d\d$/);
    await expect.poll(() => textes("//tr[@data-identifiant='aide1']/td[4]"), DEUX_CYCLES).toEqual(['Personnalisé']);
  });

  it("a new order posted from the phone appears in the window's list within two cycles", async () => {
    await wd.cliquer(await wd.trouver(lateral(COMMANDES.nom)));
    await expect.poll(() => textes("//header[contains(@class,'velkor-espace-entete')]//p"), ATTENTE).toEqual(['0 élément']);
    const commande = {
      id: idCommande,
      op_uuid: randomUUID(),
      version_enregistrement: 0,
      cree_le: new Date().toISOString(),
      modifie_le: new Date().toISOString(),
      est_exemple: false,
      est_formation: false,
      numero_commande: 'COM-2026-0042',
      date_commande: '12/05/2026',
      date_livraison: '30/05/2026',
      nom_client: CLIENT,
      quantite: 2,
      prix_unitaire: 175000,
      montant_verse: 100000,
      mode_paiement: 'Espèces',
      statut: 'Devis validé / Découpe fer',
    };
    const envoi = await demander(
      '/api/wifi/mutate',
      { type: 'upsert', table: COMMANDES.table, op_uuid: commande.op_uuid, record: commande },
      jeton,
    );
    expect(envoi).toMatchObject({ statut: 200, corps: { ok: true } });

    const ligne = `//table//tbody/tr[@data-ligne][contains(., ${litteral_xpath(CLIENT)})]`;
    await expect.poll(async () => (await textes(ligne)).length, DEUX_CYCLES).toBe(1);
    expect((await textes(ligne))[0]).toContain('COM-2026-0042');
  });

  it('the journal names the collaborator as the author of the order', async () => {
    await wd.cliquer(await wd.trouver(lateral('Audit')));
    const lignes = "//section[contains(@class,'velkor-journal')]//tbody/tr";
    await expect.poll(() => textes(`${lignes}/td[3]`), ATTENTE).toContain('CREATION');
    const [utilisateurs, actions, cibles] = await Promise.all([2, 3, 4].map((n) => textes(`${lignes}/td[${n}]`)));
    const entrees = utilisateurs.map((u, i) => [u, actions[i], cibles[i]]);
    expect(entrees).toContainEqual(['aide1', 'CREATION', `${COMMANDES.table}:${idCommande}`]);
    expect(entrees).toContainEqual(['proprietaire', 'DEMARRAGE_WIFI_LOCAL', urlBase]);
    expect(entrees).toContainEqual(['proprietaire', 'AJOUT_COLLABORATEUR', 'aide1']);
  });

  it("the phone's edit of an order the owner is saving never replaces the owner's: the window shows the conflict dialog", async () => {
    const ligne = (client: string) => `//table//tbody/tr[@data-ligne][contains(., ${litteral_xpath(client)})]`;
    const duPatron = `${CLIENT} (patron)`;
    const duTelephone = `${CLIENT} (téléphone)`;
    await wd.cliquer(await wd.trouver(lateral(COMMANDES.nom)));
    await wd.cliquer(await wd.trouver(xpath(`${ligne(CLIENT)}//button[@aria-label='Modifier']`)));
    const champClient = await wd.trouver(xpath(`//*[@id='velkor-champ-${COMMANDES.id}-nom_client']`));
    await wd.effacer(champClient);
    await wd.saisir(champClient, duPatron);
    // The phone's order left out two required lists: the owner fills them in too.
    for (const cle of ['ouvrage_fer', 'profil_acier']) {
      await wd.cliquer(await wd.trouver(xpath(`//select[@id='velkor-champ-${COMMANDES.id}-${cle}']/option[2]`)));
    }

    // The phone changes the same order on the version the host holds, just before the owner saves:
    // whichever the window meets first (the pulled change or its own save), both versions are shown.
    const surLHote = async () => {
      const r = await demander('/api/wifi/snapshot', undefined, jeton);
      return ((r.corps.tables as Record<string, Record<string, unknown>[]>)[COMMANDES.table] ?? []).find((e) => e.id === idCommande);
    };
    const hote = (await surLHote())!;
    const envoi = await demander(
      '/api/wifi/mutate',
      {
        type: 'upsert',
        table: COMMANDES.table,
        op_uuid: randomUUID(),
        base_version: hote.version_enregistrement,
        record: { ...hote, nom_client: duTelephone },
      },
      jeton,
    );
    expect(envoi).toMatchObject({ statut: 200, corps: { ok: true } });
    await wd.cliquer(await wd.trouver(bouton('Mettre à jour')));

    const dialogue = "//*[@role='dialog'][@aria-label='Résolution de conflit de synchronisation']";
    await expect.poll(async () => (await textes(dialogue)).join(' '), DEUX_CYCLES).toContain(duTelephone);
    expect((await textes(dialogue)).join(' ')).toContain(duPatron);
    await wd.cliquer(await wd.trouver(xpath(`${dialogue}//button[normalize-space()='Garder ma version locale']`)));
    await expect.poll(async () => (await textes(dialogue)).length, ATTENTE).toBe(0);

    // The owner's choice is what the window lists and what the phones get.
    await expect.poll(async () => (await textes(ligne(duPatron))).length, DEUX_CYCLES).toBe(1);
    expect(await textes(ligne(duTelephone))).toEqual([]);
    await expect.poll(async () => (await surLHote())?.nom_client, DEUX_CYCLES).toBe(duPatron);
  });

  it("revoking the device in the window makes the phone's next request fail with 401", async () => {
    expect((await demander('/api/wifi/snapshot', undefined, jeton)).statut).toBe(200);
    await wd.cliquer(await wd.trouver(lateral('Équipe')));
    await wd.cliquer(await wd.trouver(bouton('Révoquer cet appareil')));
    await expect.poll(message, ATTENTE).toBe(`Appareil « aide1 (${APPAREIL}) » déconnecté et révoqué immédiatement.`);
    expect(await textes('//h4')).toEqual(['Appareils secondaires connectés (0)']);
    expect(await demander('/api/wifi/snapshot', undefined, jeton)).toEqual({
      statut: 401,
      corps: { ok: false, erreur: 'Session révoquée par le Propriétaire.' },
    });

    await wd.cliquer(await wd.trouver(bouton('Arrêter le partage Wi-Fi')));
    await expect.poll(message, ATTENTE).toBe('Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.');
  });
});
