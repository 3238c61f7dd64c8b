import 'fake-indexeddb/auto';
import { IDBFactory, IDBObjectStore } from 'fake-indexeddb';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { StockageMemoire } from '../../platform/stockageEssai';
import { CLE_DERNIER_SNAPSHOT, DernierSnapshot, type SnapshotGarde } from './dernierSnapshot';
import { TAILLE_MAX_DERNIER_SNAPSHOT_LOCAL } from './dernierSnapshotLocal';
import { CLE_FILE_HORS_LIGNE } from './fileHorsLigne';
import { copieSuivante, revisionTenue } from './ecartsSnapshot';
import { FauxMaitre } from './fauxMaitre';

const COMPTE = { id: 'c-aime', identifiant: 'aime', role: 'operateur' };
const BELLA = { id: 'c-bella', identifiant: 'bella', role: 'gestionnaire' };
const GARDE: SnapshotGarde = {
  compte: COMPTE,
  structure: { nomOrganisme: 'Atelier' },
  tables: { commandes: [{ id: 'a' }] },
  revision: 5,
  instance: 'i-1',
  tombstones: [],
};

/** A database that the browser refuses to open (some private modes). */
const BASE_REFUSEE = {
  open() {
    throw new DOMException('refusé', 'SecurityError');
  },
} as unknown as IDBFactory;

afterEach(() => vi.restoreAllMocks());

describe('the last snapshot kept per account', () => {
  it.each<[string, SnapshotGarde, boolean]>([
    ['the same revision of the same run', { ...GARDE, tables: {} }, false],
    ['another revision', { ...GARDE, revision: 6 }, true],
    ['the same revision of another run (the host restarted)', { ...GARDE, instance: 'i-2' }, true],
    ['the same revision with the account changed', { ...GARDE, compte: { ...COMPTE, role: 'lecteur' } }, true],
  ])('after a write, %s is written again: %s', async (_cas, suivante, ecrite) => {
    const stockage = new StockageMemoire();
    const fabrique = new IDBFactory();
    const dernier = new DernierSnapshot(stockage, fabrique);
    await dernier.garder(COMPTE.id, GARDE);
    const ecritures = vi.spyOn(IDBObjectStore.prototype, 'put');
    await dernier.garder(COMPTE.id, suivante);
    expect(ecritures.mock.calls.length > 0).toBe(ecrite);
    expect(await new DernierSnapshot(stockage, fabrique).lire(COMPTE.id)).toEqual(ecrite ? suivante : GARDE);
    expect(stockage.getItem(CLE_DERNIER_SNAPSHOT)).toBeNull();
  });

  describe.each([
    ['in the database (moved there from local storage)', () => new IDBFactory()],
    ['without a database (as before)', () => BASE_REFUSEE],
  ])('%s', (_lieu, fabrique) => {
    it.each([
      ['an entry kept by an earlier page (no run, no tombstones)', { revision: 3 }, { revision: 3 }],
      ['a run without a usable revision', { revision: 'x', instance: 'i-1' }, { revision: 0 }],
      ['an empty run', { revision: 3, instance: '' }, { revision: 3 }],
    ])('reads %s, naming no run', async (_cas, champs, attendu) => {
      const stockage = new StockageMemoire({
        [CLE_DERNIER_SNAPSHOT]: JSON.stringify({ [COMPTE.id]: { compte: COMPTE, structure: {}, tables: { commandes: [] }, ...champs } }),
      });
      expect(await new DernierSnapshot(stockage, fabrique()).lire(COMPTE.id)).toEqual({
        compte: COMPTE,
        structure: {},
        tables: { commandes: [] },
        ...attendu,
      });
    });
  });
});

/** A phone's copy carried forward by a main device's answers, each kept as the page keeps it. */
async function suivi(maitre: FauxMaitre, dernier: DernierSnapshot, jeton: string, copie: SnapshotGarde | null): Promise<SnapshotGarde> {
  const reponse = await maitre.snapshot(jeton, revisionTenue(copie));
  const suite = copieSuivante(copie, reponse, null);
  if (suite.type === 'inchange') return copie!;
  if (suite.type !== 'copie') throw new Error(`réponse inattendue : ${suite.type}`);
  await dernier.garder(COMPTE.id, suite.copie, suite.complet ? null : (suite.ecarts ?? null));
  return suite.copie;
}

