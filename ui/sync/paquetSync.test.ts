// Sync packages: the merge by version, the tombstones, the all-or-nothing import and the
// settling of a conflict on the main device.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { beforeEach, describe, expect, it } from 'vitest';
import { MODULES } from '../catalogue';
import {
  CLE_TOMBSTONES,
  MAX_TOMBSTONES,
  STORE_META,
  ecrireDirect,
  lireEnregistrement,
  lireEnregistrements,
  lireJournal,
  lireTombstones,
  ouvrirBase,
  supprimerGroupe,
  type Base,
  type Enregistrement,
  type Tombstone,
} from '../store';
import { appareilEmetteur, CLE_APPAREIL } from './appareil';
import { ajouterConflits, lireConflits, viderConflits, type ElementConflit } from './conflits';
import { detecterConflits } from './detectionConflits';
import { construirePaquet, importerPaquet, messageImport, nomFichierPaquet, serialiserPaquet, type PaquetSync } from './paquetSync';
import { messageResolution, resoudreConflit } from './resolution';

const [COMMANDES, CATALOGUE, STOCKS] = MODULES.map((m) => m.table);
const base_vide = () => ouvrirBase({ fabrique: new IDBFactory() });

function fiche(id: string, version: number | undefined, champs: Record<string, unknown> = {}): Enregistrement {
  const e: Record<string, unknown> = {
    id,
    op_uuid: `op-${id}-${version}`,
    version_enregistrement: version,
    cree_le: '2026-01-02T03:04:05.006Z',
    modifie_le: '2026-01-02T03:04:05.006Z',
    est_exemple: false,
    est_formation: false,
    nom_client: 'Client ' + id,
    ...champs,
  };
  if (version === undefined) delete e.version_enregistrement;
  return e as Enregistrement;
}

function tombstone(table: string, id: string, deleted_at = '2026-02-01T00:00:00.000Z'): Tombstone {
  return { table, id, deleted_at, deleted_by: 'autre' };
}

function paquet(tables: Record<string, Enregistrement[]>, tombstones: unknown[] = []): string {
  const p: PaquetSync = {
    version_format: 1,
    appareil_emetteur: 'zqv-0badcafe',
    genere_le: '2026-03-01T00:00:00.000Z',
    tables,
    tombstones: tombstones as Tombstone[],
  };
  return serialiserPaquet(p);
}

describe('detecterConflits', () => {
  const local = fiche('a', 3, { nom_client: 'Mme Mavoungou' });
  it.each([
    ['absent locally → added', [], fiche('a', 1), 'ajoutes'],
    ['higher version → replaced', [local], fiche('a', 4, { nom_client: 'autre' }), 'remplaces'],
    [
      'same version, same content but modifie_le and op_uuid → nothing',
      [local],
      { ...local, modifie_le: '2030-01-01T00:00:00.000Z', op_uuid: 'x' },
      null,
    ],
    ['same version, different content → conflict', [local], fiche('a', 3, { nom_client: 'M. Itoua' }), 'conflits'],
    ['lower version → ignored whatever its content', [local], fiche('a', 2, { nom_client: 'M. Itoua' }), null],
    ['version as a numeric text compares as a number', [local], fiche('a', '10' as unknown as number), 'remplaces'],
    ['both without version, different content → conflict', [fiche('a', undefined)], fiche('a', undefined, { nom_client: 'x' }), 'conflits'],
    ['both without version, same content → nothing', [fiche('a', undefined)], fiche('a', undefined), null],
    ['package record without version against a numbered one → nothing', [local], fiche('a', undefined, { nom_client: 'x' }), null],
    ['numbered package record against a local one without → nothing', [fiche('a', undefined)], fiche('a', 7), null],
  ] as const)('%s', (_, locaux, distant, attendu) => {
    const r = detecterConflits(locaux as readonly Enregistrement[], [distant as Enregistrement], COMMANDES);
    const rempli = (['ajoutes', 'remplaces', 'conflits'] as const).filter((k) => r[k].length > 0);
    expect(rempli).toEqual(attendu ? [attendu] : []);
    if (attendu === 'conflits') {
      expect(r.conflits[0]).toEqual({ table: COMMANDES, id: 'a', local: locaux[0], distant, source: 'paquet' });
    }
  });
});

