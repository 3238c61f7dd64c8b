import 'fake-indexeddb/auto';
import { IDBFactory, IDBObjectStore } from 'fake-indexeddb';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { MODULES } from '../../catalogue';
import { StockageMemoire } from '../../platform/stockageEssai';
import type { ElementConflit, ReporteurWifi, ResolveurWifi } from '../../sync/conflits';
import { CLE_DECONNEXIONS_EN_ATTENTE, CLE_JETON, ClientCollaborateur, MESSAGES_CLIENT } from './clientCollaborateur';
import { FauxMaitre } from './fauxMaitre';
import { CLE_FILE_HORS_LIGNE } from './fileHorsLigne';
import { CLE_CONFLITS_EN_SUSPENS } from './conflitsEnSuspens';
import { CLE_DERNIER_SNAPSHOT, DernierSnapshot } from './dernierSnapshot';
import type { Operation } from './apiWifi';

const T = MODULES[0].table;
const AIME = { id: 'c-aime', identifiant: 'aime', nom_complet: 'Aimé Nkounkou', role: 'gestionnaire' };
const BELLA = { id: 'c-bella', identifiant: 'bella', nom_complet: 'Bella Mouanda', role: 'operateur' };

function commande(id: string, extra: Record<string, unknown> = {}) {
  return {
    id,
    op_uuid: `op-${id}`,
    version_enregistrement: 1,
    modifie_le: '2026-01-01T00:00:00.000Z',
    est_formation: false,
    numero_commande: id,
    ...extra,
  };
}

interface Banc {
  maitre: FauxMaitre;
  client: ClientCollaborateur;
  session: StockageMemoire;
  local: StockageMemoire;
  conflits: ElementConflit[];
  resolveur: () => ResolveurWifi | null;
  reporteur: () => ReporteurWifi | null;
  tic(): Promise<void>;
}

/** Each device's IndexedDB, found by its local storage: a reload of a page keeps both. */
const BASES = new WeakMap<StockageMemoire, IDBFactory>();
function baseDe(local: StockageMemoire): IDBFactory {
  let base = BASES.get(local);
  if (!base) BASES.set(local, (base = new IDBFactory()));
  return base;
}

/** The copy the device keeps for the account, read as a reload would. */
function gardee(local: StockageMemoire, compte = AIME) {
  return new DernierSnapshot(local, baseDe(local)).lire(compte.id);
}

/** A fresh page; handing in the storages and the main device of another one is a reload of that page. */
function banc(local = new StockageMemoire(), maitreExistant?: FauxMaitre, session = new StockageMemoire()): Banc {
  const maitre = maitreExistant ?? new FauxMaitre();
  if (!maitreExistant) maitre.tables = { [T]: [commande('a'), commande('b')] };
  const conflits: ElementConflit[] = [];
  let resolveur: ResolveurWifi | null = null;
  let reporteur: ReporteurWifi | null = null;
  let action: (() => void) | null = null;
  const client = new ClientCollaborateur({
    api: maitre,
    session,
    local,
    indexedDB: baseDe(local),
    conflits: {
      ajouter: (e) => conflits.push(...e),
      lire: () => conflits,
      retirer: (e) => conflits.includes(e) && conflits.splice(conflits.indexOf(e), 1),
      definirResolveur: (r) => (resolveur = r),
      definirReporteur: (r) => (reporteur = r),
    },
    libelleAppareil: 'Navigateur collaborateur',
    minuterie: { repeter: (a) => ((action = a), () => (action = null)) },
  });
  return {
    maitre,
    client,
    session,
    local,
    conflits,
    resolveur: () => resolveur,
    reporteur: () => reporteur,
    async tic() {
      action?.();
      await client.synchroniser();
    },
  };
}

async function connecter(b: Banc, compte = AIME) {
  if (!b.client.etat.actif) expect(await b.client.demarrer({ pathname: '/', search: '' }, true, false)).toBe(true);
  await b.client.ouvrirSession({ token: b.maitre.ouvrirSession(compte), compte });
}

const fileStockee = (b: Banc) => JSON.parse(b.local.getItem(CLE_FILE_HORS_LIGNE) ?? '[]') as Operation[];
const ids = (b: Banc) => b.client.etat.tables[T].map((e) => e.id);

describe('collaborator session', () => {
  it('keeps the token in session storage, reads the shared tables and resumes after a reload', async () => {
    const b = banc();
    await connecter(b);
    expect(b.session.getItem(CLE_JETON)).toMatch(/^jeton-/);
    expect(ids(b)).toEqual(['a', 'b']);
    expect(b.client.etat).toMatchObject({ enLigne: true, enAttente: 0, structure: { nomOrganisme: 'Atelier' } });

    // A reload: a new client on the same tab finds the token and resumes without a login.
    const repris = new ClientCollaborateur({
      api: b.maitre,
      session: b.session,
      local: b.local,
      libelleAppareil: 'x',
      indexedDB: baseDe(b.local),
      conflits: {
        ajouter: () => undefined,
        lire: () => [],
        retirer: () => undefined,
        definirResolveur: () => undefined,
        definirReporteur: () => undefined,
      },
      minuterie: { repeter: () => () => undefined },
    });
    expect(await repris.demarrer({ pathname: '/', search: '' }, true, false)).toBe(true);
    expect(repris.etat.compte).toMatchObject({ identifiant: 'aime' });
    expect(repris.etat.tables[T]).toHaveLength(2);
  });

  it('forgets a refused token at start-up and hands its message to the join screen', async () => {
    const b = banc();
    b.session.setItem(CLE_JETON, 'inconnu');
    expect(await b.client.demarrer({ pathname: '/', search: '' }, true, false)).toBe(true);
    expect(b.session.getItem(CLE_JETON)).toBeNull();
    expect(b.client.etat).toMatchObject({ compte: null, messageRejoindre: 'Session révoquée par le Propriétaire.' });
    expect(b.resolveur()).toBeTypeOf('function');
  });

  it("ends the session at the next tick after a revocation, with the main device's message; the queue stays", async () => {
    const b = banc();
    await connecter(b);
    b.maitre.reseau = false;
    await b.client.soumettre({ type: 'upsert', table: T, record: commande('n') });
    b.maitre.reseau = true;
    for (const s of b.maitre.sessions.values()) s.revoquee = true;
    await b.tic();
    expect(b.client.etat).toMatchObject({ compte: null, tables: {}, messageRejoindre: 'Session révoquée par le Propriétaire.' });
    expect(b.session.getItem(CLE_JETON)).toBeNull();
    expect(fileStockee(b).map((o) => o.record?.id)).toEqual(['n']);
  });

  it('logs out: the main device is told, the token forgotten, the message kept', async () => {
    const b = banc();
    await connecter(b);
    const jeton = b.session.getItem(CLE_JETON)!;
    await b.client.deconnecter();
    expect(b.maitre.sessions.get(jeton)?.revoquee).toBe(true);
    expect(b.client.etat).toMatchObject({ compte: null, messageRejoindre: MESSAGES_CLIENT.deconnexion });
    expect(b.session.getItem(CLE_JETON)).toBeNull();
  });
});

