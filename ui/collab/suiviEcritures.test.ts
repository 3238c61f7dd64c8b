// The changes a push carries, as learnt from the store's write notices.
import { describe, expect, it } from 'vitest';
import { MODULES } from '../catalogue';
import type { ChangementTable, OperationEcriture } from '../store/avisEcritures';
import { SuiviEcritures, type Ecarts } from './suiviEcritures';

const [COMMANDES, CATALOGUE] = MODULES.map((m) => m.table);

const fiche = (id: string, nom = id, est_formation = false) => ({ id, nom_client: nom, est_formation });
const mise = (valeur: Record<string, unknown>): OperationEcriture => ({ type: 'mise', valeur });
const suppression = (cle: IDBValidKey): OperationEcriture => ({ type: 'suppression', cle });

/** The changes as plain data: table → id → record name, or null for a removal. */
function lisibles(ecarts: Ecarts): Record<string, Record<string, string | null>> {
  return Object.fromEntries(
    [...ecarts].map(([table, parId]) => [
      table,
      Object.fromEntries([...parId].map(([id, e]) => [id, e === null ? null : String(e.nom_client)])),
    ]),
  );
}

describe('changes learnt from write notices', () => {
  const cas: { nom: string; avis: ChangementTable[][]; ecarts: Record<string, Record<string, string | null>>; relire: boolean }[] = [
    {
      nom: 'a record written twice travels once, as last written',
      avis: [[{ table: COMMANDES, operations: [mise(fiche('a', 'v1'))] }], [{ table: COMMANDES, operations: [mise(fiche('a', 'v2'))] }]],
      ecarts: { [COMMANDES]: { a: 'v2' } },
      relire: false,
    },
    {
      nom: 'a removal, and a record written then removed, travel as removals',
      avis: [[{ table: COMMANDES, operations: [mise(fiche('b')), suppression('b'), suppression('c')] }]],
      ecarts: { [COMMANDES]: { b: null, c: null } },
      relire: false,
    },
    {
      nom: 'a record removed then written again travels as written',
      avis: [
        [
          { table: COMMANDES, operations: [suppression('d')] },
          { table: CATALOGUE, operations: [mise(fiche('d'))] },
        ],
        [{ table: COMMANDES, operations: [mise(fiche('d', 'revenue'))] }],
      ],
      ecarts: { [COMMANDES]: { d: 'revenue' }, [CATALOGUE]: { d: 'd' } },
      relire: false,
    },
    {
      nom: 'a record that became training travels as a removal',
      avis: [[{ table: COMMANDES, operations: [mise(fiche('e')), mise(fiche('e', 'e', true))] }]],
      ecarts: { [COMMANDES]: { e: null } },
      relire: false,
    },
    {
      nom: 'an emptied table asks for a full reading',
      avis: [[{ table: COMMANDES, operations: [{ type: 'vidage' }, mise(fiche('f'))] }]],
      ecarts: { [COMMANDES]: { f: 'f' } },
      relire: true,
    },
    {
      nom: 'a notice without operations (another window wrote) asks for a full reading',
      avis: [[{ table: CATALOGUE, operations: null }]],
      ecarts: {},
      relire: true,
    },
    {
      nom: 'a removal by a key that is no record id asks for a full reading',
      avis: [[{ table: COMMANDES, operations: [suppression(['composee', 1])] }]],
      ecarts: {},
      relire: true,
    },
  ];

  it.each(cas)('$nom', ({ avis, ecarts, relire }) => {
    const suivi = new SuiviEcritures();
    for (const a of avis) suivi.recevoir(a);
    expect(suivi.relectureRequise).toBe(relire);
    expect(suivi.vide).toBe(false);
    expect(lisibles(suivi.prendre())).toEqual(ecarts);
    // Taken: gathered anew from here on.
    expect(lisibles(suivi.prendre())).toEqual({});
  });

  it('changes given back after a failed push travel again, unless a newer write of the record was heard', () => {
    const suivi = new SuiviEcritures();
    suivi.recevoir([{ table: COMMANDES, operations: [mise(fiche('a', 'v1')), mise(fiche('b', 'v1')), suppression('c')] }]);
    const envoyes = suivi.prendre();
    expect(suivi.vide).toBe(true);
    // Heard while the push was in flight.
    suivi.recevoir([
      { table: COMMANDES, operations: [mise(fiche('a', 'v2'))] },
      { table: CATALOGUE, operations: [suppression('z')] },
    ]);
    suivi.rendre(envoyes);
    expect(lisibles(suivi.prendre())).toEqual({ [COMMANDES]: { a: 'v2', b: 'v1', c: null }, [CATALOGUE]: { z: null } });
  });

  it('forgets everything, the full-reading request included, before a full snapshot', () => {
    const suivi = new SuiviEcritures();
    suivi.recevoir([
      { table: COMMANDES, operations: null },
      { table: CATALOGUE, operations: [mise(fiche('a'))] },
    ]);
    suivi.vider();
    expect(suivi.vide).toBe(true);
    expect(suivi.relectureRequise).toBe(false);
    expect(lisibles(suivi.prendre())).toEqual({});
  });
});
