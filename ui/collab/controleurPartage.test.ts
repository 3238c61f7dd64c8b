// The sharing controller against a stand-in host and a real record store (fake-indexeddb).
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { beforeEach, describe, expect, it } from 'vitest';
import { InvitationAffichee } from '../access/invitationAffichee';
import { creerInvitation } from '../access/invitations';
import { MODULES } from '../catalogue';
import {
  ecrireDirect,
  enregistrer,
  lireEnregistrements,
  lireJournal,
  lireTombstones,
  ouvrirBase,
  STORE_COMPTES,
  STORE_META,
  type Base,
} from '../store';
import { ControleurPartage, MESSAGE_ARRET, MESSAGE_SANS_HOTE, messageDemarrage, PREFIXE_ECHEC_BASCULE } from './controleurPartage';
import { HoteWifi, type MutationWifi, type PontHote } from './hoteWifi';
import { lireEnAttente } from './mutationsEnAttente';
import { HoteFactice, URL_BASE, type VersionHote } from './test-support/hoteFactice';

const COMMANDES = MODULES[0].table;
/** Hosts from before and after pushes of changes: durability holds with both. */
const VERSIONS: VersionHote[] = ['ancienne', 'ecarts'];

function commande(n: number, version = 1) {
  return {
    id: `cmd-${n}`,
    op_uuid: `op-${n}-${version}`,
    version_enregistrement: version,
    cree_le: '2026-05-12T09:00:00.000Z',
    modifie_le: '2026-05-12T09:00:00.000Z',
    est_exemple: false,
    est_formation: false,
    nom_client: `Client ${n}`,
  };
}

const upsert = (n: number, version = 1, utilisateur = 'aide1'): MutationWifi => ({
  op_uuid: `op-${n}-${version}`,
  type: 'upsert',
  table: COMMANDES,
  record: commande(n, version),
  utilisateur,
});

/** A store whose writes to the orders table fail once `permises` is spent (a full disk, a closing window). */
function baseEnPanne(base: Base, panne: { permises: number }): Base {
  return new Proxy(base, {
    get(cible, nom) {
      if (nom === 'transaction') {
        return (stores: string | string[], mode?: IDBTransactionMode) => {
          const liste = Array.isArray(stores) ? stores : [stores];
          if (mode === 'readwrite' && liste.includes(COMMANDES) && panne.permises-- <= 0) throw new Error('disque plein');
          return cible.transaction(stores, mode);
        };
      }
      const valeur = Reflect.get(cible, nom, cible);
      return typeof valeur === 'function' ? valeur.bind(cible) : valeur;
    },
  });
}

let base: Base;
let hote: HoteFactice;
let minuteries: { periode: number; arretee: boolean }[];

function controleur(b: Base = base, invitationAffichee?: InvitationAffichee) {
  const c = new ControleurPartage({
    base: async () => b,
    hote: new HoteWifi(hote),
    invitationAffichee,
    planificateur: (_action, periode) => {
      const m = { periode, arretee: false };
      minuteries.push(m);
      return () => {
        m.arretee = true;
      };
    },
  });
  c.definirUtilisateur('Atelier');
  return c;
}

const journal = async () => (await lireJournal(base)).map((e) => [e.utilisateur, e.action, e.cible, e.details]);

beforeEach(async () => {
  base = await ouvrirBase({ fabrique: new IDBFactory() });
  hote = new HoteFactice();
  minuteries = [];
});