describe('a logout made offline', () => {
  it('is kept on the device and told to the main device when it answers again (next start or next session)', async () => {
    const b = banc();
    await connecter(b);
    const premier = b.session.getItem(CLE_JETON)!;
    b.maitre.reseau = false;
    await b.client.deconnecter();
    expect(b.client.etat.compte).toBeNull();
    expect(b.maitre.sessions.get(premier)?.revoquee).toBe(false);
    expect(JSON.parse(b.local.getItem(CLE_DECONNEXIONS_EN_ATTENTE)!)).toEqual([premier]);

    // Back on the network: the next page start tells it.
    b.maitre.reseau = true;
    const recharge = banc(b.local, b.maitre);
    await recharge.client.demarrer({ pathname: '/', search: '' }, true, false);
    await new Promise((fini) => setTimeout(fini, 0));
    expect(b.maitre.sessions.get(premier)?.revoquee).toBe(true);
    expect(b.local.getItem(CLE_DECONNEXIONS_EN_ATTENTE)).toBeNull();

    // Offline again: a session's next refresh once the network is back tells it too.
    await connecter(recharge);
    const second = recharge.session.getItem(CLE_JETON)!;
    recharge.maitre.reseau = false;
    await recharge.client.deconnecter();
    expect(JSON.parse(recharge.local.getItem(CLE_DECONNEXIONS_EN_ATTENTE)!)).toEqual([second]);
    recharge.maitre.reseau = true;
    await connecter(recharge, BELLA);
    await new Promise((fini) => setTimeout(fini, 0));
    expect(b.maitre.sessions.get(second)?.revoquee).toBe(true);
    expect(recharge.local.getItem(CLE_DECONNEXIONS_EN_ATTENTE)).toBeNull();
  });
});

describe('changes and the offline queue', () => {
  let b: Banc;
  beforeEach(async () => {
    b = banc();
    await connecter(b);
  });

  it('sends a change and reads the result back', async () => {
    const r = await b.client.soumettre({ type: 'upsert', table: T, record: commande('a', { nom_client: 'Okemba' }), base_version: 1 });
    expect(r).toMatchObject({ ok: true, record: { id: 'a', version_enregistrement: 2 } });
    expect(b.client.etat.tables[T].find((e) => e.id === 'a')).toMatchObject({ nom_client: 'Okemba', version_enregistrement: 2 });
    expect(b.local.getItem(CLE_FILE_HORS_LIGNE)).toBeNull();
  });

  it('offline: queues the change for this account, shows it first, then replays it on the next tick', async () => {
    b.maitre.reseau = false;
    const r = await b.client.soumettre({ type: 'upsert', table: T, record: commande('n') });
    expect(r).toEqual({ ok: true, horsLigne: true, record: commande('n'), message: MESSAGES_CLIENT.horsLigne });
    expect(b.client.etat).toMatchObject({ enLigne: false, enAttente: 1 });
    expect(ids(b)).toEqual(['n', 'a', 'b']);
    expect(fileStockee(b)).toEqual([expect.objectContaining({ op_uuid: 'op-n', type: 'upsert', table: T, compte_id: AIME.id })]);

    await b.tic(); // still offline: nothing leaves
    expect(fileStockee(b)).toHaveLength(1);
    b.maitre.reseau = true;
    await b.tic();
    expect(b.local.getItem(CLE_FILE_HORS_LIGNE)).toBe('[]');
    expect(b.client.etat).toMatchObject({ enLigne: true, enAttente: 0 });
    expect(b.maitre.tables[T].map((e) => e.id)).toEqual(['a', 'b', 'n']);
    // The account marker never leaves the device.
    expect(b.maitre.recus.every((r) => !('compte_id' in r.operation))).toBe(true);
  });

  it('five queued changes with the network failing again at the second keep the second to the fifth, in order', async () => {
    b.maitre.reseau = false;
    for (const id of ['1', '2', '3', '4', '5']) await b.client.soumettre({ type: 'upsert', table: T, record: commande(id) });
    b.maitre.reseau = true;
    b.maitre.reponsesForcees = [undefined, 'reseau'];
    await b.tic();
    expect(fileStockee(b).map((o) => o.record?.id)).toEqual(['2', '3', '4', '5']);
    expect(b.client.etat).toMatchObject({ enLigne: false, enAttente: 4 });
    await b.tic();
    expect(fileStockee(b)).toEqual([]);
    expect(b.maitre.recus.map((r) => r.operation.record?.id)).toEqual(['1', '2', '3', '4', '5']);
  });

  it.each([
    ['a server error', { statut: 500, ok: false, erreur: 'Erreur interne' }],
    ["a page that is not the main device's answer", { statut: 200, ok: false }],
  ])('keeps a queued change that met %s, as after a network failure', async (_cas, reponse) => {
    b.maitre.reseau = false;
    await b.client.soumettre({ type: 'upsert', table: T, record: commande('n') });
    b.maitre.reseau = true;
    b.maitre.reponsesForcees = [reponse];
    await b.tic();
    expect(fileStockee(b).map((o) => o.op_uuid)).toEqual(['op-n']);
    expect(b.client.etat.refus).toEqual([]);
  });

  it('drops a queued change the main device refused and tells the collaborator which record and why', async () => {
    b.maitre.reseau = false;
    await b.client.soumettre({ type: 'upsert', table: T, record: commande('n') });
    await b.client.soumettre({ type: 'delete', table: T, id: 'b' });
    b.maitre.reseau = true;
    b.maitre.reponsesForcees = [
      { statut: 400, ok: false, erreur: 'Table de mutation inconnue.' },
      { statut: 403, ok: false, erreur: 'Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.' },
    ];
    await b.tic();
    expect(fileStockee(b)).toEqual([]);
    expect(b.client.etat.refus).toEqual([
      { op_uuid: 'op-n', module: MODULES[0].nom, libelle: 'n', message: 'Table de mutation inconnue.' },
      expect.objectContaining({
        module: MODULES[0].nom,
        libelle: 'suppression de b',
        message: 'Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.',
      }),
    ]);
    b.client.oublierRefus('op-n');
    expect(b.client.etat.refus).toHaveLength(1);
  });

  it('keeps a change queued meanwhile when a replay writes the queue back', async () => {
    b.maitre.reseau = false;
    await b.client.soumettre({ type: 'upsert', table: T, record: commande('1') });
    b.maitre.reseau = true;
    const rejeu = b.client.rejouer();
    // While the replay waits for its answer, another change is queued.
    b.maitre.reseau = false;
    await b.client.soumettre({ type: 'upsert', table: T, record: commande('2') });
    b.maitre.reseau = true;
    await rejeu;
    expect(fileStockee(b).map((o) => o.record?.id)).toContain('2');
  });

  it('counts unreadable queue content as empty', async () => {
    b.local.setItem(CLE_FILE_HORS_LIGNE, '{pas du json');
    await b.tic();
    expect(b.client.etat.enAttente).toBe(0);
    b.local.setItem(CLE_FILE_HORS_LIGNE, '{"op_uuid":"x"}');
    await b.tic();
    expect(b.client.etat.enAttente).toBe(0);
  });
});

