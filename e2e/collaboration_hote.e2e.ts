// Team work over the workshop's network, through the real host: the main device's side drives the
// executable over its stdio transport (start, push, pull, revoke, stop) while this test process plays
// the collaborator's browser against the HTTP API the host serves.
import { randomInt, randomUUID } from 'node:crypto';
import { existsSync, readFileSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { APPLICATION, MODULES } from '../ui/catalogue';
import { genererSel, hacherSecret } from '../ui/commun/secret';
import { portLibre } from './support/appareil_maitre';
import { EXECUTABLE_HOTE, HoteStdio } from './support/hote_stdio';

const RACINE = resolve(import.meta.dirname, '..');
const HOTE_ABSENT = !existsSync(EXECUTABLE_HOTE);
if (HOTE_ABSENT) {
  console.warn(
    `Hôte absent (${EXECUTABLE_HOTE}) : la collaboration par le réseau local n'est pas vérifiée ; ` +
      'construisez-le avec « npm run build && cmake -S . -B build && cmake --build build » ou indiquez-le par VELKOR_EXE.',
  );
}

const MARQUEUR = '<meta name="velkor-wifi-host" content="1" />';
const TABLE = MODULES[0].table;
const QUINZE_MINUTES_MS = 15 * 60 * 1000;

type ObjetJson = Record<string, unknown>;

interface Reponse {
  statut: number;
  type: string | null;
  entetes: Headers;
  texte: string;
  corps: ObjetJson;
}

/** The secrets the owner handed over, and the ones the collaborator picks at first access. */
const COLLABORATEUR = { identifiant: 'aide1', nom_complet: 'Aimé Nkounkou', mot_de_passe: 'soudure42', pin: '135790' };
const NOUVEAUX = { mot_de_passe: 'forge-2025', pin: '864209' };

const maintenant_iso = () => new Date().toISOString();

function enregistrement_commande(): ObjetJson {
  const cree = '2025-03-02T08:15:00.000Z';
  return {
    id: randomUUID(),
    op_uuid: randomUUID(),
    version_enregistrement: 2,
    cree_le: cree,
    modifie_le: '2025-03-04T10:00:00.000Z',
    est_exemple: false,
    est_formation: false,
    numero_commande: 'COM-2025-0042',
    date_commande: '02/03/2025',
    date_livraison: '20/03/2025',
    nom_client: 'Mme Okemba',
    quantite: 1,
    prix_unitaire: 350000,
    montant_verse: 100000,
    mode_paiement: 'Espèces',
    statut: 'En fabrication',
    observations: 'Portail 300×200 cm, serrure 3 points',
  };
}

/** What the main device's interface pushes: identity, accounts, invitations, tables, tombstones. */
async function construire_snapshot() {
  const selProprietaire = genererSel();
  const selCollaborateur = genererSel();
  const [pinProprietaire, pinCollaborateur, mdpCollaborateur] = await Promise.all([
    hacherSecret('246810', selProprietaire),
    hacherSecret(COLLABORATEUR.pin, selCollaborateur),
    hacherSecret(COLLABORATEUR.mot_de_passe, selCollaborateur),
  ]);
  const proprietaire = {
    id: randomUUID(),
    identifiant: 'patron',
    nom_affiche: 'patron',
    nom_complet: 'Jean Mfilou',
    role: 'proprietaire',
    actif: true,
    premier_acces: false,
    sel_hex: selProprietaire,
    pin_hash_hex: pinProprietaire,
    mot_de_passe_hash_hex: '',
    cree_le: maintenant_iso(),
  };
  const collaborateur = {
    id: randomUUID(),
    identifiant: COLLABORATEUR.identifiant,
    nom_affiche: COLLABORATEUR.identifiant,
    nom_complet: COLLABORATEUR.nom_complet,
    role: 'operateur',
    actif: true,
    premier_acces: true,
    sel_hex: selCollaborateur,
    pin_hash_hex: pinCollaborateur,
    mot_de_passe_hash_hex: mdpCollaborateur,
    telephone_whatsapp: '+242 06 123 45 67',
    cree_le: maintenant_iso(),
  };
  const t = Date.now();
  const code = String(randomInt(0, 1_000_000)).padStart(6, '0');
  const invitation = {
    code,
    collaborateur_id: collaborateur.id,
    identifiant: collaborateur.identifiant,
    nom_complet: collaborateur.nom_complet,
    telephone_whatsapp: collaborateur.telephone_whatsapp,
    lien_local: `http://127.0.0.1:47820/rejoindre-equipe?invite=${code}`,
    cree_le: new Date(t).toISOString(),
    expire_le: new Date(t + QUINZE_MINUTES_MS).toISOString(),
    expire_le_ms: t + QUINZE_MINUTES_MS,
    statut: 'active',
  };
  const tables: Record<string, ObjetJson[]> = Object.fromEntries(MODULES.map((m) => [m.table, [] as ObjetJson[]]));
  tables[TABLE] = [enregistrement_commande()];
  const tombstones = [{ table: TABLE, id: randomUUID(), deleted_at: '2025-03-01T09:00:00.000Z', deleted_by: 'patron' }];
  const snapshot = {
    app_nom: APPLICATION.nom,
    app_version: APPLICATION.version,
    identifiant_paquet: APPLICATION.identifiantPaquet,
    structure: { nomOrganisme: 'Ferronnerie Mfilou & Fils', villeSignature: 'Brazzaville' },
    comptes: [proprietaire, collaborateur],
    invitations: [invitation],
    tables,
    tombstones,
  };
  return { snapshot, collaborateur, invitation, enregistrement: tables[TABLE][0] };
}

/** A JSON text with the keys of every object in ascending byte order and no white space. */
function texte_compact_trie(valeur: unknown): string {
  if (Array.isArray(valeur)) return `[${valeur.map(texte_compact_trie).join(',')}]`;
  if (valeur !== null && typeof valeur === 'object') {
    const cles = Object.keys(valeur).sort((a, b) => Buffer.compare(Buffer.from(a), Buffer.from(b)));
    return `{${cles.map((c) => `${JSON.stringify(c)}:${texte_compact_trie((valeur as ObjetJson)[c])}`).join(',')}}`;
  }
  return JSON.stringify(valeur);
}

const SECRETS = ['sel_hex', 'pin_hash_hex', 'mot_de_passe_hash_hex'];

describe.skipIf(HOTE_ABSENT)('collaboration over the local network through the real host', () => {
  let dossier: string;
  let env: NodeJS.ProcessEnv;
  let hote: HoteStdio;
  let relance: HoteStdio | undefined;
  let base: string;
  let donnees: Awaited<ReturnType<typeof construire_snapshot>>;
  let selInitial: string;
  let nouveauSel: string;
  let nouveauPin: string;
  let nouveauMdp: string;
  let comptesTires: ObjetJson[];
  let invitationsTirees: ObjetJson[];
  let jeton: string;
  let enregistrementStocke: ObjetJson;
  const opChangement = randomUUID();

  async function demander(chemin: string, options: { corps?: unknown; jeton?: string } = {}): Promise<Reponse> {
    const entetes: Record<string, string> = { Accept: 'application/json' };
    if (options.jeton !== undefined) entetes.Authorization = `Bearer ${options.jeton}`;
    if (options.corps !== undefined) entetes['Content-Type'] = 'application/json';
    const r = await fetch(base + chemin, {
      method: options.corps === undefined ? 'GET' : 'POST',
      headers: entetes,
      body: options.corps === undefined ? undefined : JSON.stringify(options.corps),
    });
    const texte = await r.text();
    const type = r.headers.get('content-type');
    const corps = type?.startsWith('application/json') ? (JSON.parse(texte) as ObjetJson) : {};
    return { statut: r.status, type, entetes: r.headers, texte, corps };
  }

  const muter = (corps: ObjetJson, avecJeton = jeton) => demander('/api/wifi/mutate', { corps, jeton: avecJeton });
  // The Windows build under Wine keeps the profile folders Wine gives it: the caller names the
  // local application-data folder it sees. The Linux host follows XDG_DATA_HOME (set below).
  const donnees_locales = () => process.env.VELKOR_DONNEES_LOCALES || join(dossier, 'donnees');
  const dossier_etat = () => join(donnees_locales(), 'VELKOR', APPLICATION.identifiantPaquet);
  const fichier_etat = () => join(dossier_etat(), 'wifi_state.json');
  const lire_etat = () => JSON.parse(readFileSync(fichier_etat(), 'utf8')) as ObjetJson;
  const etat_serveur = async () => JSON.parse((await hote.resultat('etat_serveur_wifi')) as string) as ObjetJson;

  beforeAll(async () => {
    dossier = await mkdtemp(join(tmpdir(), 'velkor-collab-'));
    donnees = await construire_snapshot();
    // The state file must land in the test's folder: the host falls back to XDG_DATA_HOME only
    // when LOCALAPPDATA is not set.
    env = { ...process.env, HOME: dossier, XDG_DATA_HOME: join(dossier, 'donnees') };
    delete env.LOCALAPPDATA;
    delete env.USERPROFILE;
    // No state left by an earlier run in a shared folder.
    await rm(dossier_etat(), { recursive: true, force: true });
    hote = HoteStdio.lancer(env);
  }, 60_000);

  afterAll(async () => {
    await hote?.tuer();
    await relance?.tuer();
    if (dossier) await rm(dossier, { recursive: true, force: true });
  });

  it('starts the server with the pushed snapshot and reports where it listens', async () => {
    const demande = await portLibre();
    const reponse = await hote.appeler('demarrer_serveur_wifi', { port: demande, snapshotJson: JSON.stringify(donnees.snapshot) });
    expect(reponse, hote.sortie_erreur).toMatchObject({ id: 1, ok: true });
    const texte = reponse.resultat as string;
    const statut = JSON.parse(texte) as {
      actif: boolean;
      ip: string;
      port: number;
      url_base: string;
      sessions: unknown[];
      revision: number;
    };
    expect(texte).toBe(texte_compact_trie(statut));
    // The port asked for, or, should it have been taken meanwhile, one of the next nine.
    expect(statut.port - demande).toBeGreaterThanOrEqual(0);
    expect(statut.port - demande).toBeLessThan(10);
    expect(statut).toMatchObject({ actif: true, url_base: `http://${statut.ip}:${statut.port}`, sessions: [], revision: 2 });
    expect(statut.ip).toMatch(/^\d{1,3}(\.\d{1,3}){3}$/);
    base = `http://127.0.0.1:${statut.port}`;
    expect(await etat_serveur()).toEqual(statut);

    const info = await demander('/api/wifi/info');
    expect(info.statut).toBe(200);
    expect(info.type).toBe('application/json; charset=utf-8');
    expect(info.texte).toBe(
      texte_compact_trie({
        mode_principal: true,
        app_nom: APPLICATION.nom,
        app_version: APPLICATION.version,
        structure_nom: 'Ferronnerie Mfilou & Fils',
        revision: 2,
        delai_requete_ms: 10_000,
      }),
    );
  });

  it('serves the interface marked for collaborators, and its files with their media types', async () => {
    // The copies as stored (the compressed ones are checked below): fetch asks for gzip by default.
    const tel_quel = { headers: { 'Accept-Encoding': 'identity' } };
    const accueil = await fetch(`${base}/`, tel_quel);
    const page = await accueil.text();
    expect(accueil.status).toBe(200);
    expect(accueil.headers.get('content-type')).toBe('text/html; charset=utf-8');
    // The page stays fresh for a year (opened again without the network; it checks its own build
    // when the main device answers) and is revalidated by its tag.
    expect(accueil.headers.get('cache-control')).toBe('max-age=31536000');
    const etiquette = accueil.headers.get('etag');
    expect(etiquette).toMatch(/^"[0-9a-f]{16}"$/);
    const inchangee = await fetch(`${base}/`, { headers: { 'If-None-Match': etiquette!, 'Accept-Encoding': 'identity' } });
    expect([inchangee.status, await inchangee.text()]).toEqual([304, '']);
    expect(page.split('</head>')).toHaveLength(2);
    expect(page).toContain(`${MARQUEUR}</head>`);
    expect(page.split(MARQUEUR)).toHaveLength(2);
    // The invitation link opens the same page; its query changes nothing.
    const lien = await fetch(`${base}/rejoindre-equipe?invite=${donnees.invitation.code}`);
    expect(await lien.text()).toBe(page);

    const script = /<script[^>]+src="(\/assets\/[^"]+\.js)"/.exec(page)?.[1];
    expect(script, 'la page doit charger un script de /assets/').toBeDefined();
    const bundle = await fetch(base + script, tel_quel);
    const octetsBundle = Buffer.from(await bundle.arrayBuffer());
    expect(bundle.status).toBe(200);
    expect(bundle.headers.get('content-type')).toBe('application/javascript; charset=utf-8');
    expect(Number(bundle.headers.get('content-length'))).toBe(octetsBundle.length);
    expect(bundle.headers.get('cache-control')).toBe('public, max-age=31536000, immutable');
    expect(octetsBundle.length).toBeGreaterThan(1000);
    expect(octetsBundle.includes(MARQUEUR)).toBe(false);
    // A browser that accepts gzip (all do over plain HTTP) gets the same bytes compressed.
    for (const [chemin, attendu] of [
      ['/', Buffer.from(page)],
      [script!, octetsBundle],
    ] as const) {
      const compresse = await fetch(base + chemin, { headers: { 'Accept-Encoding': 'gzip, deflate' } });
      expect([chemin, compresse.headers.get('content-encoding'), compresse.headers.get('vary')]).toEqual([
        chemin,
        'gzip',
        'Accept-Encoding',
      ]);
      expect(Number(compresse.headers.get('content-length'))).toBeLessThan(attendu.length);
      expect(Buffer.from(await compresse.arrayBuffer())).toEqual(attendu);
    }

    const icone = await fetch(`${base}/icones/menu.svg`);
    expect(icone.status).toBe(200);
    expect(icone.headers.get('content-type')).toBe('image/svg+xml');
    expect(Buffer.from(await icone.arrayBuffer())).toEqual(readFileSync(join(RACINE, 'assets', 'icones', 'menu.svg')));

    // A name the store does not hold falls back to the (marked) page; a path that climbs out of the
    // served folder, once decoded, is refused.
    const absent = await fetch(`${base}/icones/absente-${randomUUID()}.svg`, tel_quel);
    expect([absent.status, await absent.text()]).toEqual([200, page]);
    const sortie = await fetch(`${base}/icones/..%2F..%2Fetc%2Fpasswd.txt`);
    expect([sortie.status, sortie.headers.get('content-type'), await sortie.text()]).toEqual([404, 'text/plain', 'Not Found']);
  });

  it('lets the collaborator redeem the invitation and open a session with digests only', async () => {
    const inconnu = await demander('/api/wifi/rejoindre', { corps: { code: donnees.invitation.code === '000000' ? '000001' : '000000' } });
    expect([inconnu.statut, inconnu.corps]).toEqual([404, { ok: false, erreur: "Code d'invitation introuvable sur l'appareil maître." }]);

    const rejoindre = await demander('/api/wifi/rejoindre', {
      corps: { code: ` ${donnees.invitation.code} `, device_label: 'Navigateur collaborateur' },
    });
    expect(rejoindre.statut).toBe(200);
    expect(rejoindre.corps).toEqual({
      ok: true,
      identifiant: COLLABORATEUR.identifiant,
      nom_complet: COLLABORATEUR.nom_complet,
      role: 'operateur',
      premier_acces: true,
      a_mot_de_passe: true,
      sel_hex: donnees.collaborateur.sel_hex,
    });
    selInitial = rejoindre.corps.sel_hex as string;

    // The main device finds the account whatever the letter case typed.
    const sel = await demander(`/api/wifi/salt?identifiant=${encodeURIComponent('Aide1')}`);
    expect(sel.corps).toEqual({ ok: true, sel_hex: selInitial, a_mot_de_passe: true, premier_acces: true });

    const [pin, mdp, mauvaisPin] = await Promise.all([
      hacherSecret(COLLABORATEUR.pin, selInitial),
      hacherSecret(COLLABORATEUR.mot_de_passe, selInitial),
      hacherSecret('000000', selInitial),
    ]);
    nouveauSel = genererSel();
    const [nPin, nMdp] = await Promise.all([hacherSecret(NOUVEAUX.pin, nouveauSel), hacherSecret(NOUVEAUX.mot_de_passe, nouveauSel)]);
    nouveauPin = nPin;
    nouveauMdp = nMdp;
    const connexion = {
      identifiant: COLLABORATEUR.identifiant,
      pin_hash_hex: pin,
      mot_de_passe_hash_hex: mdp,
      code_invite: donnees.invitation.code,
      nouveau_sel_hex: '',
      nouveau_pin_hash_hex: '',
      nouveau_mdp_hash_hex: '',
      device_label: 'Navigateur collaborateur',
    };

    const mauvais = await demander('/api/wifi/login', { corps: { ...connexion, pin_hash_hex: mauvaisPin } });
    expect([mauvais.statut, mauvais.corps]).toEqual([401, { ok: false, erreur: 'Code PIN incorrect.' }]);
    const sansPersonnalisation = await demander('/api/wifi/login', { corps: connexion });
    expect(sansPersonnalisation.statut).toBe(400);
    expect(sansPersonnalisation.corps.erreur).toBe(
      'Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) et votre nouveau PIN à 6 chiffres.',
    );

    const ouverte = await demander('/api/wifi/login', {
      corps: { ...connexion, nouveau_sel_hex: nouveauSel, nouveau_pin_hash_hex: nPin, nouveau_mdp_hash_hex: nMdp },
    });
    expect(ouverte.statut).toBe(200);
    expect(ouverte.corps).toMatchObject({ ok: true, structure: donnees.snapshot.structure, revision: 2 });
    jeton = ouverte.corps.token as string;
    expect(jeton).toMatch(/^[0-9a-f]{64}$/);
    const compte = ouverte.corps.compte as ObjetJson;
    expect(compte).toMatchObject({
      id: donnees.collaborateur.id,
      identifiant: COLLABORATEUR.identifiant,
      role: 'operateur',
      premier_acces: false,
    });
    for (const secret of SECRETS) expect(compte).not.toHaveProperty(secret);

    // The code went with the login: it cannot be redeemed again.
    const encore = await demander('/api/wifi/rejoindre', { corps: { code: donnees.invitation.code } });
    expect([encore.statut, encore.corps.erreur]).toEqual([400, 'Cette invitation a déjà été utilisée.']);
    // The session survives a restart through the state file in the test's own data folder.
    const etat = lire_etat();
    expect((etat.sessions as ObjetJson[]).map((s) => [s.token, s.identifiant, s.revoquee])).toEqual([
      [jeton, COLLABORATEUR.identifiant, false],
    ]);
  });

  it('gives the session the data the main device pushed, and nothing without a token', async () => {
    const sansJeton = await demander('/api/wifi/snapshot');
    expect([sansJeton.statut, sansJeton.corps]).toEqual([401, { ok: false, erreur: 'Jeton de session manquant.' }]);
    const inconnu = await demander('/api/wifi/snapshot', { jeton: 'f'.repeat(64) });
    expect([inconnu.statut, inconnu.corps.erreur]).toEqual([401, 'Session inconnue ou expirée.']);

    const snapshot = await demander('/api/wifi/snapshot', { jeton });
    expect(snapshot.statut).toBe(200);
    expect(snapshot.texte).toBe(texte_compact_trie(snapshot.corps));
    expect(snapshot.corps).toMatchObject({
      ok: true,
      revision: 2,
      structure: donnees.snapshot.structure,
      tables: donnees.snapshot.tables,
      tombstones: donnees.snapshot.tombstones,
    });
    expect(Object.keys(snapshot.corps.tables as ObjetJson).sort()).toEqual(MODULES.map((m) => m.table).sort());
    const compte = snapshot.corps.compte as ObjetJson;
    expect(compte.identifiant).toBe(COLLABORATEUR.identifiant);
    for (const secret of SECRETS) expect(compte).not.toHaveProperty(secret);
  });

  it('applies a change once, and refuses a stale version, an unknown table and a delete by an operator', async () => {
    const base_enregistrement = donnees.enregistrement;
    const modifie = { ...base_enregistrement, montant_verse: 250000, statut: 'Posé' };
    const changement = { type: 'upsert', table: TABLE, op_uuid: opChangement, record: modifie, base_version: 2, cree_le: maintenant_iso() };

    const accepte = await muter(changement);
    expect(accepte.statut).toBe(200);
    enregistrementStocke = accepte.corps.record as ObjetJson;
    expect(accepte.corps.revision).toBe(3);
    expect(enregistrementStocke).toEqual({
      ...modifie,
      version_enregistrement: 3,
      op_uuid: opChangement,
      cree_le: base_enregistrement.cree_le,
      modifie_le: expect.stringMatching(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/),
      est_formation: false,
    });

    // The same operation delivered again (a replayed offline queue) is acknowledged, not applied.
    const rejoue = await muter(changement);
    expect([rejoue.statut, rejoue.corps]).toEqual([200, { ok: true, idempotent: true, revision: 3 }]);

    const perime = await muter({ ...changement, op_uuid: randomUUID(), record: { ...base_enregistrement, statut: 'Annulée' } });
    expect(perime.statut).toBe(409);
    expect(perime.corps).toEqual({
      ok: false,
      conflit: true,
      erreur: 'Conflit de version : cette fiche a été modifiée ailleurs.',
      current: enregistrementStocke,
      revision: 3,
    });

    const refus: Array<[string, ObjetJson, number, string]> = [
      ['unknown table', { ...changement, op_uuid: randomUUID(), table: 'comptes' }, 400, 'Table de mutation inconnue.'],
      [
        'delete by an operator',
        { type: 'delete', table: TABLE, op_uuid: randomUUID(), id: base_enregistrement.id },
        403,
        'Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.',
      ],
      ['missing op_uuid', { ...changement, op_uuid: '' }, 400, 'Paramètres de mutation incomplets (table/op_uuid).'],
    ];
    for (const [cas, corps, code, erreur] of refus) {
      const r = await muter(corps);
      expect([cas, r.statut, r.corps]).toEqual([cas, code, { ok: false, erreur }]);
    }

    const lu = await demander('/api/wifi/snapshot', { jeton });
    expect(lu.corps.revision).toBe(3);
    expect((lu.corps.tables as Record<string, ObjetJson[]>)[TABLE]).toEqual([enregistrementStocke]);
    expect(lu.corps.tables).not.toHaveProperty('comptes');
    expect(lire_etat().applied_op_uuids as string[]).toEqual([opChangement]);
  });

  it('keeps the change visible when the main device pushes a snapshot before pulling', async () => {
    // The controller's next push still carries the old record (and the old account hashes).
    const pousse = await hote.resultat('maj_snapshot_wifi', { snapshotJson: JSON.stringify(donnees.snapshot) });
    expect(JSON.parse(pousse as string)).toEqual({ ok: true, revision: 4, instance: expect.stringMatching(/^[0-9a-f]{32}$/) });
    const lu = await demander('/api/wifi/snapshot', { jeton });
    expect(lu.statut).toBe(200);
    expect((lu.corps.tables as Record<string, ObjetJson[]>)[TABLE]).toEqual([enregistrementStocke]);
  });

  it("hands the change to the main device exactly once, under the collaborator's name", async () => {
    const tire = JSON.parse((await hote.resultat('tirer_mutations_wifi')) as string) as ObjetJson;
    expect(tire.mutations).toEqual([
      { op_uuid: opChangement, type: 'upsert', table: TABLE, record: enregistrementStocke, utilisateur: COLLABORATEUR.identifiant },
    ]);
    // First access personalised on the collaborator's device: the new hashes come back to the owner.
    const comptes = tire.comptes_maj as ObjetJson[];
    comptesTires = comptes;
    invitationsTirees = tire.invitations_maj as ObjetJson[];
    expect(comptes.find((c) => c.id === donnees.collaborateur.id)).toMatchObject({
      premier_acces: false,
      sel_hex: nouveauSel,
      pin_hash_hex: nouveauPin,
    });
    expect((tire.invitations_maj as ObjetJson[]).map((i) => [i.code, i.statut])).toEqual([[donnees.invitation.code, 'consommee']]);
    expect((tire.sessions as ObjetJson[]).map((s) => s.token)).toEqual([jeton]);
    expect(tire.revision).toBe(4);

    const ensuite = JSON.parse((await hote.resultat('tirer_mutations_wifi')) as string) as ObjetJson;
    expect(ensuite).toMatchObject({ mutations: [], comptes_maj: null, invitations_maj: null, revision: 4 });
  });

  it('refuses the session as soon as the owner revokes it', async () => {
    expect(await hote.appeler('revoquer_session_wifi', { token: jeton })).toMatchObject({ ok: true, resultat: null });
    const lu = await demander('/api/wifi/snapshot', { jeton });
    expect([lu.statut, lu.corps]).toEqual([401, { ok: false, erreur: 'Session révoquée par le Propriétaire.' }]);
    const change = await muter({ type: 'upsert', table: TABLE, op_uuid: randomUUID(), record: enregistrementStocke, base_version: 3 });
    expect([change.statut, change.corps.erreur]).toEqual([401, 'Session révoquée par le Propriétaire.']);
    expect((lire_etat().sessions as ObjetJson[]).map((s) => s.revoquee)).toEqual([true]);
    expect(JSON.parse((await hote.resultat('tirer_mutations_wifi')) as string)).toMatchObject({ mutations: [], sessions: [] });
  });

  it('stops the server on request and exits cleanly when its input closes', async () => {
    expect(await hote.appeler('arreter_serveur_wifi')).toMatchObject({ ok: true, resultat: null });
    expect(await etat_serveur()).toMatchObject({ actif: false, url_base: '' });
    // The accepting thread notices the stop within one polling interval and closes the listener.
    await expect
      .poll(
        async () => {
          try {
            await fetch(`${base}/api/wifi/info`);
            return 'ouvert';
          } catch {
            return 'fermé';
          }
        },
        { timeout: 5_000 },
      )
      .toBe('fermé');
    expect(await hote.fermer_entree()).toEqual({ code: 0, signal: null });
  });

  it('restarts with its revision and applied operations, but not the revoked session', async () => {
    relance = HoteStdio.lancer(env);
    // Port 0, as the interface sends: the default range 47820–47829, else a port the system picks.
    // The main device pushes what it now stores: the personalised account and the used invitation.
    const snapshot = { ...donnees.snapshot, comptes: comptesTires, invitations: invitationsTirees };
    const statut = JSON.parse(
      (await relance.resultat('demarrer_serveur_wifi', { port: 0, snapshotJson: JSON.stringify(snapshot) })) as string,
    ) as ObjetJson;
    expect(statut).toMatchObject({ actif: true, sessions: [], revision: 4 });
    expect(statut.url_base).toBe(`http://${statut.ip}:${statut.port}`);
    base = `http://127.0.0.1:${statut.port}`;

    const ancien = await demander('/api/wifi/snapshot', { jeton });
    expect([ancien.statut, ancien.corps.erreur]).toEqual([401, 'Session inconnue ou expirée.']);
    const connexion = await demander('/api/wifi/login', {
      corps: { identifiant: COLLABORATEUR.identifiant, pin_hash_hex: nouveauPin, mot_de_passe_hash_hex: nouveauMdp },
    });
    expect(connexion.statut).toBe(200);
    jeton = connexion.corps.token as string;

    // The collaborator's offline queue replays the change after the restart: still applied once.
    const rejoue = await muter({ type: 'upsert', table: TABLE, op_uuid: opChangement, record: donnees.enregistrement, base_version: 2 });
    expect([rejoue.statut, rejoue.corps]).toEqual([200, { ok: true, idempotent: true, revision: 4 }]);
    expect(JSON.parse((await relance.resultat('tirer_mutations_wifi')) as string)).toMatchObject({ mutations: [] });

    await relance.appeler('arreter_serveur_wifi');
    expect(await relance.fermer_entree()).toEqual({ code: 0, signal: null });
  });
});