describe.each(VERSIONS)('pulled changes are never lost (host %s)', (version) => {
  beforeEach(() => {
    hote = new HoteFactice(version);
  });

  it('a failure half-way keeps the rest, and the next cycle stores each change exactly once', async () => {
    hote.actif = true;
    hote.mutations = [1, 2, 3, 4, 5].map((n) => upsert(n));
    const panne = { permises: 2 };
    const c = controleur(baseEnPanne(base, panne));
    await c.initialiser();
    await c.cycle();

    expect((await lireEnregistrements(base, COMMANDES)).map((e) => e.id)).toEqual(['cmd-1', 'cmd-2']);
    expect((await lireEnAttente(base)).map((m) => m.op_uuid)).toEqual(['op-3-1', 'op-4-1', 'op-5-1']);
    // Collaborators still see every accepted change in the snapshot pushed meanwhile.
    expect(hote.pousses.at(-1)!.tables[COMMANDES].map((e) => e.id)).toEqual(['cmd-1', 'cmd-2', 'cmd-3', 'cmd-4', 'cmd-5']);

    panne.permises = Infinity;
    // The host hands one change over again (an interrupted pull): it is stored once all the same.
    hote.mutations = [upsert(2)];
    await c.cycle();
    const stockes = await lireEnregistrements(base, COMMANDES);
    expect(stockes.map((e) => [e.id, e.version_enregistrement, e.op_uuid])).toEqual(
      [1, 2, 3, 4, 5].map((n) => [`cmd-${n}`, 1, `op-${n}-1`]),
    );
    expect(await lireEnAttente(base)).toEqual([]);
    expect((await journal()).map(([u, a]) => `${u}:${a}`)).toEqual(Array(5).fill('aide1:CREATION'));
    // The server's copy is the stored state, whichever way it was pushed.
    expect(hote.copie!.tables[COMMANDES]).toEqual(stockes);
    expect(hote.appels.includes('pousser_changements_wifi')).toBe(version === 'ecarts');
  });

  it('what a failure left waiting is stored by the next cycle, even one that pulls nothing', async () => {
    hote.actif = true;
    hote.mutations = [upsert(1), upsert(2)];
    const panne = { permises: 1 };
    const c = controleur(baseEnPanne(base, panne));
    await c.initialiser();
    await c.cycle();
    expect((await lireEnAttente(base)).map((m) => m.op_uuid)).toEqual(['op-2-1']);
    expect(hote.mutations).toEqual([]);

    panne.permises = Infinity;
    await c.cycle();
    const stockes = await lireEnregistrements(base, COMMANDES);
    expect(stockes.map((e) => e.id)).toEqual(['cmd-1', 'cmd-2']);
    expect(await lireEnAttente(base)).toEqual([]);
    expect(hote.copie!.tables[COMMANDES]).toEqual(stockes);
  });

  it('what a closed window left behind is stored at the next start-up, before any sharing', async () => {
    hote.actif = true;
    hote.mutations = [upsert(1), upsert(2)];
    const premier = controleur(baseEnPanne(base, { permises: 1 }));
    await premier.cycle();
    expect(await lireEnAttente(base)).toHaveLength(1);

    hote.actif = false;
    let signale = 0;
    const apres = controleur();
    apres.ecouterChangements((c) => c === 'donnees' && signale++);
    await apres.initialiser();
    expect((await lireEnregistrements(base, COMMANDES)).map((e) => e.id)).toEqual(['cmd-1', 'cmd-2']);
    expect(await lireEnAttente(base)).toEqual([]);
    expect(signale).toBe(1);
    expect(hote.appels).not.toContain('demarrer_serveur_wifi');
  });

  it('drops, without retrying, a change naming anything but the five module tables', async () => {
    const compte = { id: 'c1', identifiant: 'Atelier', role: 'proprietaire', actif: true };
    await base.put(STORE_COMPTES, compte);
    hote.actif = true;
    hote.mutations = [
      { op_uuid: 'x1', type: 'upsert', table: 'comptes', record: { ...compte, role: 'lecteur' } },
      { op_uuid: 'x2', type: 'upsert', table: 'journal', record: { id: 'j' } },
      { op_uuid: 'x3', type: 'delete', table: 'meta', id: 'tombstones_sync' },
      { op_uuid: 'x4', type: 'remplacer', table: COMMANDES, record: commande(9) },
      upsert(1),
    ];
    const c = controleur();
    await c.cycle();
    expect(await base.get(STORE_COMPTES, 'c1')).toEqual(compte);
    expect(await lireEnAttente(base)).toEqual([]);
    expect((await lireEnregistrements(base, COMMANDES)).map((e) => e.id)).toEqual(['cmd-1']);
    expect((await journal()).map(([, a, cible]) => `${a} ${cible}`)).toEqual(['CREATION commandes_ferronnerie:cmd-1']);
  });

  it("deletes in the collaborator's name, and a delete handed over twice is audited once", async () => {
    await ecrireDirect(base, COMMANDES, [commande(1) as never]);
    hote.actif = true;
    const suppression: MutationWifi = { op_uuid: 'd1', type: 'delete', table: COMMANDES, id: 'cmd-1', utilisateur: '' };
    hote.mutations = [suppression];
    const c = controleur();
    await c.cycle();
    hote.mutations = [suppression];
    await c.cycle();
    expect(await lireEnregistrements(base, COMMANDES)).toEqual([]);
    expect((await lireTombstones(base)).map((t) => [t.id, t.deleted_by])).toEqual([['cmd-1', 'collab_wifi']]);
    expect(await journal()).toEqual([['collab_wifi', 'SUPPRESSION_GROUPEE', COMMANDES, 'nb=1']]);
  });
});

