import { describe, expect, it } from 'vitest';
import { StockageMemoire, stockageEnPanne } from '../../platform/stockageEssai';
import { CLE_CONFLITS_EN_SUSPENS, cleConflit, ConflitsEnSuspens, type ConflitEnSuspens } from './conflitsEnSuspens';

const entree = (compte: string, id: string, op: string, base?: number): ConflitEnSuspens => ({
  compte_id: compte,
  table: 'commandes_ferronnerie',
  id,
  local: { id, op_uuid: op, nom_client: 'téléphone' },
  distant: { id, op_uuid: 'hote', nom_client: 'patron' },
  ...(base === undefined ? {} : { base_version: base }),
  cree_le: '2026-01-01T00:00:00.000Z',
});

describe('undecided versions kept on the phone', () => {
  it("keeps each account's entries apart; the same change met again replaces its entry; removal reads afresh", () => {
    const stockage = new StockageMemoire();
    const suspens = new ConflitsEnSuspens(stockage);
    suspens.ajouter([entree('aime', 'a', 'op-1', 1), entree('bella', 'a', 'op-9', 1)]);
    suspens.ajouter([{ ...entree('aime', 'a', 'op-1', 1), distant: { id: 'a', nom_client: 'patron, encore' } }]);
    expect(suspens.duCompte('aime')).toEqual([expect.objectContaining({ distant: { id: 'a', nom_client: 'patron, encore' } })]);
    expect(suspens.duCompte('bella').map((e) => e.local.op_uuid)).toEqual(['op-9']);
    expect(suspens.trouver('aime', cleConflit('commandes_ferronnerie', 'a', { op_uuid: 'op-1' }))?.base_version).toBe(1);

    // Another page of the same browser adds one meanwhile: it survives this page's removal.
    new ConflitsEnSuspens(stockage).ajouter([entree('aime', 'b', 'op-2')]);
    suspens.retirer('aime', new Set([cleConflit('commandes_ferronnerie', 'a', { op_uuid: 'op-1' })]));
    expect(new ConflitsEnSuspens(stockage).lire().map((e) => [e.compte_id, e.id])).toEqual([
      ['bella', 'a'],
      ['aime', 'b'],
    ]);
  });

  it.each([
    ['damaged text', '{pas du json'],
    ['not a list', '{"compte_id":"aime"}'],
    [
      'entries that are not undecided versions',
      '[{"compte_id":"aime","table":"t","id":"a"},{"compte_id":"","table":"t","id":"a","local":{},"distant":{}},3]',
    ],
  ])('counts %s as nothing kept', (_cas, texte) => {
    expect(new ConflitsEnSuspens(new StockageMemoire({ [CLE_CONFLITS_EN_SUSPENS]: texte })).lire()).toEqual([]);
  });

  it('keeps them in memory for the run when the browser refuses its storage', () => {
    const suspens = new ConflitsEnSuspens(stockageEnPanne);
    suspens.ajouter([entree('aime', 'a', 'op-1', 3)]);
    expect(suspens.duCompte('aime')).toEqual([entree('aime', 'a', 'op-1', 3)]);
  });
});