describe('a reload while the main device is unreachable', () => {
  const nouveauClient = (b: Banc) =>
    new ClientCollaborateur({
      api: b.maitre,
      session: b.session,
      local: b.local,
      libelleAppareil: 'x',
      indexedDB: baseDe(b.local),
      conflits: {
        ajouter: () => undefined,
        lire: () => [],
        retirer: () => undefined,
        definirResolveur: () => undefined,
        definirReporteur: () => undefined,
      },
      minuterie: { repeter: () => () => undefined },
    });

  it('resumes offline on the last data of this account, its queued changes on top, and goes online again', async () => {
    const b = banc();
    await connecter(b);
    b.maitre.reseau = false;
    await b.client.soumettre({ type: 'upsert', table: T, record: commande('n') });

    const recharge = nouveauClient(b);
    expect(await recharge.demarrer({ pathname: '/', search: '' }, true, false)).toBe(true);
    expect(recharge.etat).toMatchObject({ compte: { identifiant: 'aime' }, enLigne: false, enAttente: 1 });
    expect(recharge.etat.tables[T].map((e) => e.id)).toEqual(['n', 'a', 'b']);
    expect(b.session.getItem(CLE_JETON)).toMatch(/^jeton-/);

    b.maitre.reseau = true;
    await recharge.synchroniser();
    expect(recharge.etat).toMatchObject({ enLigne: true, enAttente: 0 });
    expect(b.maitre.tables[T].map((e) => e.id)).toEqual(['a', 'b', 'n']);
  });

  it("never shows another account's data, and a session that ends takes its data away", async () => {
    const b = banc();
    await connecter(b, BELLA);
    await b.client.deconnecter();
    await connecter(b, AIME);
    b.maitre.reseau = false;
    const recharge = nouveauClient(b);
    await recharge.demarrer({ pathname: '/', search: '' }, true, false);
    expect(recharge.etat.compte).toMatchObject({ identifiant: 'aime' });
    expect(await gardee(b.local, BELLA)).toBeNull();

    // Revoked while away: the data is not kept for a later offline reload.
    b.maitre.reseau = true;
    for (const s of b.maitre.sessions.values()) s.revoquee = true;
    await recharge.synchroniser();
    expect(recharge.etat.compte).toBeNull();
    expect(await gardee(b.local, AIME)).toBeNull();
    expect(b.local.getItem(CLE_DERNIER_SNAPSHOT)).toBeNull();
    b.maitre.reseau = false;
    const sansSession = nouveauClient(b);
    await sansSession.demarrer({ pathname: '/', search: '' }, true, false);
    expect(sansSession.etat.compte).toBeNull();
  });
});

describe('waiting as long as the main device asks', () => {
  it('a "not now" answer keeps the change; the timer sends it again only once the wait is over', async () => {
    const maitre = new FauxMaitre();
    maitre.tables = { [T]: [commande('a')] };
    let action: (() => void) | null = null;
    let maintenant = 1_000_000;
    const client = new ClientCollaborateur({
      api: maitre,
      session: new StockageMemoire(),
      local: new StockageMemoire(),
      libelleAppareil: 'x',
      conflits: {
        ajouter: () => undefined,
        lire: () => [],
        retirer: () => undefined,
        definirResolveur: () => undefined,
        definirReporteur: () => undefined,
      },
      minuterie: { repeter: (a) => ((action = a), () => (action = null)) },
      maintenant: () => maintenant,
    });
    await client.demarrer({ pathname: '/', search: '' }, true, false);
    await client.ouvrirSession({ token: maitre.ouvrirSession(AIME), compte: AIME });
    const minuterie = async () => {
      action?.();
      await client.synchroniser(true).catch(() => undefined);
    };
    const attente = "Trop de modifications en attente sur l'appareil principal : réessayez dans quelques instants.";
    maitre.reponsesForcees = [{ statut: 503, ok: false, reessayer: true, attenteMs: 30_000, erreur: attente }];
    const r = await client.soumettre({ type: 'upsert', table: T, record: commande('n') });
    expect(r).toMatchObject({ ok: true, horsLigne: true, message: attente });
    expect(client.etat).toMatchObject({ enAttente: 1, enLigne: true });

    const envoisAvant = maitre.recus.length;
    maintenant += 29_000;
    action!();
    await Promise.resolve();
    expect(maitre.recus.length).toBe(envoisAvant);
    maintenant += 1_000;
    await minuterie();
    expect(maitre.recus.length).toBe(envoisAvant + 1);
    expect(client.etat.enAttente).toBe(0);
    expect(maitre.tables[T].map((e) => e.id)).toEqual(['a', 'n']);
  });
});