/** The window dies at `etape`: that host command runs (or not), and the page never goes on. */
function hoteQuiMeurt(h: HoteFactice, etape: { commande: string; apres: boolean }): PontHote {
  return {
    present: () => h.present(),
    async invoquer<T>(commande: string, args?: Record<string, unknown>): Promise<T> {
      if (commande !== etape.commande) return h.invoquer<T>(commande, args);
      if (etape.apres) await h.invoquer(commande, args);
      return new Promise<T>(() => undefined);
    },
  };
}

describe.each(VERSIONS)('a window killed at any step of a cycle (host %s)', (version) => {
  beforeEach(() => {
    hote = new HoteFactice(version);
  });

  const etapes: { nom: string; commande: string; apres: boolean; ecrituresPermises?: number }[] = [
    { nom: 'right after the pull', commande: 'tirer_mutations_wifi', apres: true },
    { nom: 'after the inbox write, before the acknowledgement', commande: 'accuser_mutations_wifi', apres: false },
    { nom: 'after the acknowledgement, before storing', commande: 'accuser_mutations_wifi', apres: true },
    { nom: 'half-way through storing', commande: 'maj_snapshot_wifi', apres: false, ecrituresPermises: 1 },
    { nom: 'after storing, before the push', commande: 'maj_snapshot_wifi', apres: false },
  ];

  it.each(etapes)('$nom: after restart every accepted change is stored exactly once', async (etape) => {
    hote.actif = true;
    hote.mutations = [upsert(1), upsert(2), upsert(3)];
    const mourant = new ControleurPartage({
      base: async () => (etape.ecrituresPermises === undefined ? base : baseEnPanne(base, { permises: etape.ecrituresPermises })),
      hote: new HoteWifi(hoteQuiMeurt(hote, etape)),
      planificateur: () => () => undefined,
    });
    void mourant.cycle();
    await new Promise((r) => setTimeout(r, 50));

    // Restart: a new page over the same store; the host kept running.
    const c = controleur();
    await c.initialiser();
    await c.cycle();
    await c.cycle();
    const stockes = await lireEnregistrements(base, COMMANDES);
    expect(stockes.map((e) => [e.id, e.op_uuid]).sort()).toEqual([1, 2, 3].map((n) => [`cmd-${n}`, `op-${n}-1`]));
    expect((await journal()).map(([u, a, cible]) => `${u}:${a}:${cible}`).sort()).toEqual(
      [1, 2, 3].map((n) => `aide1:CREATION:${COMMANDES}:cmd-${n}`),
    );
    expect(await lireEnAttente(base)).toEqual([]);
    expect(hote.mutations).toEqual([]);
  });

  it('a change handed over again after the owner changed the record never brings the old version back', async () => {
    hote.actif = true;
    hote.mutations = [upsert(1)];
    const c = controleur();
    await c.cycle();
    const stocke = (await lireEnregistrements(base, COMMANDES))[0];
    await enregistrer(base, COMMANDES, { ...stocke, op_uuid: undefined, nom_client: 'Corrigé par le patron' }, 'Atelier');
    // The acknowledgement was lost: the host offers the same operation again.
    hote.mutations = [upsert(1)];
    await c.cycle();
    const apres = await lireEnregistrements(base, COMMANDES);
    expect(apres.map((e) => e.nom_client)).toEqual(['Corrigé par le patron']);
    expect(hote.mutations).toEqual([]);
    expect(hote.accuses.filter((op) => op === 'op-1-1')).toHaveLength(2);
  });
});