describe('importerPaquet', () => {
  let base: Base;
  beforeEach(async () => {
    base = await base_vide();
    viderConflits();
  });

  it('merges every table in one pass and reports the counts; conflicts are returned, not written', async () => {
    await ecrireDirect(base, COMMANDES, [fiche('c1', 2), fiche('c2', 4, { nom_client: 'local' }), fiche('c3', 5)]);
    const texte = paquet({
      [COMMANDES]: [fiche('c1', 3), fiche('c2', 4, { nom_client: 'distant' }), fiche('c3', 1), fiche('c4', 1)],
      [STOCKS]: [fiche('s1', 1)],
    });
    const r = await importerPaquet(base, texte, 'patron');
    expect([r.ajoutes, r.remplaces, r.supprimes, r.conflits.length]).toEqual([2, 1, 0, 1]);
    expect(messageImport(r)).toBe('Synchronisation : 2 ajouté(s), 1 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.');
    // written as they are: no new version, no journal entry
    expect(await lireEnregistrement(base, COMMANDES, 'c1')).toEqual(fiche('c1', 3));
    expect((await lireEnregistrement(base, COMMANDES, 'c2'))?.nom_client).toBe('local');
    expect((await lireEnregistrement(base, COMMANDES, 'c3'))?.version_enregistrement).toBe(5);
    expect(await lireEnregistrement(base, STOCKS, 's1')).toEqual(fiche('s1', 1));
    expect(await lireJournal(base)).toEqual([]);
  });

  it('applies tombstones before the tables, merges them in order and audits the deletions', async () => {
    await ecrireDirect(base, COMMANDES, [fiche('c1', 1), fiche('c2', 1, { modifie_le: '2099-01-01T00:00:00.000Z' }), fiche('c5', 1)]);
    await supprimerGroupe(base, COMMANDES, ['c5', 'x1'], 'patron');
    const locales = await lireTombstones(base);
    const texte = paquet(
      // c5, deleted here, is still in the package: it comes back, its local tombstone stays
      { [COMMANDES]: [fiche('c5', 1), fiche('c1', 1)] },
      [
        tombstone(COMMANDES, 'c1'),
        tombstone(COMMANDES, 'c2', '2000-01-01T00:00:00.000Z'), // older than the local change: deleted all the same
        tombstone(COMMANDES, 'x1', '2026-05-05T00:00:00.000Z'),
        tombstone('comptes', 'u1'), // not a module table: kept, deletes nothing
        tombstone(COMMANDES, ''),
      ],
    );
    const r = await importerPaquet(base, texte, 'patron');
    expect([r.ajoutes, r.remplaces, r.supprimes, r.conflits.length]).toEqual([2, 0, 2, 0]);
    // c1 was deleted by the tombstone first, then added back by the table
    expect((await lireEnregistrements(base, COMMANDES)).map((e) => e.id).sort()).toEqual(['c1', 'c5']);
    const liste = await lireTombstones(base);
    expect(liste.map((t) => `${t.table}|${t.id}`)).toEqual([
      `${COMMANDES}|c5`,
      `${COMMANDES}|x1`,
      `${COMMANDES}|c1`,
      `${COMMANDES}|c2`,
      'comptes|u1',
      `${COMMANDES}|`,
    ]);
    // a package entry replaces the local one of the same key in its place
    expect(liste[1]).toEqual(tombstone(COMMANDES, 'x1', '2026-05-05T00:00:00.000Z'));
    expect(liste[0]).toEqual(locales[0]);
    const journal = await lireJournal(base);
    expect(journal.map((e) => [e.action, e.cible, e.details]).at(-1)).toEqual(['SYNC_TOMBSTONES', 'sync_locale', 'nb=2']);
  });

  it('keeps only the last 2000 tombstones after the merge', async () => {
    const locales = Array.from({ length: 1500 }, (_, i) => tombstone(CATALOGUE, `l${i}`));
    await base.put(STORE_META, { cle: CLE_TOMBSTONES, valeur: locales });
    const distantes = Array.from({ length: 1000 }, (_, i) => tombstone(CATALOGUE, `d${i}`));
    await importerPaquet(base, paquet({}, distantes), 'patron');
    const liste = await lireTombstones(base);
    expect(liste).toHaveLength(MAX_TOMBSTONES);
    expect([liste[0].id, liste.at(-1)!.id]).toEqual(['l500', 'd999']);
  });

  it('re-importing its own fresh package gives all zeros; training records are not exported', async () => {
    await ecrireDirect(base, COMMANDES, [fiche('c1', 3), fiche('f1', 1, { est_formation: true })]);
    await ecrireDirect(base, CATALOGUE, [fiche('k1', 1, { est_exemple: true })]);
    await supprimerGroupe(base, STOCKS, ['s-gone'], 'patron');
    const p = await construirePaquet(base, 'zqv-12345678', new Date(1764590400000));
    expect(Object.keys(p)).toEqual(['version_format', 'appareil_emetteur', 'genere_le', 'tables', 'tombstones', 'bases']);
    expect(Object.keys(p.tables)).toEqual(MODULES.map((m) => m.table));
    expect(p.tables[COMMANDES].map((e) => e.id)).toEqual(['c1']);
    expect(p.tables[CATALOGUE].map((e) => e.id)).toEqual(['k1']);
    expect(p.tombstones.map((t) => t.id)).toEqual(['s-gone']);
    expect(nomFichierPaquet(1764590400000)).toBe('sync-zqv-1764590400000.json');
    const r = await importerPaquet(base, serialiserPaquet(p), 'patron');
    expect(messageImport(r)).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
  });

  it('accepts a package without tables or tombstones', async () => {
    const r = await importerPaquet(base, JSON.stringify({ version_format: 1 }), 'patron');
    expect([r.ajoutes, r.remplaces, r.supprimes, r.conflits.length]).toEqual([0, 0, 0, 0]);
  });

  it.each([
    ['a file that is not JSON', () => '{"tables": '],
    ['a JSON value that is not an object', () => '[1, 2]'],
    [
      'a later table holding a record without id',
      () =>
        paquet({ [COMMANDES]: [fiche('n1', 1)], [STOCKS]: [fiche('s2', 1), { nom: 'sans id' } as unknown as Enregistrement] }, [
          tombstone(CATALOGUE, 'k1'),
        ]),
    ],
  ])('refuses %s and leaves every table, the tombstones and the journal as they were', async (_, texte) => {
    await ecrireDirect(base, CATALOGUE, [fiche('k1', 1)]);
    await supprimerGroupe(base, COMMANDES, ['old'], 'patron');
    const avant = {
      tables: await Promise.all(MODULES.map((m) => lireEnregistrements(base, m.table))),
      t: await lireTombstones(base),
      j: await lireJournal(base),
    };
    await expect(importerPaquet(base, texte(), 'patron')).rejects.toThrow();
    const apres = {
      tables: await Promise.all(MODULES.map((m) => lireEnregistrements(base, m.table))),
      t: await lireTombstones(base),
      j: await lireJournal(base),
    };
    expect(apres).toEqual(avant);
  });

  it('undoes the tombstones already applied when a store write fails mid-way', async () => {
    await ecrireDirect(base, CATALOGUE, [fiche('k1', 1)]);
    // a record IndexedDB cannot store (a function is not cloneable) fails inside the transaction
    const texte = paquet({ [COMMANDES]: [fiche('c1', 1)] }, [tombstone(CATALOGUE, 'k1')]);
    const bancal = new Proxy(base, {
      get(cible, prop) {
        const v = Reflect.get(cible, prop, cible);
        if (prop !== 'transaction') return typeof v === 'function' ? v.bind(cible) : v;
        return (...args: unknown[]) => {
          const tx = (v as (...a: unknown[]) => { objectStore(n: string): { put(e: unknown): Promise<unknown> } }).apply(cible, args);
          const objectStore = tx.objectStore.bind(tx);
          return new Proxy(tx, {
            get(t, p) {
              if (p !== 'objectStore') {
                const w = Reflect.get(t, p, t);
                return typeof w === 'function' ? w.bind(t) : w;
              }
              return (nom: string) => {
                const store = objectStore(nom);
                if (nom !== COMMANDES) return store;
                return new Proxy(store, {
                  get(s, q) {
                    if (q === 'put') return (e: Record<string, unknown>) => s.put({ ...e, rappel: () => 1 });
                    const w = Reflect.get(s, q, s);
                    return typeof w === 'function' ? w.bind(s) : w;
                  },
                });
              };
            },
          });
        };
      },
    }) as Base;
    await expect(importerPaquet(bancal, texte, 'patron')).rejects.toThrow(/clone/i);
    expect(await lireEnregistrement(base, CATALOGUE, 'k1')).toBeDefined();
    expect(await lireEnregistrements(base, COMMANDES)).toEqual([]);
    expect(await lireTombstones(base)).toEqual([]);
    expect(await lireJournal(base)).toEqual([]);
  });
});