describe('two accounts on one browser', () => {
  it("each session sends, shows and counts only its own account's queued changes", async () => {
    const local = new StockageMemoire();
    const b = banc(local);
    await connecter(b, AIME);
    b.maitre.reseau = false;
    await b.client.soumettre({ type: 'upsert', table: T, record: commande('d-aime') });
    await b.client.deconnecter();

    b.maitre.reseau = true;
    await connecter(b, BELLA);
    expect(b.client.etat.enAttente).toBe(0);
    expect(ids(b)).not.toContain('d-aime');
    await b.tic();
    expect(b.maitre.recus).toEqual([]);
    expect(fileStockee(b).map((o) => o.compte_id)).toEqual([AIME.id]);
    await b.client.deconnecter();

    await connecter(b, AIME);
    expect(b.client.etat.enAttente).toBe(1);
    await b.tic();
    expect(b.maitre.recus.map((r) => [r.operation.record?.id, r.jeton.includes(AIME.id)])).toEqual([['d-aime', true]]);
    expect(fileStockee(b)).toEqual([]);
  });
});

describe('version conflicts', () => {
  it('a queued change meeting a newer version becomes a "wifi" conflict item; keeping the local version sends it forced', async () => {
    const b = banc();
    await connecter(b);
    b.maitre.reseau = false;
    const local = commande('a', { nom_client: 'Version du téléphone' });
    await b.client.soumettre({ type: 'upsert', table: T, record: local, base_version: 1 });
    await b.client.soumettre({
      type: 'upsert',
      table: T,
      record: { ...local, op_uuid: 'op-a-2', observations: 'encore' },
      base_version: 1,
    });
    // Meanwhile the owner changed the same order on the main device.
    b.maitre.tables[T][0] = { ...b.maitre.tables[T][0], nom_client: 'Version du patron', version_enregistrement: 3 };
    b.maitre.reseau = true;
    b.maitre.reponsesForcees = [undefined, { statut: 500, ok: false }];
    await b.tic();
    expect(b.conflits).toEqual([
      { table: T, id: 'a', local, distant: expect.objectContaining({ nom_client: 'Version du patron' }), source: 'wifi' },
    ]);
    expect(fileStockee(b).map((o) => o.op_uuid)).toEqual(['op-a-2']);

    await b.resolveur()!(b.conflits[0], 'local');
    const dernier = b.maitre.recus.at(-1)!;
    expect(dernier).toMatchObject({ force: true, operation: { type: 'upsert', base_version: 3, record: local } });
    expect(dernier.operation.op_uuid).not.toBe(local.op_uuid);
    expect(b.maitre.tables[T][0]).toMatchObject({ nom_client: 'Version du téléphone', version_enregistrement: 4 });
    // The other pending change of that record left the queue.
    expect(fileStockee(b)).toEqual([]);
  });

  it('taking the distant version drops the pending local change without sending anything', async () => {
    const b = banc();
    await connecter(b);
    b.maitre.reseau = false;
    await b.client.soumettre({ type: 'upsert', table: T, record: commande('a', { nom_client: 'local' }), base_version: 1 });
    b.maitre.reseau = true;
    const element: ElementConflit = {
      table: T,
      id: 'a',
      local: commande('a') as never,
      distant: commande('a', { version_enregistrement: 5 }) as never,
      source: 'wifi',
    };
    await b.resolveur()!(element, 'distant');
    expect(b.maitre.recus).toEqual([]);
    expect(fileStockee(b)).toEqual([]);
    expect(b.client.etat.tables[T].find((e) => e.id === 'a')).toMatchObject({ version_enregistrement: 1 });
  });

  it('"Reporter" keeps the local version pending: shown, left alone by the timer, sent again by "Synchroniser"', async () => {
    const b = banc();
    await connecter(b);
    b.maitre.reseau = false;
    const local = commande('a', { nom_client: 'Version du téléphone' });
    await b.client.soumettre({ type: 'upsert', table: T, record: local, base_version: 1 });
    b.maitre.tables[T][0] = { ...b.maitre.tables[T][0], nom_client: 'Version du patron', version_enregistrement: 3 };
    b.maitre.reseau = true;
    await b.tic();
    expect(b.conflits).toHaveLength(1);
    expect(fileStockee(b)).toEqual([]);

    b.reporteur()!(b.conflits.splice(0));
    expect(fileStockee(b)).toEqual([
      expect.objectContaining({ type: 'upsert', table: T, record: local, base_version: 1, compte_id: AIME.id, reporte: true }),
    ]);
    expect(b.client.etat.tables[T].find((e) => e.id === 'a')).toMatchObject({ nom_client: 'Version du téléphone' });

    const envoisAvant = b.maitre.recus.length;
    await b.tic();
    expect(b.maitre.recus).toHaveLength(envoisAvant);
    expect(b.conflits).toEqual([]);
    expect(b.client.etat.tables[T].find((e) => e.id === 'a')).toMatchObject({ nom_client: 'Version du téléphone' });

    await b.client.synchroniser();
    expect(b.maitre.recus).toHaveLength(envoisAvant + 1);
    expect(b.maitre.recus.at(-1)!.operation).toMatchObject({ type: 'upsert', record: local, base_version: 1 });
    expect(b.conflits).toEqual([
      expect.objectContaining({ id: 'a', local, distant: expect.objectContaining({ nom_client: 'Version du patron' }) }),
    ]);
    expect(b.maitre.tables[T][0]).toMatchObject({ nom_client: 'Version du patron', version_enregistrement: 3 });
  });

  it('a conflict on a direct change is queued for the dialog and answered as not done', async () => {
    const b = banc();
    await connecter(b);
    b.maitre.tables[T][0].version_enregistrement = 4;
    const r = await b.client.soumettre({ type: 'upsert', table: T, record: commande('a'), base_version: 1 });
    expect(r).toEqual({ ok: false, conflit: true, message: MESSAGES_CLIENT.conflit });
    expect(b.conflits).toHaveLength(1);
  });

  it("a reader cannot submit: the refusal comes back with the main device's message", async () => {
    const b = banc();
    await connecter(b, { ...BELLA, role: 'lecteur' });
    const r = await b.client.soumettre({ type: 'upsert', table: T, record: commande('z') });
    expect(r).toEqual({ ok: false, message: 'Rôle Lecteur : accès strictement en lecture seule.' });
    expect(b.local.getItem(CLE_FILE_HORS_LIGNE)).toBeNull();
  });
});

