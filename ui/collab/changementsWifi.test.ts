// The push of changes as the server reads it, with pulled changes not stored yet laid over.
import { describe, expect, it } from 'vitest';
import { MODULES } from '../catalogue';
import type { Enregistrement } from '../store/enregistrements';
import { assemblerChangements } from './changementsWifi';
import type { MutationWifi } from './hoteWifi';
import type { Ecarts } from './suiviEcritures';

const [COMMANDES, CATALOGUE] = MODULES.map((m) => m.table);
const fiche = (id: string, nom: string) => ({ id, nom_client: nom }) as unknown as Enregistrement;
const ecarts = (entrees: [string, string, Enregistrement | null][]): Ecarts => {
  const m: Ecarts = new Map();
  for (const [table, id, e] of entrees) {
    if (!m.has(table)) m.set(table, new Map());
    m.get(table)!.set(id, e);
  }
  return m;
};

describe('the push of changes', () => {
  const cas: {
    nom: string;
    ecarts: Ecarts;
    enAttente?: MutationWifi[];
    tables: Record<string, string[]>;
    suppressions: string[];
  }[] = [
    {
      nom: 'records written go under their table, removals in one list',
      ecarts: ecarts([
        [COMMANDES, 'a', fiche('a', 'A')],
        [COMMANDES, 'b', null],
        [CATALOGUE, 'm', fiche('m', 'M')],
      ]),
      tables: { [COMMANDES]: ['a:A'], [CATALOGUE]: ['m:M'] },
      suppressions: [`${COMMANDES}|b`],
    },
    {
      nom: 'a pulled change not stored yet wins over the stored record, as in the full snapshot',
      ecarts: ecarts([
        [COMMANDES, 'a', fiche('a', 'local')],
        [COMMANDES, 'b', fiche('b', 'local')],
      ]),
      enAttente: [
        { op_uuid: 'o1', type: 'upsert', table: COMMANDES, record: { id: 'a', nom_client: 'téléphone' } },
        { op_uuid: 'o2', type: 'delete', table: COMMANDES, id: 'b' },
        { op_uuid: 'o3', type: 'upsert', table: CATALOGUE, record: { id: 'b', nom_client: 'autre table' } },
      ],
      tables: { [COMMANDES]: ['a:téléphone'] },
      suppressions: [`${COMMANDES}|b`],
    },
    {
      nom: 'pulled changes of records that did not change locally do not travel (the server holds them)',
      ecarts: ecarts([[COMMANDES, 'a', null]]),
      enAttente: [{ op_uuid: 'o1', type: 'upsert', table: COMMANDES, record: { id: 'z', nom_client: 'téléphone' } }],
      tables: {},
      suppressions: [`${COMMANDES}|a`],
    },
  ];

  it.each(cas)('$nom', ({ ecarts, enAttente, tables, suppressions }) => {
    const c = assemblerChangements('0123456789abcdef', ecarts, {}, enAttente);
    expect(c.instance).toBe('0123456789abcdef');
    expect(Object.fromEntries(Object.entries(c.tables).map(([t, l]) => [t, l.map((e) => `${e.id}:${e.nom_client}`)]))).toEqual(tables);
    expect(c.suppressions.map((s) => `${s.table}|${s.id}`)).toEqual(suppressions);
  });

  it('carries the parts given, and nothing else', () => {
    expect(assemblerChangements('i', new Map(), {})).toEqual({ instance: 'i', tables: {}, suppressions: [] });
    expect(assemblerChangements('i', new Map(), { comptes: [], tombstones: [] })).toEqual({
      instance: 'i',
      tables: {},
      suppressions: [],
      comptes: [],
      tombstones: [],
    });
  });
});