describe('settling a conflict on the main device', () => {
  it('stores the chosen side as version 5 after a 4/4 conflict, which the other side then takes as a replacement', async () => {
    const ici = await base_vide();
    const la_bas = await base_vide();
    const local = fiche('c1', 4, { nom_client: 'ici' });
    const distant = fiche('c1', 4, { nom_client: 'là-bas' });
    await ecrireDirect(ici, COMMANDES, [local]);
    await ecrireDirect(la_bas, COMMANDES, [distant]);

    const r = await importerPaquet(ici, serialiserPaquet(await construirePaquet(la_bas, 'zqv-aaaaaaaa')), 'patron');
    expect(r.conflits).toHaveLength(1);
    const stocke = (await resoudreConflit(ici, r.conflits[0], 'distant', 'patron'))!;
    expect(stocke).toMatchObject({ id: 'c1', nom_client: 'là-bas', version_enregistrement: 5 });
    expect(stocke.op_uuid).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(stocke.op_uuid).not.toBe(distant.op_uuid);
    expect(stocke.modifie_le).not.toBe(distant.modifie_le);
    expect(await lireEnregistrement(ici, COMMANDES, 'c1')).toEqual(stocke);
    expect((await lireJournal(ici)).map((e) => [e.utilisateur, e.action, e.cible, e.details])).toEqual([
      ['patron', 'CONFLIT_RESOLU_DISTANT', `${COMMANDES}:c1`, 'version=5;origines=cet appareil v4 + Appareil zqv-aaaaaaaa v4'],
    ]);
    expect(messageResolution('FER-ZQV-001', 'distant')).toBe('Conflit résolu sur FER-ZQV-001 (version distante appliquée).');
    expect(messageResolution('FER-ZQV-001', 'local')).toBe('Conflit résolu sur FER-ZQV-001 (version locale conservée).');

    const retour = await importerPaquet(la_bas, serialiserPaquet(await construirePaquet(ici, 'zqv-bbbbbbbb')), 'autre');
    expect([retour.remplaces, retour.conflits.length]).toEqual([1, 0]);
    expect(await lireEnregistrement(la_bas, COMMANDES, 'c1')).toEqual(stocke);
  });

  it('keeps the local side with a version above the higher one; a missing version counts as 1', async () => {
    const base = await base_vide();
    const element: ElementConflit = {
      table: CATALOGUE,
      id: 'k1',
      local: fiche('k1', undefined, { prix: 1 }),
      distant: fiche('k1', 7, { prix: 2 }),
      source: 'paquet',
    };
    const stocke = await resoudreConflit(base, element, 'local', 'patron');
    expect(stocke).toMatchObject({ prix: 1, version_enregistrement: 8 });
    expect((await lireJournal(base)).map((e) => e.action)).toEqual(['CONFLIT_RESOLU_LOCAL']);
  });

  it('refuses an item naming a table that is not a module table', async () => {
    const base = await base_vide();
    const element: ElementConflit = { table: 'comptes', id: 'u1', local: fiche('u1', 1), distant: fiche('u1', 1), source: 'wifi' };
    await expect(resoudreConflit(base, element, 'distant', 'patron')).rejects.toThrow();
    expect(await base.get('comptes', 'u1')).toBeUndefined();
  });
});