describe('undecided versions are never lost nor accepted silently', () => {
  /** A change made on the phone as the workspace makes it: numbered one above the version it edited. */
  function modification(base: number, champs: Record<string, unknown>) {
    return commande('a', { ...champs, op_uuid: `op-tel-${base}`, version_enregistrement: base + 1 });
  }

  /** Phone offline edits order "a" (version 1), the owner edits it too (version 2), the phone comes back. */
  async function conflitEnCours(b: Banc) {
    await connecter(b);
    b.maitre.reseau = false;
    const local = modification(1, { nom_client: 'Version du téléphone' });
    await b.client.soumettre({ type: 'upsert', table: T, record: local, base_version: 1 });
    b.maitre.tables[T][0] = {
      ...b.maitre.tables[T][0],
      nom_client: 'Version du patron',
      observations: 'du patron',
      version_enregistrement: 2,
    };
    b.maitre.reseau = true;
    await b.tic();
    expect(b.conflits).toEqual([expect.objectContaining({ id: 'a', local, source: 'wifi' })]);
    return local;
  }

  const suspens = (b: Banc) => JSON.parse(b.local.getItem(CLE_CONFLITS_EN_SUSPENS) ?? '[]') as Array<Record<string, unknown>>;

  it('"Reporter" then "Synchroniser": the change keeps its base, meets the same conflict and the dialog comes back', async () => {
    const b = banc();
    const local = await conflitEnCours(b);
    b.reporteur()!(b.conflits.splice(0));
    expect(fileStockee(b)).toEqual([expect.objectContaining({ record: local, base_version: 1, reporte: true })]);

    await b.client.synchroniser();
    expect(b.maitre.recus.at(-1)).toMatchObject({ force: false, operation: { record: local, base_version: 1 } });
    expect(b.maitre.tables[T][0]).toMatchObject({ nom_client: 'Version du patron', observations: 'du patron', version_enregistrement: 2 });
    expect(b.conflits).toEqual([
      expect.objectContaining({ id: 'a', local, distant: expect.objectContaining({ version_enregistrement: 2 }) }),
    ]);

    // Postponed once more, then settled: keeping the phone's version is a decision, sent forced.
    b.reporteur()!(b.conflits.splice(0));
    await b.client.synchroniser();
    await b.resolveur()!(b.conflits[0], 'local');
    expect(b.maitre.tables[T][0]).toMatchObject({ nom_client: 'Version du téléphone', version_enregistrement: 3 });
    expect(suspens(b)).toEqual([]);
  });

  it('is stored before the dialog shows it, comes back after a reload or a closed tab, and leaves once decided', async () => {
    const b = banc();
    const local = await conflitEnCours(b);
    expect(suspens(b)).toEqual([expect.objectContaining({ compte_id: AIME.id, table: T, id: 'a', local, base_version: 1 })]);
    expect(fileStockee(b)).toEqual([]);

    // Reload: same tab, the session resumes and the dialog comes back with the phone's version.
    const recharge = banc(b.local, b.maitre, b.session);
    expect(await recharge.client.demarrer({ pathname: '/', search: '' }, true, false)).toBe(true);
    expect(recharge.conflits).toEqual([
      expect.objectContaining({ id: 'a', local, distant: expect.objectContaining({ nom_client: 'Version du patron' }), source: 'wifi' }),
    ]);

    // Closed tab: a new session of the same account finds it too, once.
    const onglet = banc(b.local, b.maitre);
    await connecter(onglet);
    await onglet.tic();
    expect(onglet.conflits).toHaveLength(1);

    await onglet.resolveur()!(onglet.conflits[0], 'distant');
    expect(suspens(onglet)).toEqual([]);
    const apres = banc(b.local, b.maitre, onglet.session);
    await apres.client.demarrer({ pathname: '/', search: '' }, true, false);
    expect(apres.conflits).toEqual([]);
    expect(b.maitre.tables[T][0]).toMatchObject({ nom_client: 'Version du patron', version_enregistrement: 2 });
  });

  it('belongs to its account: another collaborator on the same browser never sees it; logging out takes it out of the dialog', async () => {
    const b = banc();
    await conflitEnCours(b);
    await b.client.deconnecter();
    expect(b.conflits).toEqual([]);
    await connecter(b, BELLA);
    expect(b.conflits).toEqual([]);
    await b.client.deconnecter();
    await connecter(b, AIME);
    expect(b.conflits).toEqual([expect.objectContaining({ id: 'a' })]);
  });

  it('a conflict met before a revocation in the same replay is kept for the next session', async () => {
    const b = banc();
    await connecter(b);
    b.maitre.reseau = false;
    await b.client.soumettre({ type: 'upsert', table: T, record: modification(1, { nom_client: 'téléphone' }), base_version: 1 });
    await b.client.soumettre({ type: 'upsert', table: T, record: commande('n') });
    b.maitre.tables[T][0].version_enregistrement = 2;
    b.maitre.reseau = true;
    b.maitre.reponsesForcees = [undefined, { statut: 401, ok: false, revoque: true, erreur: 'Session révoquée par le Propriétaire.' }];
    await b.tic();
    expect(b.client.etat.compte).toBeNull();
    expect(fileStockee(b).map((o) => o.record?.id)).toEqual(['n']);
    expect(suspens(b)).toEqual([expect.objectContaining({ id: 'a', base_version: 1 })]);
  });

  it('carries the record as the form opened it into the dialog and through "Reporter" when both sides changed the same field', async () => {
    const b = banc();
    await connecter(b);
    const ouvert = structuredClone(b.client.etat.tables[T][0]);
    b.maitre.tables[T][0] = { ...b.maitre.tables[T][0], version_enregistrement: 2, nom_client: 'Maître' };
    await b.client.soumettre({
      type: 'upsert',
      table: T,
      record: modification(1, { nom_client: 'Téléphone' }),
      base_version: 1,
      base: ouvert,
    });
    expect(b.conflits).toEqual([expect.objectContaining({ source: 'wifi', base: ouvert })]);
    // A reload brings the dialog back with the same base.
    const apres = banc(b.local, b.maitre, b.session);
    await apres.client.demarrer({ pathname: '/', search: '' }, true, false);
    expect(apres.conflits).toEqual([expect.objectContaining({ base: ouvert })]);
    apres.reporteur()!(apres.conflits.splice(0));
    expect(fileStockee(apres)).toEqual([expect.objectContaining({ base_version: 1, reporte: true, base: ouvert })]);
    await apres.client.synchroniser();
    expect(apres.conflits).toEqual([expect.objectContaining({ base: ouvert })]);
    expect(b.maitre.tables[T][0]).toMatchObject({ nom_client: 'Maître', version_enregistrement: 2 });
  });

  it.each([
    ['sent directly', false],
    ['replayed from the offline queue', true],
  ])('a change %s that meets edits of other fields is merged with them and sent again, without asking', async (_cas, horsLigne) => {
    const b = banc();
    await connecter(b);
    const ouvert = structuredClone(b.client.etat.tables[T][0]);
    if (horsLigne) b.maitre.reseau = false;
    b.maitre.tables[T][0] = { ...b.maitre.tables[T][0], version_enregistrement: 2, observations: 'Du maître' };
    await b.client.soumettre({
      type: 'upsert',
      table: T,
      record: modification(1, { nom_client: 'Téléphone' }),
      base_version: 1,
      base: ouvert,
    });
    if (horsLigne) {
      b.maitre.reseau = true;
      await b.tic();
      await b.tic();
    }
    expect(b.conflits).toEqual([]);
    expect(fileStockee(b)).toEqual([]);
    expect(b.maitre.tables[T][0]).toMatchObject({ nom_client: 'Téléphone', observations: 'Du maître', version_enregistrement: 3 });
  });

  it('a direct change that meets a conflict is kept with the version it was made on', async () => {
    const b = banc();
    await connecter(b);
    b.maitre.tables[T][0].version_enregistrement = 4;
    await b.client.soumettre({ type: 'upsert', table: T, record: modification(1, {}), base_version: 1 });
    b.reporteur()!(b.conflits.splice(0));
    expect(fileStockee(b)).toEqual([expect.objectContaining({ base_version: 1, reporte: true })]);
  });
});