/** Records in id order: the main device's order is not part of what an answer says. */
function parId(tables: Record<string, unknown>) {
  return Object.fromEntries(
    Object.entries(tables as Record<string, Array<{ id: string }>>).map(([nom, t]) => [
      nom,
      [...t].sort((x, y) => x.id.localeCompare(y.id)),
    ]),
  );
}

const enr = (id: string, extra: Record<string, unknown> = {}) => ({ id, version_enregistrement: 1, nom_client: `Client ${id}`, ...extra });

describe("kept in the page's database", () => {
  function atelier() {
    const maitre = new FauxMaitre();
    maitre.tables = { commandes: [enr('a'), enr('b'), enr('c')], depenses: [enr('x')] };
    const jeton = maitre.ouvrirSession(COMPTE);
    return { maitre, jeton, fabrique: new IDBFactory() };
  }

  it.each<[string, (m: FauxMaitre) => void]>([
    ['a record changed', (m) => void (m.tables.commandes[1] = enr('b', { nom_client: 'Okemba', version_enregistrement: 2 }))],
    ['a record added', (m) => m.tables.commandes.push(enr('d'))],
    ['a record removed', (m) => m.tables.commandes.splice(0, 1)],
    [
      'a record removed, then made again',
      (m) => {
        m.tables.commandes.splice(2, 1);
        m.pousser();
        m.tables.commandes.push(enr('c', { version_enregistrement: 4 }));
      },
    ],
    ['a table appearing', (m) => void (m.tables.stocks = [enr('s')])],
    [
      'the identity, the tombstones and the account',
      (m) => {
        m.structure = { nomOrganisme: 'Forge Mfilou' };
        m.tombstones.push({ table: 'commandes', id: 'z', deleted_at: '2026-02-01T00:00:00.000Z', deleted_by: 'patron' });
        m.comptes.get(COMPTE.id)!.role = 'lecteur';
      },
    ],
  ])("whole, then deltas (%s): the copy read back is the page's, and the main device's whole snapshot", async (_cas, changer) => {
    const { maitre, jeton, fabrique } = atelier();
    const dernier = new DernierSnapshot(null, fabrique);
    let copie = await suivi(maitre, dernier, jeton, null);
    maitre.tables.depenses.push(enr('y'));
    copie = await suivi(maitre, dernier, jeton, copie);
    changer(maitre);
    copie = await suivi(maitre, dernier, jeton, copie);

    const relue = await new DernierSnapshot(null, fabrique).lire(COMPTE.id);
    expect(relue).toEqual(copie);
    const { ok: _ok, tables, ...complet } = maitre.complet(COMPTE.id);
    expect({ ...relue, tables: parId(relue!.tables) }).toEqual({ ...complet, tables: parId(tables!) });
  });

  it('a delta writes only the records it brings; "nothing new" writes nothing', async () => {
    const { maitre, jeton, fabrique } = atelier();
    const dernier = new DernierSnapshot(null, fabrique);
    let copie = await suivi(maitre, dernier, jeton, null);
    const ecritures = vi.spyOn(IDBObjectStore.prototype, 'put');
    const retraits = vi.spyOn(IDBObjectStore.prototype, 'delete');
    copie = await suivi(maitre, dernier, jeton, copie);
    expect(ecritures).not.toHaveBeenCalled();
    maitre.tables.commandes[0] = enr('a', { version_enregistrement: 2 });
    maitre.tables.commandes.splice(1, 1);
    await suivi(maitre, dernier, jeton, copie);
    // The changed record and the account's entry; the one removal.
    expect(ecritures.mock.calls.map(([v]) => (v as { cle?: string; compte_id: string }).cle ?? 'copie')).toEqual(['a', 'copie']);
    expect(retraits).toHaveBeenCalledTimes(1);
  });

  it("a failure in the middle of a delta's write leaves the previous revision whole; local storage keeps the new one until the database takes one again", async () => {
    const { maitre, jeton, fabrique } = atelier();
    const stockage = new StockageMemoire();
    const dernier = new DernierSnapshot(stockage, fabrique);
    const avant = await suivi(maitre, dernier, jeton, null);
    maitre.tables.commandes.splice(0, 1);
    maitre.tables.commandes[0] = enr('b', { version_enregistrement: 2 });
    maitre.tables.commandes.push(enr('d'));
    const put = IDBObjectStore.prototype.put;
    let ecrits = 0;
    vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(function (
      this: IDBObjectStore,
      ...args: Parameters<IDBObjectStore['put']>
    ) {
      // The removal and the first record are written, then the disk is full.
      if (++ecrits === 2) throw new DOMException('plein', 'QuotaExceededError');
      return put.apply(this, args);
    });
    const apres = await suivi(maitre, dernier, jeton, avant);
    vi.restoreAllMocks();

    expect(await new DernierSnapshot(null, fabrique).lire(COMPTE.id)).toEqual(avant);
    expect(await dernier.lire(COMPTE.id)).toEqual(apres);
    // On the next page, too, the newer copy is the one found, and it moves into the database.
    expect(await new DernierSnapshot(stockage, fabrique).lire(COMPTE.id)).toEqual(apres);
    expect(stockage.getItem(CLE_DERNIER_SNAPSHOT)).toBeNull();

    // Within the same page: once the database takes a copy again, local storage lets its own go.
    maitre.tables.commandes.push(enr('e'));
    const suivante = await suivi(maitre, dernier, jeton, apres);
    expect(await new DernierSnapshot(null, fabrique).lire(COMPTE.id)).toEqual(suivante);
  });

  it('a delta that does not start from the revision the database holds is written whole', async () => {
    const { maitre, jeton, fabrique } = atelier();
    const dernier = new DernierSnapshot(null, fabrique);
    const copie = await suivi(maitre, dernier, jeton, null);
    // Another tab of the account kept a later revision meanwhile.
    maitre.tables.commandes.push(enr('d'));
    const autreOnglet = new DernierSnapshot(null, fabrique);
    await suivi(maitre, autreOnglet, jeton, copie);
    maitre.tables.commandes.splice(0, 1);
    maitre.pousser();
    const reponse = await maitre.snapshot(jeton, revisionTenue(copie));
    const suite = copieSuivante(copie, reponse, null);
    if (suite.type !== 'copie') throw new Error('delta attendu');
    await dernier.garder(COMPTE.id, suite.copie, suite.ecarts!);
    expect(await autreOnglet.lire(COMPTE.id)).toEqual(suite.copie);
  });

  it.each([
    ['moved into the database, then local storage lets it go', false],
    ['kept in local storage when the database refuses it', true],
  ])('a copy kept by an earlier page in local storage is %s', async (_cas, refus) => {
    const stockage = new StockageMemoire({
      [CLE_DERNIER_SNAPSHOT]: JSON.stringify({
        [COMPTE.id]: GARDE,
        [BELLA.id]: { ...GARDE, compte: BELLA, tables: { depenses: [{ id: 'x' }] } },
      }),
      [CLE_FILE_HORS_LIGNE]: '[{"op_uuid":"u-1"}]',
    });
    const fabrique = new IDBFactory();
    if (refus)
      vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(() => {
        throw new DOMException('plein', 'QuotaExceededError');
      });
    const dernier = new DernierSnapshot(stockage, fabrique);
    expect(await dernier.lire(COMPTE.id)).toEqual(GARDE);
    expect(await dernier.lire(BELLA.id)).toMatchObject({ compte: BELLA, tables: { depenses: [{ id: 'x' }] } });
    expect(stockage.getItem(CLE_DERNIER_SNAPSHOT) !== null).toBe(refus);
    expect(await new DernierSnapshot(null, fabrique).lire(COMPTE.id)).toEqual(refus ? null : GARDE);
    // The offline queue stays where it is.
    expect(stockage.getItem(CLE_FILE_HORS_LIGNE)).toBe('[{"op_uuid":"u-1"}]');
  });

  it("keeps accounts apart: one account's copy, delta or removal touches no other", async () => {
    const fabrique = new IDBFactory();
    const dernier = new DernierSnapshot(null, fabrique);
    const deBella: SnapshotGarde = { ...GARDE, compte: BELLA, tables: { commandes: [{ id: 'a', nom_client: 'Bella' }] } };
    await dernier.garder(COMPTE.id, GARDE);
    await dernier.garder(BELLA.id, deBella);
    const ecarts = { depuis: 5, retires: new Map([['commandes', new Set(['a'])]]), changes: new Map([['commandes', [{ id: 'b' }]]]) };
    await dernier.garder(COMPTE.id, { ...GARDE, tables: { commandes: [{ id: 'b' }] }, revision: 6 }, ecarts);
    const relu = new DernierSnapshot(null, fabrique);
    expect(await relu.lire(BELLA.id)).toEqual(deBella);
    expect(await relu.lire(COMPTE.id)).toMatchObject({ tables: { commandes: [{ id: 'b' }] }, revision: 6 });
    await relu.oublier(COMPTE.id);
    expect(await relu.lire(COMPTE.id)).toBeNull();
    expect(await relu.lire(BELLA.id)).toEqual(deBella);
    expect(await relu.lire('')).toBeNull();
  });

  it("keeps a workshop's copy (5 tables of 5 000 records) and reads it back as it was", async () => {
    const fabrique = new IDBFactory();
    const tables: Record<string, unknown[]> = {};
    for (const nom of ['commandes', 'depenses', 'stocks', 'clients', 'paiements']) {
      tables[nom] = Array.from({ length: 5000 }, (_, i) =>
        enr(`${nom}-${4999 - i}`, { montant: i * 1000, observations: 'Portail coulissant 4 m, peinture antirouille' }),
      );
    }
    const grande: SnapshotGarde = { ...GARDE, tables };
    const stockage = new StockageMemoire();
    await new DernierSnapshot(stockage, fabrique).garder(COMPTE.id, grande);
    expect(await new DernierSnapshot(stockage, fabrique).lire(COMPTE.id)).toEqual(grande);
    expect(stockage.getItem(CLE_DERNIER_SNAPSHOT)).toBeNull();
  }, 60_000);
});

