// A collaborator's change accepted by the sharing server against its copy, which lacked an edit the
// owner made on the main device since the last push: it must never replace that edit on its own.
// The sharing controller runs against a stand-in host and a real record store (fake-indexeddb).
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MODULES } from '../catalogue';
import {
  ecrireDirect,
  enregistrer,
  lireEnregistrement,
  lireJournal,
  lireTombstones,
  ouvrirBase,
  supprimerGroupe,
  type Base,
  type Enregistrement,
} from '../store';
import { lireConflits, viderConflits, type ChoixConflit } from '../sync/conflits';
import { resoudreConflitAvecMessage } from '../sync/resolution';
import { ControleurPartage } from './controleurPartage';
import { HoteWifi, type MutationWifi, type PontHote } from './hoteWifi';
import { lireAppliquees, lireEnAttente } from './mutationsEnAttente';
import { HoteFactice } from './test-support/hoteFactice';

const COMMANDES = MODULES[0].table;
const ID = 'cmd-1';
const ANCIEN = '2026-05-12T09:00:00.000Z';

let base: Base;
let hote: HoteFactice;

function controleur(): ControleurPartage {
  const c = new ControleurPartage({ base: async () => base, hote: new HoteWifi(hote), planificateur: () => () => undefined });
  c.definirUtilisateur('Atelier');
  return c;
}

const stocke = () => lireEnregistrement(base, COMMANDES, ID);

/** The phone's record as the host accepted it: `version` is what the host gave it. */
function modifPhone(version: number, op = 'op-marie'): MutationWifi {
  return {
    op_uuid: op,
    type: 'upsert',
    table: COMMANDES,
    utilisateur: 'marie',
    record: {
      id: ID,
      op_uuid: op,
      version_enregistrement: version,
      cree_le: ANCIEN,
      modifie_le: new Date().toISOString(),
      est_exemple: false,
      est_formation: false,
      nom_client: 'Client Marie',
    },
  };
}

const suppressionPhone = (op = 'op-marie-suppr'): MutationWifi => ({
  op_uuid: op,
  type: 'delete',
  table: COMMANDES,
  id: ID,
  utilisateur: 'marie',
});

/** The owner's record, written long ago and known to the server (version 1). */
async function ficheAncienne(): Promise<Enregistrement> {
  const e = {
    id: ID,
    op_uuid: 'op-depart',
    version_enregistrement: 1,
    cree_le: ANCIEN,
    modifie_le: ANCIEN,
    est_exemple: false,
    est_formation: false,
    nom_client: 'Client départ',
  } as Enregistrement;
  await ecrireDirect(base, COMMANDES, [e]);
  return e;
}

/** The owner saves the record on the main device (a new version, not pushed yet). */
async function editionPatron(): Promise<void> {
  await enregistrer(base, COMMANDES, { ...(await stocke()), op_uuid: undefined, nom_client: 'Client Patron' }, 'Atelier');
}

/** The journal without the start of sharing. */
const journal = async () =>
  (await lireJournal(base)).filter((e) => e.action !== 'DEMARRAGE_WIFI_LOCAL').map((e) => `${e.utilisateur}:${e.action}:${e.cible}`);

beforeEach(async () => {
  base = await ouvrirBase({ fabrique: new IDBFactory() });
  hote = new HoteFactice('ecarts');
  hote.actif = true;
  viderConflits();
});

afterEach(() => {
  vi.useRealTimers();
});

interface CasConflit {
  nom: string;
  /** What the owner does after the last push. */
  patron: () => Promise<void>;
  /** The phone's change the host accepted meanwhile. */
  changement: MutationWifi;
  suppression?: ChoixConflit;
  /** `nom_client` of the owner's record in the dialog, null when the owner deleted it. */
  local: string | null;
  distant: string;
}

const CAS: CasConflit[] = [
  {
    nom: "owner's newer edit vs phone's edit",
    patron: editionPatron,
    changement: modifPhone(2),
    local: 'Client Patron',
    distant: 'Client Marie',
  },
  {
    nom: "owner's deletion vs phone's edit",
    patron: () => supprimerGroupe(base, COMMANDES, [ID], 'Atelier').then(() => undefined),
    changement: modifPhone(2),
    suppression: 'local',
    local: null,
    distant: 'Client Marie',
  },
  {
    nom: "phone's deletion vs owner's newer edit",
    patron: editionPatron,
    changement: suppressionPhone(),
    suppression: 'distant',
    local: 'Client Patron',
    distant: 'Client Patron',
  },
];

/** The owner's side after a conflict: the record as it stood, or the deletion. */
async function etatPatron(): Promise<string | null> {
  return ((await stocke())?.nom_client as string | undefined) ?? null;
}

/** Start of sharing, the owner's action after the push, then the cycle that pulls the phone's change. */
async function conflitSurvenu(cas: CasConflit): Promise<ControleurPartage> {
  await ficheAncienne();
  const c = controleur();
  await c.basculer();
  await c.cycle();
  await cas.patron();
  hote.mutations = [cas.changement];
  await c.cycle();
  return c;
}

