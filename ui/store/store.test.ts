// The store scenarios against fake-indexeddb, each on a database factory of its own.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { describe, it } from 'vitest';
import { ouvrirBase } from './schema';
import { SCENARIOS } from './scenarios';

describe('magasin et journal (fake-indexeddb)', () => {
  for (const scenario of SCENARIOS) {
    it(scenario.nom, () => scenario.executer({ ouvrir: () => ouvrirBase({ fabrique: new IDBFactory() }) }));
  }
});