describe('without a database, local storage as before', () => {
  it('keeps and forgets a copy', async () => {
    const stockage = new StockageMemoire();
    const dernier = new DernierSnapshot(stockage, BASE_REFUSEE);
    await dernier.garder(COMPTE.id, GARDE);
    expect(await new DernierSnapshot(stockage, null).lire(COMPTE.id)).toEqual(GARDE);
    await dernier.oublier(COMPTE.id);
    expect(await dernier.lire(COMPTE.id)).toBeNull();
  });

  it('leaves a copy too large for local storage out, so that the offline queue keeps its room', async () => {
    const stockage = new StockageMemoire({ [CLE_FILE_HORS_LIGNE]: '[]' });
    const dernier = new DernierSnapshot(stockage, null);
    await dernier.garder(COMPTE.id, GARDE);
    const grande = {
      ...GARDE,
      revision: 6,
      tables: { commandes: [{ id: 'a', observations: 'x'.repeat(TAILLE_MAX_DERNIER_SNAPSHOT_LOCAL) }] },
    };
    await dernier.garder(COMPTE.id, grande);
    expect(stockage.getItem(CLE_DERNIER_SNAPSHOT)?.length ?? 0).toBeLessThan(TAILLE_MAX_DERNIER_SNAPSHOT_LOCAL);
    expect(stockage.getItem(CLE_FILE_HORS_LIGNE)).toBe('[]');
    // The older copy stays readable: it is whole, and names its own revision.
    expect(await dernier.lire(COMPTE.id)).toEqual(GARDE);
  });
});