describe.each(CAS)('$nom', (cas) => {
  it('is never applied: the owner keeps the record, the change waits in the inbox and in the conflict dialog', async () => {
    await conflitSurvenu(cas);
    expect(await etatPatron()).toBe(cas.local);
    const [element, ...autres] = lireConflits();
    expect(autres).toEqual([]);
    expect(element).toMatchObject({ table: COMMANDES, id: ID, source: 'collaborateur', origine: 'Collaborateur marie' });
    expect(element.suppression).toBe(cas.suppression);
    if (cas.local !== null) expect(element.local.nom_client).toBe(cas.local);
    expect(element.distant.nom_client).toBe(cas.distant);
    expect((await lireEnAttente(base)).map((m) => [m.op_uuid, m.decision_attendue])).toEqual([[cas.changement.op_uuid, true]]);
    expect(await lireAppliquees(base)).not.toContain(cas.changement.op_uuid);
    // Kept here, the host may forget it; the server's copy shows the owner's version again.
    expect(hote.mutations).toEqual([]);
    expect(hote.copie!.tables[COMMANDES].map((e) => e.nom_client)).toEqual(cas.local === null ? [] : [cas.local]);
  });

  it('handed over again (a lost acknowledgement), it is asked once and still not applied', async () => {
    const c = await conflitSurvenu(cas);
    hote.mutations = [cas.changement];
    await c.cycle();
    await c.cycle();
    expect(lireConflits()).toHaveLength(1);
    expect(await lireEnAttente(base)).toHaveLength(1);
    expect(await etatPatron()).toBe(cas.local);
  });
});

it("a phone's edit accepted between a pull and the push of the owner's edit gives way on the server to the owner's record", async () => {
  await ficheAncienne();
  const c = controleur();
  await c.basculer();
  await editionPatron();
  await c.cycle();
  // Accepted just before that push: the host lays it over the owner's pushed record until pulled.
  const changement = modifPhone(2);
  hote.mutations = [changement];
  hote.copie!.tables[COMMANDES] = [changement.record as Enregistrement];
  await c.cycle();
  expect(lireConflits().map((e) => e.source)).toEqual(['collaborateur']);
  expect(hote.copie!.tables[COMMANDES].map((e) => e.nom_client)).toEqual(['Client Patron']);
});

describe('the ordinary case', () => {
  it("a phone's edit of a record the owner left alone is stored at once, and once when handed over twice", async () => {
    await ficheAncienne();
    const c = controleur();
    await c.basculer();
    hote.mutations = [modifPhone(2)];
    await c.cycle();
    hote.mutations = [modifPhone(2)];
    await c.cycle();
    expect(await stocke()).toMatchObject({ nom_client: 'Client Marie', version_enregistrement: 2, op_uuid: 'op-marie' });
    expect(lireConflits()).toEqual([]);
    expect(await lireEnAttente(base)).toEqual([]);
    expect(await journal()).toEqual([`marie:MODIFICATION:${COMMANDES}:${ID}`]);
  });

  it('a change carrying the values the record already holds is taken as stored, without a question', async () => {
    await ficheAncienne();
    const c = controleur();
    await c.basculer();
    const meme = modifPhone(1);
    meme.record!.nom_client = 'Client départ';
    hote.mutations = [meme];
    await c.cycle();
    expect(lireConflits()).toEqual([]);
    expect(await lireAppliquees(base)).toContain('op-marie');
    expect((await stocke())!.op_uuid).toBe('op-depart');
  });

  it("a phone's edit of a record the owner changed, pushed and the phone could see is stored at once", async () => {
    await ficheAncienne();
    const c = controleur();
    await c.basculer();
    await editionPatron();
    await c.cycle();
    hote.mutations = [modifPhone(3)];
    await c.cycle();
    expect(await stocke()).toMatchObject({ nom_client: 'Client Marie', version_enregistrement: 3 });
    expect(lireConflits()).toEqual([]);
  });

  // A deletion carries no version: it is applied at once only when the owner's record was on the
  // server before the deletion could have been accepted there (pushed before the previous pull).
  it.each([
    { quand: 'pulled by the cycle right after the push (it may have come in before that push)', cycles: 1, applique: false },
    { quand: 'pulled by the cycle after that one', cycles: 2, applique: true },
  ])("a phone's deletion of the owner's pushed edit, $quand", async ({ cycles, applique }) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-12-01T10:00:00.000Z'));
    await ficheAncienne();
    const c = controleur();
    await c.basculer();
    await editionPatron();
    vi.setSystemTime(new Date('2026-12-01T10:00:02.000Z'));
    await c.cycle();
    for (let i = 1; i < cycles; i++) {
      vi.setSystemTime(new Date(Date.now() + 2000));
      await c.cycle();
    }
    hote.mutations = [suppressionPhone()];
    vi.setSystemTime(new Date(Date.now() + 2000));
    await c.cycle();
    expect(await etatPatron()).toBe(applique ? null : 'Client Patron');
    expect(lireConflits().map((e) => e.suppression)).toEqual(applique ? [] : ['distant']);
  });

  it("a phone's deletion pulled before a closed window is judged at the next start-up as it would have been then", async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    const t0 = Date.parse('2026-12-01T10:00:00.000Z');
    vi.setSystemTime(t0);
    await ficheAncienne();
    // The window dies once the pulled changes are in its inbox (the acknowledgement never answers).
    const mourant: PontHote = {
      present: () => hote.present(),
      invoquer: <T>(commande: string, args?: Record<string, unknown>) =>
        commande === 'accuser_mutations_wifi' ? new Promise<T>(() => undefined) : hote.invoquer<T>(commande, args),
    };
    const c = new ControleurPartage({ base: async () => base, hote: new HoteWifi(mourant), planificateur: () => () => undefined });
    await c.basculer();
    vi.setSystemTime(t0 + 1000);
    await editionPatron();
    vi.setSystemTime(t0 + 1500);
    await c.cycle();
    hote.mutations = [suppressionPhone()];
    vi.setSystemTime(t0 + 3500);
    void c.cycle();
    await vi.waitFor(async () => expect(await lireEnAttente(base)).toHaveLength(1));

    vi.setSystemTime(t0 + 60_000);
    await controleur().initialiser();
    expect(await etatPatron()).toBe('Client Patron');
    expect(lireConflits().map((e) => e.suppression)).toEqual(['distant']);
  });

  it("a phone's deletion of a record last written by a collaborator through the server is applied at once", async () => {
    await ficheAncienne();
    const c = controleur();
    await c.basculer();
    hote.mutations = [modifPhone(2)];
    await c.cycle();
    hote.mutations = [suppressionPhone()];
    await c.cycle();
    expect(await stocke()).toBeUndefined();
    expect(lireConflits()).toEqual([]);
  });
});

