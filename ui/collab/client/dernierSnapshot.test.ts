import { describe, expect, it, vi } from 'vitest';
import { StockageMemoire } from '../../platform/stockageEssai';
import { CLE_DERNIER_SNAPSHOT, DernierSnapshot, type SnapshotGarde } from './dernierSnapshot';

const COMPTE = { id: 'c-aime', identifiant: 'aime', role: 'operateur' };
const GARDE: SnapshotGarde = { compte: COMPTE, structure: { nomOrganisme: 'Atelier' }, tables: { commandes: [{ id: 'a' }] }, revision: 5, instance: 'i-1', tombstones: [] };

describe('the last snapshot kept per account', () => {
  it.each<[string, SnapshotGarde, boolean]>([
    ['the same revision of the same run', { ...GARDE, tables: {} }, false],
    ['another revision', { ...GARDE, revision: 6 }, true],
    ['the same revision of another run (the host restarted)', { ...GARDE, instance: 'i-2' }, true],
    ['the same revision with the account changed', { ...GARDE, compte: { ...COMPTE, role: 'lecteur' } }, true],
  ])('after a write, %s is written again: %s', (_cas, suivante, ecrite) => {
    const stockage = new StockageMemoire();
    const dernier = new DernierSnapshot(stockage);
    dernier.garder(COMPTE.id, GARDE);
    const ecritures = vi.spyOn(stockage, 'setItem');
    dernier.garder(COMPTE.id, suivante);
    expect(ecritures).toHaveBeenCalledTimes(ecrite ? 1 : 0);
    expect(dernier.lire(COMPTE.id)).toEqual(ecrite ? suivante : GARDE);
  });

  it.each([
    ['an entry kept by an earlier page (no run, no tombstones)', { revision: 3 }, { revision: 3 }],
    ['a run without a usable revision', { revision: 'x', instance: 'i-1' }, { revision: 0 }],
    ['an empty run', { revision: 3, instance: '' }, { revision: 3 }],
  ])('reads %s, naming no run', (_cas, champs, attendu) => {
    const stockage = new StockageMemoire({
      [CLE_DERNIER_SNAPSHOT]: JSON.stringify({ [COMPTE.id]: { compte: COMPTE, structure: {}, tables: { commandes: [] }, ...champs } }),
    });
    expect(new DernierSnapshot(stockage).lire(COMPTE.id)).toEqual({ compte: COMPTE, structure: {}, tables: { commandes: [] }, ...attendu });
  });
});