describe('the cycle', () => {
  it('never overlaps: a cycle asked while one runs does not pull again', async () => {
    hote.actif = true;
    const c = controleur();
    await c.initialiser();
    await Promise.all([c.cycle(), c.cycle(), c.cycle()]);
    expect(hote.appels.filter((a) => a === 'tirer_mutations_wifi')).toHaveLength(1);
  });

  it('a local change asked during a cycle runs one more cycle after it; nothing runs while stopped', async () => {
    const c = controleur();
    await c.initialiser();
    c.demanderCycle();
    await c.attendreCycle();
    expect(hote.appels).toEqual(['etat_serveur_wifi']);

    hote.actif = true;
    await c.initialiser();
    const premier = c.cycle();
    c.demanderCycle();
    c.demanderCycle();
    await premier;
    await c.attendreCycle();
    expect(hote.appels.filter((a) => a === 'tirer_mutations_wifi')).toHaveLength(2);
  });

  it("takes the server's accounts and invitations: an empty invitation list empties it, an empty account list changes nothing", async () => {
    const compte = { id: 'c2', identifiant: 'aide1', role: 'operateur', actif: true, premier_acces: true, sel_hex: 'a' };
    await base.put(STORE_COMPTES, compte);
    await base.put(STORE_META, { cle: 'invitations_equipe', valeur: [{ code: '000001' }] });
    hote.actif = true;
    hote.comptes_maj = [];
    hote.invitations_maj = [];
    const comptesSignales: string[] = [];
    const c = controleur();
    c.ecouterChangements((ch) => comptesSignales.push(ch));
    await c.cycle();
    expect(await base.get(STORE_COMPTES, 'c2')).toEqual(compte);
    expect((await base.get(STORE_META, 'invitations_equipe')).valeur).toEqual([]);
    expect(comptesSignales).toEqual([]);

    hote.comptes_maj = [{ ...compte, premier_acces: false, sel_hex: 'b' }];
    await c.cycle();
    expect(await base.get(STORE_COMPTES, 'c2')).toMatchObject({ premier_acces: false, sel_hex: 'b' });
    expect(comptesSignales).toEqual(['comptes']);
    expect(hote.pousses.at(-1)!.comptes).toEqual([{ ...compte, premier_acces: false, sel_hex: 'b' }]);
  });

  it('keeps the sessions and revision of the last pull for the devices table', async () => {
    hote.actif = true;
    const c = controleur();
    await c.initialiser();
    hote.sessions = [{ token: 't'.repeat(64), identifiant: 'aide1', device_label: 'Tecno' }];
    hote.revision = 7;
    await c.cycle();
    expect(c.statut).toMatchObject({ actif: true, sessions: hote.sessions, revision: 7 });
  });
});

describe('the sharing card actions', () => {
  it('without the host only explains, and calls nothing', async () => {
    hote.present_ = false;
    const c = controleur();
    expect(await c.basculer()).toBe(MESSAGE_SANS_HOTE);
    expect(hote.appels).toEqual([]);
  });

  it('starts with a snapshot, rebinds the shown invitation to the port bound, runs the timer; stops and audits both', async () => {
    await ecrireDirect(base, COMMANDES, [commande(1) as never]);
    const affichee = new InvitationAffichee();
    affichee.definir(
      creerInvitation({ id: 'c2', identifiant: 'aide1', nom_complet: 'Aimé' }, '', 'http://127.0.0.1:47820', Date.now(), '001234'),
    );
    const c = controleur(base, affichee);
    await c.initialiser();
    expect(minuteries).toEqual([]);
    // Stopped, outside a web page: links point where the server listens (or last listened).
    expect(c.adresseBase()).toBe('http://192.168.1.20:47821');

    expect(await c.basculer()).toBe(messageDemarrage(URL_BASE));
    expect(hote.pousses[0].tables[COMMANDES].map((e) => e.id)).toEqual(['cmd-1']);
    expect(affichee.lire()!.lien_local).toBe(`${URL_BASE}/rejoindre-equipe?invite=001234`);
    expect(c.adresseBase()).toBe(URL_BASE);
    expect(minuteries).toEqual([{ periode: 2000, arretee: false }]);

    expect(await c.basculer()).toBe(MESSAGE_ARRET);
    expect(c.statut.actif).toBe(false);
    expect(minuteries[0].arretee).toBe(true);
    expect(await journal()).toEqual([
      ['Atelier', 'DEMARRAGE_WIFI_LOCAL', URL_BASE, 'actif'],
      ['Atelier', 'ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete'],
    ]);
  });

  it('shows a failed start with its reason and keeps the status', async () => {
    hote.echecDemarrage = "Impossible d'ouvrir le port Wi-Fi local : adresse déjà utilisée";
    const c = controleur();
    await c.initialiser();
    expect(await c.basculer()).toBe(PREFIXE_ECHEC_BASCULE + hote.echecDemarrage);
    expect(c.statut.actif).toBe(false);
    expect(await journal()).toEqual([]);
  });

  it('revokes a device at once: its row goes before the next cycle, the journal names it', async () => {
    hote.actif = true;
    const jeton = '0123456789abcdef'.repeat(4);
    hote.sessions = [
      { token: jeton, identifiant: 'aide1', device_label: 'Tecno Spark' },
      { token: 'f'.repeat(64), identifiant: 'aide2', device_label: 'PC atelier' },
    ];
    const c = controleur();
    await c.initialiser();
    expect(await c.revoquerAppareil(hote.sessions[0])).toBe('Appareil « aide1 (Tecno Spark) » déconnecté et révoqué immédiatement.');
    expect(c.statut.sessions.map((s) => s.identifiant)).toEqual(['aide2']);
    expect(hote.sessions.map((s) => s.identifiant)).toEqual(['aide2']);
    expect(await journal()).toEqual([['Atelier', 'REVOCATION_APPAREIL_WIFI', 'aide1 (Tecno Spark)', '0123456789']]);
  });
});