interface CasReglement {
  cas: CasConflit;
  choix: ChoixConflit;
  /** `nom_client` stored after the choice, null: the record is deleted. */
  attendu: string | null;
  action: string;
}

const REGLEMENTS: CasReglement[] = [
  { cas: CAS[0], choix: 'local', attendu: 'Client Patron', action: 'CONFLIT_RESOLU_LOCAL' },
  { cas: CAS[0], choix: 'distant', attendu: 'Client Marie', action: 'CONFLIT_RESOLU_DISTANT' },
  { cas: CAS[1], choix: 'local', attendu: null, action: 'CONFLIT_RESOLU_LOCAL' },
  { cas: CAS[1], choix: 'distant', attendu: 'Client Marie', action: 'CONFLIT_RESOLU_DISTANT' },
  { cas: CAS[2], choix: 'local', attendu: 'Client Patron', action: 'CONFLIT_RESOLU_LOCAL' },
  { cas: CAS[2], choix: 'distant', attendu: null, action: 'CONFLIT_RESOLU_DISTANT' },
];

describe('a waiting conflict after a restart', () => {
  it.each(REGLEMENTS)(
    '$cas.nom, settled "$choix": stored once, the inbox emptied, the operation remembered',
    async ({ cas, choix, attendu, action }) => {
      await conflitSurvenu(cas);
      const versionAvant = (await stocke())?.version_enregistrement ?? 0;
      // The window closes with the question unanswered; the queue lived in memory only.
      viderConflits();
      const apres = controleur();
      await apres.initialiser();
      const [element, ...autres] = lireConflits();
      expect(autres).toEqual([]);
      expect(element.source).toBe('collaborateur');

      await resoudreConflitAvecMessage(base, element, choix, 'Atelier', 'poste-atelier');
      viderConflits();
      expect(await etatPatron()).toBe(attendu);
      if (attendu !== null) expect((await stocke())!.version_enregistrement).toBeGreaterThan(Math.max(versionAvant, 2));
      if (attendu === null) expect((await lireTombstones(base)).map((t) => t.id)).toEqual([ID]);
      expect(await lireEnAttente(base)).toEqual([]);
      expect(await lireAppliquees(base)).toContain(cas.changement.op_uuid);
      expect((await journal()).filter((e) => e.includes(':CONFLIT_RESOLU_'))).toEqual([`Atelier:${action}:${COMMANDES}:${ID}`]);

      // Handed over again, or another restart: nothing more is asked or written.
      const entrees = (await journal()).length;
      hote.mutations = [cas.changement];
      await apres.cycle();
      await controleur().initialiser();
      expect(lireConflits()).toEqual([]);
      expect(await etatPatron()).toBe(attendu);
      expect(await journal()).toHaveLength(entrees);
      // The choice travels to the server (and so to the phones) with the next push.
      expect(hote.copie!.tables[COMMANDES].map((e) => e.nom_client)).toEqual(attendu === null ? [] : [attendu]);
    },
  );
});
