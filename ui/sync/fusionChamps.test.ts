// The field-by-field merge of one record against its common base, as a table of fields.
import { describe, expect, it } from 'vitest';
import { MODULES } from '../catalogue';
import type { Enregistrement } from '../store';
import { analyserFusion, fusionner, origineFusion } from './fusionChamps';

const COMMANDES = MODULES[0].table;
const enveloppe = {
  id: 'c',
  op_uuid: 'op',
  version_enregistrement: 1,
  cree_le: 'x',
  modifie_le: 'x',
  est_exemple: false,
  est_formation: false,
};
const fiche = (champs: Record<string, unknown>) => ({ ...enveloppe, ...champs }) as Enregistrement;

describe('analyserFusion', () => {
  it.each<[string, Record<string, unknown> | null, Record<string, unknown>, Record<string, unknown>, string[], [string, string][]]>([
    ['changed here only: taken from here', { nom_client: 'B' }, { nom_client: 'L' }, { nom_client: 'B' }, [], [['nom_client', 'local']]],
    [
      'changed over there only: taken from there',
      { nom_client: 'B' },
      { nom_client: 'B' },
      { nom_client: 'D' },
      [],
      [['nom_client', 'distant']],
    ],
    ['changed on both sides to the same value: nothing', { nom_client: 'B' }, { nom_client: 'X' }, { nom_client: 'X' }, [], []],
    ['changed on both sides to different values: asked', { nom_client: 'B' }, { nom_client: 'L' }, { nom_client: 'D' }, ['nom_client'], []],
    [
      'removed over there, unchanged here: the removal is taken',
      { nom_client: 'B' },
      { nom_client: 'B' },
      {},
      [],
      [['nom_client', 'distant']],
    ],
    [
      'no base known: every difference is asked',
      null,
      { nom_client: 'L', observations: 'o' },
      { nom_client: 'D', observations: 'o' },
      ['nom_client'],
      [],
    ],
    ['null and absent are the same value', { observations: null }, { observations: undefined }, { observations: null }, [], []],
    [
      'envelope fields are never compared',
      { nom_client: 'B' },
      { nom_client: 'B', op_uuid: 'a', modifie_le: 'a' },
      { nom_client: 'B', op_uuid: 'b', modifie_le: 'b' },
      [],
      [],
    ],
  ])('%s', (_, base, local, distant, questions, repris) => {
    const a = analyserFusion(COMMANDES, base, fiche(local), fiche(distant));
    expect(a.questions.map((q) => q.cle)).toEqual(questions);
    expect(a.repris.map((r) => [r.cle, r.cote])).toEqual(repris);
  });

  it('never asks a calculated field: the merged quantity and price give the total again', () => {
    const base = fiche({ quantite: 1, prix_unitaire: 1000, montant_total: 1000, montant_verse: 0, reste_a_payer: 1000 });
    const local = fiche({ ...base, quantite: 2, montant_total: 2000, reste_a_payer: 2000 });
    const distant = fiche({ ...base, prix_unitaire: 3000, montant_total: 3000, reste_a_payer: 3000 });
    const a = analyserFusion(COMMANDES, base, local, distant);
    expect(a.questions).toEqual([]);
    const fusion = fusionner(COMMANDES, a, local, distant, {});
    expect(fusion).toMatchObject({ quantite: 2, prix_unitaire: 3000, montant_total: 6000, reste_a_payer: 6000 });
    expect(origineFusion(a, {})).toBe('fusion');
  });

  it('answers per field; an unanswered question keeps this side', () => {
    const base = fiche({ nom_client: 'B', observations: 'B' });
    const local = fiche({ nom_client: 'L', observations: 'L' });
    const distant = fiche({ nom_client: 'D', observations: 'D' });
    const a = analyserFusion(COMMANDES, base, local, distant);
    expect(fusionner(COMMANDES, a, local, distant, { observations: 'distant' })).toMatchObject({ nom_client: 'L', observations: 'D' });
    expect([origineFusion(a, {}), origineFusion(a, { nom_client: 'distant', observations: 'distant' })]).toEqual(['local', 'distant']);
  });
});
