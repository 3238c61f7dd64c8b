// Counting the records outside training mode, against fake-indexeddb.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { compterFichesFormation, compterHorsFormation } from './comptage';
import { ecrireDirect, enregistrer, lireEnregistrements, type Enregistrement } from './enregistrements';
import { genererExemples } from './exemples';
import { ouvrirBase } from './schema';
import { TABLES_MODULES } from './tables';

const [COMMANDES, CATALOGUE] = TABLES_MODULES;

function fiche(id: string, estFormation: unknown): Enregistrement {
  return {
    id,
    op_uuid: `op-${id}`,
    version_enregistrement: 1,
    cree_le: '2026-01-01T00:00:00.000Z',
    modifie_le: '2026-01-01T00:00:00.000Z',
    est_exemple: false,
    est_formation: estFormation,
  } as Enregistrement;
}

describe('records counted outside training mode', () => {
  it('gives 0 for every module store of an empty database', async () => {
    const base = await ouvrirBase({ fabrique: new IDBFactory() });
    expect(await compterHorsFormation(base)).toEqual(Object.fromEntries(TABLES_MODULES.map((t) => [t, 0])));
  });

  it('counts examples and real records, leaves out training records only, store by store', async () => {
    const base = await ouvrirBase({ fabrique: new IDBFactory() });
    await genererExemples(base, 'alice');
    await enregistrer(base, COMMANDES, { nom_client: 'Réel' }, 'alice');
    await enregistrer(base, COMMANDES, { nom_client: 'Exercice 1' }, 'alice', true);
    await enregistrer(base, COMMANDES, { nom_client: 'Exercice 2' }, 'alice', true);
    // An example edited in training mode becomes a training record.
    await enregistrer(base, CATALOGUE, { id: 'ex-module2-1', designation: 'Exercice' }, 'alice', true);

    const comptes = await compterHorsFormation(base);
    expect(comptes[COMMANDES]).toBe(4);
    expect(comptes[CATALOGUE]).toBe(2);
    // The same figures as reading every record and filtering.
    for (const table of TABLES_MODULES) {
      const tous = await lireEnregistrements(base, table);
      expect(comptes[table]).toBe(tous.filter((e) => e.est_formation !== true).length);
    }
    // The training screen's counts are the other side of the same split.
    const formation = await compterFichesFormation(base);
    expect([formation[COMMANDES], formation[CATALOGUE]]).toEqual([2, 1]);
    for (const table of TABLES_MODULES.slice(2)) expect(formation[table]).toBe(0);
  });

  it('leaves out only a flag that is exactly true (imported records may carry anything)', async () => {
    const base = await ouvrirBase({ fabrique: new IDBFactory() });
    await ecrireDirect(base, COMMANDES, [
      fiche('a', true),
      fiche('b', false),
      fiche('c', 'true'),
      fiche('d', 1),
      fiche('e', null),
      fiche('f', undefined),
    ]);
    expect((await compterHorsFormation(base))[COMMANDES]).toBe(5);
    expect((await compterFichesFormation(base))[COMMANDES]).toBe(1);
  });
});
