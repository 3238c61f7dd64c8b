// Batched puts: all of a batch or none of it, whether IndexedDB refuses a value at once or fails a
// request later; the module-table restore built on them keeps the local data whole on failure.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { openDB } from 'idb';
import { afterEach, describe, expect, it } from 'vitest';
import { MODULES } from '../catalogue';
import { dansTransaction, STORE_PARAMETRES, type Base } from './base';
import { ecouterEcritures, type ChangementTable } from './avisEcritures';
import { ecrireDirect, lireEnregistrements, type Enregistrement } from './enregistrements';
import { lireJournal } from './journal';
import { mettreEnLot } from './miseEnLot';
import { CLE_STRUCTURE, restaurerTablesModules } from './restauration';
import { ouvrirBase } from './schema';

const [COMMANDES, CATALOGUE, STOCKS] = MODULES.map((m) => m.table);

function fiche(id: string, champs: Record<string, unknown> = {}): Enregistrement {
  return {
    id,
    op_uuid: `op-${id}`,
    version_enregistrement: 1,
    cree_le: '2026-01-01T00:00:00.000Z',
    modifie_le: '2026-01-01T00:00:00.000Z',
    est_exemple: false,
    est_formation: false,
    ...champs,
  };
}

let ouvertes: { close(): void }[] = [];
afterEach(() => {
  for (const b of ouvertes) b.close();
  ouvertes = [];
});

async function baseRemplie(): Promise<{ base: Base; annonces: ChangementTable[][] }> {
  const base = await ouvrirBase({ fabrique: new IDBFactory(), nom: `lot-${Math.random()}` });
  ouvertes.push(base);
  await ecrireDirect(base, COMMANDES, [fiche('c1', { nom_client: 'Mabiala' }), fiche('c2')]);
  await ecrireDirect(base, CATALOGUE, [fiche('k1')]);
  await ecrireDirect(base, STOCKS, [fiche('s1')]);
  await base.put(STORE_PARAMETRES, { cle: CLE_STRUCTURE, valeur: { nomOrganisme: 'Atelier local' } });
  const annonces: ChangementTable[][] = [];
  ecouterEcritures(base, (c) => annonces.push([...c]));
  return { base, annonces };
}

async function etat(base: Base) {
  const tables: Record<string, unknown> = {};
  for (const m of MODULES) tables[m.table] = await lireEnregistrements(base, m.table);
  return { tables, structure: await base.get(STORE_PARAMETRES, CLE_STRUCTURE), journal: await lireJournal(base) };
}

describe('puts in one batch', () => {
  it('writes every value in order, the last one given winning, and announces each once committed', async () => {
    const { base, annonces } = await baseRemplie();
    const lot = [fiche('c3'), fiche('c1', { nom_client: 'première' }), fiche('c1', { nom_client: 'seconde' })];
    await dansTransaction(base, [COMMANDES], async (tx) => mettreEnLot(tx.objectStore(COMMANDES), lot));
    expect(await lireEnregistrements(base, COMMANDES)).toEqual([fiche('c1', { nom_client: 'seconde' }), fiche('c2'), fiche('c3')]);
    expect(annonces).toEqual([[{ table: COMMANDES, operations: lot.map((valeur) => ({ type: 'mise', valeur })) }]]);
  });

  it('a value refused at once or a request failing later leaves none of the batch and rejects', async () => {
    // a unique index makes the third put fail once IndexedDB runs it, after two have succeeded
    const db = await openDB(`unique-${Math.random()}`, 1, {
      upgrade: (d) => d.createObjectStore('s', { keyPath: 'id' }).createIndex('code', 'code', { unique: true }),
    });
    ouvertes.push(db);
    await db.put('s', { id: 'a', code: 1 });
    const cas: [string, Record<string, unknown>[], string][] = [
      [
        'un doublon d’index unique',
        [
          { id: 'b', code: 2 },
          { id: 'c', code: 3 },
          { id: 'd', code: 1 },
        ],
        'ConstraintError',
      ],
      [
        'une valeur non clonable',
        [
          { id: 'b', code: 2 },
          { id: 'c', code: 3, f: () => 1 },
        ],
        'DataCloneError',
      ],
      ['une valeur sans clé', [{ id: 'b', code: 2 }, { code: 3 }], 'DataError'],
    ];
    for (const [nom, lot, erreur] of cas) {
      const tx = db.transaction('s', 'readwrite');
      await expect(mettreEnLot(tx.store, lot), nom).rejects.toMatchObject({ name: erreur });
      await expect(tx.done, nom).rejects.toBeDefined();
      expect(await db.getAll('s'), nom).toEqual([{ id: 'a', code: 1 }]);
    }
  });
});

describe('restore of the module tables', () => {
  it('a store failure in a later table leaves every table, the identity and the journal as they were, and announces nothing', async () => {
    const { base, annonces } = await baseRemplie();
    const avant = await etat(base);
    const contenu = {
      structure: { nomOrganisme: 'Autre atelier' },
      [COMMANDES]: [fiche('r1'), fiche('r2')],
      [CATALOGUE]: [fiche('k7'), fiche('k8', { image: () => 'pas une donnée' })],
    };
    await expect(restaurerTablesModules(base, contenu, 'patron')).rejects.toThrow(/Écriture annulée/);
    expect(await etat(base)).toEqual(avant);
    expect(annonces).toEqual([]);
  });

  it('a large content replaces the tables exactly, in key order, with one journal entry', async () => {
    const { base } = await baseRemplie();
    const grandes = Array.from({ length: 3000 }, (_, i) =>
      fiche(`g${String(2999 - i).padStart(4, '0')}`, { observations: `Fiche ${i} — « été »`, quantite: i, lignes: [{ n: i }] }),
    );
    const contenu = { [COMMANDES]: grandes, [CATALOGUE]: [] };
    expect(await restaurerTablesModules(base, contenu, 'patron')).toEqual({ tables: 2, lignes: 3000, structure: null });
    expect(await lireEnregistrements(base, COMMANDES)).toEqual([...grandes].sort((a, b) => (a.id < b.id ? -1 : 1)));
    expect(await lireEnregistrements(base, CATALOGUE)).toEqual([]);
    expect((await lireEnregistrements(base, STOCKS)).map((e) => e.id)).toEqual(['s1']);
    expect((await lireJournal(base)).map((e) => e.details)).toEqual(['tables=2;lignes=3000']);
  }, 60_000);
});