describe('appareil_emetteur', () => {
  it('is drawn once, kept, and drawn anew where storage is refused', () => {
    const valeurs = new Map<string, string>();
    const stockage = {
      getItem: (k: string) => valeurs.get(k) ?? null,
      setItem: (k: string, v: string) => void valeurs.set(k, v),
      removeItem: (k: string) => void valeurs.delete(k),
    };
    const premier = appareilEmetteur(stockage);
    expect(premier).toMatch(/^zqv-[0-9a-f]{8}$/);
    expect(appareilEmetteur(stockage)).toBe(premier);
    expect(valeurs.get(CLE_APPAREIL)).toBe(premier);
    valeurs.set(CLE_APPAREIL, 'abîmé');
    expect(appareilEmetteur(stockage)).toMatch(/^zqv-[0-9a-f]{8}$/);
    expect(appareilEmetteur(null)).toMatch(/^zqv-[0-9a-f]{8}$/);
  });
});

describe('conflict queue', () => {
  it('keeps arrival order, queues the same conflicts twice and empties at once', () => {
    viderConflits();
    const a: ElementConflit = { table: COMMANDES, id: 'a', local: fiche('a', 1), distant: fiche('a', 1, { x: 1 }), source: 'paquet' };
    const b: ElementConflit = { ...a, id: 'b', source: 'wifi' };
    ajouterConflits([a, b]);
    ajouterConflits([a]);
    expect(lireConflits().map((e) => e.id)).toEqual(['a', 'b', 'a']);
    viderConflits();
    expect(lireConflits()).toEqual([]);
  });
});