describe('polls ask only for what changed since the revision held', () => {
  const T2 = MODULES[1].table;
  const TOMBSTONE = { table: T, id: 'z', deleted_at: '2026-02-01T00:00:00.000Z', deleted_by: 'patron' };

  /** Records in id order, empty tables left out: neither is part of what an answer says. */
  function parId(tables: Record<string, unknown>) {
    return Object.fromEntries(
      Object.entries(tables as Record<string, Array<{ id: string }>>)
        .filter(([, t]) => t.length > 0)
        .map(([nom, t]) => [nom, [...t].sort((x, y) => x.id.localeCompare(y.id))]),
    );
  }

  /** The snapshot kept for the account, and the main device's whole snapshot at the same moment. */
  async function gardeEtComplet(b: Banc, compte = AIME) {
    const garde = (await gardee(b.local, compte))!;
    const { ok: _ok, tables, ...complet } = b.maitre.complet(compte.id);
    return [
      { ...garde, tables: parId(garde.tables) },
      { ...complet, tables: parId(tables!) },
    ];
  }

  const derniere = (b: Banc) => b.maitre.demandes.at(-1);

  /** A session past its login, its polls answered "nothing new". */
  async function enRegime(maitre?: FauxMaitre) {
    const b = banc(undefined, maitre);
    b.maitre.tables[T2] = [commande('x')];
    await connecter(b);
    await b.tic();
    return b;
  }

  it('reads the whole snapshot at login, then names its revision; "nothing new" rebuilds, redraws and writes nothing', async () => {
    const b = banc();
    await connecter(b);
    expect(b.maitre.demandes).toEqual([{ tenue: undefined, genre: 'complet' }]);
    const etat = b.client.etat;
    let notifications = 0;
    b.client.abonner(() => (notifications += 1));
    await b.client.copieGardee();
    const ecritures = vi.spyOn(b.local, 'setItem');
    const effacements = vi.spyOn(b.local, 'removeItem');
    const ecrituresBase = vi.spyOn(IDBObjectStore.prototype, 'put');
    const effacementsBase = vi.spyOn(IDBObjectStore.prototype, 'delete');
    await b.tic();
    await b.tic();
    await b.client.copieGardee();
    const tenue = { revision: b.maitre.revision, instance: b.maitre.instance };
    expect(b.maitre.demandes.slice(1)).toEqual([
      { tenue, genre: 'inchange' },
      { tenue, genre: 'inchange' },
    ]);
    expect(b.client.etat).toBe(etat);
    expect(notifications).toBe(0);
    expect(ecritures).not.toHaveBeenCalled();
    expect(effacements).not.toHaveBeenCalled();
    expect(ecrituresBase).not.toHaveBeenCalled();
    expect(effacementsBase).not.toHaveBeenCalled();
    ecrituresBase.mockRestore();
    effacementsBase.mockRestore();
  });

  it.each<[string, (m: FauxMaitre) => void, (b: Banc) => void, boolean]>([
    [
      'a record changed by the owner',
      (m) => void (m.tables[T][1] = { ...m.tables[T][1], nom_client: 'Okemba', version_enregistrement: 2 }),
      (b) => expect(b.client.etat.tables[T][1]).toMatchObject({ id: 'b', nom_client: 'Okemba', version_enregistrement: 2 }),
      true,
    ],
    ['a record added', (m) => m.tables[T].push(commande('c')), (b) => expect(ids(b)).toEqual(['a', 'b', 'c']), true],
    ['a record removed', (m) => m.tables[T].splice(0, 1), (b) => expect(ids(b)).toEqual(['b']), true],
    ['a tombstone added', (m) => m.tombstones.push(TOMBSTONE), () => undefined, false],
    [
      "this phone's account changed (made a reader)",
      (m) => void (m.comptes.get(AIME.id)!.role = 'lecteur'),
      (b) => expect(b.client.etat.compte).toMatchObject({ identifiant: 'aime', role: 'lecteur' }),
      false,
    ],
    [
      'the identity changed',
      (m) => void (m.structure = { nomOrganisme: 'Forge Mfilou' }),
      (b) => expect(b.client.etat.structure).toMatchObject({ nomOrganisme: 'Forge Mfilou' }),
      false,
    ],
    [
      'another account changed',
      (m) => void m.comptes.set('c-autre', { id: 'c-autre', identifiant: 'autre', nom_complet: '', role: 'operateur' }),
      (b) => expect(b.client.etat.compte).toEqual(AIME),
      false,
    ],
  ])('%s: a delta, laid over the data held and kept equal to the whole snapshot', async (_cas, changer, verifier, tableTouchee) => {
    const b = await enRegime();
    const avant = b.client.etat.tables;
    const tenue = { revision: b.maitre.revision, instance: b.maitre.instance };
    changer(b.maitre);
    await b.tic();
    expect(derniere(b)).toEqual({ tenue, genre: 'delta' });
    verifier(b);
    const [garde, complet] = await gardeEtComplet(b);
    expect(garde).toEqual(complet);
    // A list the delta did not touch keeps its identity; with none touched the tables do too.
    expect(b.client.etat.tables[T2]).toBe(avant[T2]);
    if (!tableTouchee) expect(b.client.etat.tables).toBe(avant);
    else expect(b.client.etat.tables[T]).not.toBe(avant[T]);
    // The next poll names the new revision and gets "nothing new".
    await b.tic();
    expect(derniere(b)).toEqual({ tenue: { revision: b.maitre.revision, instance: b.maitre.instance }, genre: 'inchange' });
  });

  it("takes several polls' worth of changes in one delta", async () => {
    const b = await enRegime();
    const tenue = { revision: b.maitre.revision, instance: b.maitre.instance };
    b.maitre.reseau = false;
    b.maitre.tables[T].push(commande('c'));
    b.maitre.pousser();
    await b.tic();
    b.maitre.tables[T] = b.maitre.tables[T].filter((e) => e.id !== 'a');
    b.maitre.pousser();
    await b.tic();
    b.maitre.tables[T2].push(commande('y'));
    b.maitre.tombstones.push(TOMBSTONE);
    b.maitre.reseau = true;
    await b.tic();
    expect(b.maitre.revision).toBeGreaterThan(tenue.revision + 1);
    expect(derniere(b)).toEqual({ tenue, genre: 'delta' });
    expect(ids(b)).toEqual(['b', 'c']);
    expect(b.client.etat.tables[T2].map((e) => e.id)).toEqual(['x', 'y']);
    expect(b.client.etat.enLigne).toBe(true);
    const [garde, complet] = await gardeEtComplet(b);
    expect(garde).toEqual(complet);
  });

  it.each<[string, (m: FauxMaitre) => void]>([
    ['the host restarted between two polls (another server run, same revision)', (m) => m.redemarrer('5e2b7d90c4a1f386')],
    ['the phone is too far behind (older changes no longer known)', (m) => m.oublierEcartsAvant(m.revision + 1)],
  ])('%s: the whole snapshot replaces the data, then polls name the new run', async (_cas, evenement) => {
    const b = await enRegime();
    const tenue = { revision: b.maitre.revision, instance: b.maitre.instance };
    b.maitre.tables[T] = [commande('b', { nom_client: 'Après' }), commande('n')];
    evenement(b.maitre);
    await b.tic();
    expect(derniere(b)).toEqual({ tenue, genre: 'complet' });
    expect(ids(b)).toEqual(['b', 'n']);
    expect(b.client.etat.tables[T][0]).toMatchObject({ nom_client: 'Après' });
    const [garde, complet] = await gardeEtComplet(b);
    expect(garde).toEqual(complet);
    await b.tic();
    expect(derniere(b)).toEqual({ tenue: { revision: b.maitre.revision, instance: b.maitre.instance }, genre: 'inchange' });
  });

  it('an older main device (no server run in its answers) is asked for the whole snapshot, as before', async () => {
    const maitre = new FauxMaitre();
    maitre.ancien = true;
    maitre.tables = { [T]: [commande('a')] };
    const b = await enRegime(maitre);
    b.maitre.tables[T].push(commande('c'));
    await b.tic();
    expect(b.maitre.demandes).toEqual([
      { tenue: undefined, genre: 'complet' },
      { tenue: undefined, genre: 'complet' },
      { tenue: undefined, genre: 'complet' },
    ]);
    expect(ids(b)).toEqual(['a', 'c']);
    expect(await gardee(b.local)).not.toHaveProperty('instance');
  });

  it('an answer that does not follow the data held gets the whole snapshot asked at once', async () => {
    const b = await enRegime();
    const instance = b.maitre.instance;
    b.maitre.tables[T].push(commande('c'));
    vi.spyOn(b.maitre, 'snapshot').mockResolvedValueOnce({
      ok: true,
      delta: true,
      depuis: 999,
      revision: 1000,
      instance,
      tables: { [T]: [commande('faux')] },
    });
    await b.tic();
    expect(derniere(b)).toEqual({ tenue: undefined, genre: 'complet' });
    expect(ids(b)).toEqual(['a', 'b', 'c']);
  });

  it('an answer overtaken by a newer one (two polls crossing) is left out: nothing goes back to an older revision', async () => {
    const b = await enRegime();
    b.maitre.tables[T].push(commande('c', { nom_client: 'Première' }));
    // The first request's answer is held back on the way.
    const reel = b.maitre.snapshot.bind(b.maitre);
    let lacher: () => void = () => undefined;
    vi.spyOn(b.maitre, 'snapshot').mockImplementationOnce(async (jeton, tenue) => {
      const reponse = await reel(jeton, tenue);
      await new Promise<void>((fini) => (lacher = fini));
      return reponse;
    });
    const lente = b.client.rafraichir();
    await new Promise((fini) => setTimeout(fini, 0));
    b.maitre.tables[T][2] = commande('c', { nom_client: 'Seconde', version_enregistrement: 2 });
    await b.client.rafraichir();
    const revision = b.maitre.revision;
    expect(b.client.etat.tables[T][2]).toMatchObject({ nom_client: 'Seconde' });
    lacher();
    await lente;
    expect(b.client.etat.tables[T][2]).toMatchObject({ nom_client: 'Seconde' });
    await b.tic();
    expect(derniere(b)).toEqual({ tenue: { revision, instance: b.maitre.instance }, genre: 'inchange' });
  });

  it('a delta arriving while a change of this phone waits keeps the waiting change on top', async () => {
    const b = await enRegime();
    b.maitre.reseau = false;
    const local = commande('a', { nom_client: 'Version du téléphone' });
    await b.client.soumettre({ type: 'upsert', table: T, record: local, base_version: 1 });
    b.maitre.tables[T][0] = { ...b.maitre.tables[T][0], nom_client: 'Version du patron', version_enregistrement: 3 };
    b.maitre.reseau = true;
    await b.tic();
    // Postponed in the conflict dialog: the change waits, and the timer polls.
    b.reporteur()!(b.conflits.splice(0));
    await b.tic();
    const tenue = { revision: b.maitre.revision, instance: b.maitre.instance };
    b.maitre.tables[T][0] = { ...b.maitre.tables[T][0], observations: 'encore le patron', version_enregistrement: 4 };
    b.maitre.tables[T].push(commande('c'));
    await b.tic();
    expect(derniere(b)).toEqual({ tenue, genre: 'delta' });
    expect(b.client.etat.tables[T]).toEqual([local, commande('b'), commande('c')]);
    expect(b.client.etat.enAttente).toBe(1);
    expect(fileStockee(b)).toEqual([expect.objectContaining({ record: local, reporte: true })]);
    // What is kept is the main device's data; the waiting change stays in the queue only.
    const [garde, complet] = await gardeEtComplet(b);
    expect(garde).toEqual(complet);
  });

  it('a reload brings the kept data up to date with a delta; data kept by an earlier page (no server run) is read whole again', async () => {
    const b = await enRegime();
    const tenue = { revision: b.maitre.revision, instance: b.maitre.instance };
    b.maitre.tables[T].push(commande('c'));
    const recharge = banc(b.local, b.maitre, b.session);
    await recharge.client.demarrer({ pathname: '/', search: '' }, true, false);
    expect(derniere(recharge)).toEqual({ tenue, genre: 'delta' });
    expect(recharge.client.etat).toMatchObject({ compte: AIME, enLigne: true, structure: { nomOrganisme: 'Atelier' } });
    expect(ids(recharge)).toEqual(['a', 'b', 'c']);
    expect(recharge.client.etat.tables[T2].map((e) => e.id)).toEqual(['x']);

    // The same data as an earlier page kept it, in local storage: moved into the database, and read whole again.
    const { instance: _instance, tombstones: _tombstones, ...ancienne } = (await gardee(b.local))!;
    const localAncien = new StockageMemoire({ [CLE_DERNIER_SNAPSHOT]: JSON.stringify({ [AIME.id]: ancienne }) });
    const ancienneReprise = banc(localAncien, b.maitre, b.session);
    await ancienneReprise.client.demarrer({ pathname: '/', search: '' }, true, false);
    expect(derniere(ancienneReprise)).toEqual({ tenue: undefined, genre: 'complet' });
    expect(ids(ancienneReprise)).toEqual(['a', 'b', 'c']);
    const [garde, complet] = await gardeEtComplet(ancienneReprise);
    expect(garde).toEqual(complet);
  });

  it('a reload while the main device is off shows the kept data, and the next poll asks only for what changed', async () => {
    const b = await enRegime();
    const tenue = { revision: b.maitre.revision, instance: b.maitre.instance };
    b.maitre.reseau = false;
    const recharge = banc(b.local, b.maitre, b.session);
    await recharge.client.demarrer({ pathname: '/', search: '' }, true, false);
    expect(recharge.client.etat).toMatchObject({ compte: AIME, enLigne: false });
    b.maitre.reseau = true;
    b.maitre.tables[T].push(commande('c'));
    await recharge.tic();
    expect(derniere(recharge)).toEqual({ tenue, genre: 'delta' });
    expect(recharge.client.etat.enLigne).toBe(true);
    expect(ids(recharge)).toEqual(['a', 'b', 'c']);
  });

  it('a new login reads the whole snapshot again', async () => {
    const b = await enRegime();
    await b.client.deconnecter();
    await connecter(b);
    expect(derniere(b)).toEqual({ tenue: undefined, genre: 'complet' });
  });
});
