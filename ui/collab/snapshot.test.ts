// The snapshot built from the record store (fake-indexeddb).
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { APPLICATION, MODULES } from '../catalogue';
import { structureParDefaut } from '../commun/identite';
import { ecrireDirect, ouvrirBase, STORE_COMPTES, STORE_META, STORE_PARAMETRES, supprimerGroupe, type Enregistrement } from '../store';
import { construireSnapshot } from './snapshot';

const [COMMANDES, CATALOGUE] = MODULES.map((m) => m.table);

function fiche(id: string, est_formation: unknown = false): Enregistrement {
  return {
    id,
    op_uuid: `op-${id}`,
    version_enregistrement: 1,
    cree_le: '2026-01-01T00:00:00.000Z',
    modifie_le: '2026-01-01T00:00:00.000Z',
    est_exemple: false,
    est_formation,
    nom_client: id,
  } as Enregistrement;
}

const COMPTE = {
  id: 'c1',
  identifiant: 'Atelier',
  nom_affiche: 'Atelier',
  nom_complet: 'Jean',
  role: 'proprietaire',
  sel_hex: 'ab'.repeat(16),
  pin_hash_hex: 'cd'.repeat(32),
  actif: true,
  cree_le: '2026-01-01T00:00:00.000Z',
};

describe('snapshot of the main device', () => {
  it('of an empty device: the application identity, default structure and five empty tables', async () => {
    const base = await ouvrirBase({ fabrique: new IDBFactory() });
    expect(await construireSnapshot(base)).toEqual({
      app_nom: APPLICATION.nom,
      app_version: APPLICATION.version,
      identifiant_paquet: APPLICATION.identifiantPaquet,
      structure: structureParDefaut(),
      comptes: [],
      invitations: [],
      tables: Object.fromEntries(MODULES.map((m) => [m.table, []])),
      tombstones: [],
    });
  });

  it('carries accounts with their secrets, the stored identity, tombstones, and no training record', async () => {
    const base = await ouvrirBase({ fabrique: new IDBFactory() });
    await base.put(STORE_COMPTES, COMPTE);
    await base.put(STORE_PARAMETRES, { cle: 'structure', valeur: { nomOrganisme: 'Ferronnerie Mfilou' } });
    await ecrireDirect(base, COMMANDES, [fiche('a'), fiche('b', true), fiche('c', 'true'), fiche('d')]);
    await ecrireDirect(base, CATALOGUE, [fiche('x', true)]);
    await supprimerGroupe(base, COMMANDES, ['d'], 'Atelier');

    const s = await construireSnapshot(base);
    expect(s.comptes).toEqual([COMPTE]);
    expect(s.structure).toEqual({ ...structureParDefaut(), nomOrganisme: 'Ferronnerie Mfilou' });
    expect(s.tables[COMMANDES].map((e) => e.id)).toEqual(['a', 'c']);
    expect(s.tables[CATALOGUE]).toEqual([]);
    expect(s.tombstones).toEqual([{ table: COMMANDES, id: 'd', deleted_at: expect.any(String), deleted_by: 'Atelier' }]);
    expect(Object.keys(s.tables)).toEqual(MODULES.map((m) => m.table));
  });

  it('fills expire_le_ms from expire_le where missing, and never sends an unreadable expiry as "never"', async () => {
    const base = await ouvrirBase({ fabrique: new IDBFactory() });
    const commun = {
      collaborateur_id: 'c2',
      identifiant: 'aide1',
      nom_complet: 'Aimé',
      telephone_whatsapp: '',
      lien_local: 'l',
      cree_le: '',
      statut: 'active',
    };
    await base.put(STORE_META, {
      cle: 'invitations_equipe',
      valeur: [
        { ...commun, code: '000001', expire_le: '2026-05-12T09:45:00.000Z', expire_le_ms: 123 },
        { ...commun, code: '000002', expire_le: '2026-05-12T09:45:00.000Z' },
        { ...commun, code: '000003', expire_le: 'jamais' },
      ],
    });
    const s = await construireSnapshot(base);
    expect(s.invitations.map((i) => [i.code, i.expire_le_ms])).toEqual([
      ['000001', 123],
      ['000002', Date.UTC(2026, 4, 12, 9, 45)],
      ['000003', 1],
    ]);
  });

  it('lays pulled changes not yet stored over the tables, as the server does', async () => {
    const base = await ouvrirBase({ fabrique: new IDBFactory() });
    await ecrireDirect(base, COMMANDES, [fiche('a'), fiche('b')]);
    const s = await construireSnapshot(base, {
      enAttente: [
        { op_uuid: 'o1', type: 'upsert', table: COMMANDES, record: { ...fiche('a'), nom_client: 'modifié' } },
        { op_uuid: 'o2', type: 'upsert', table: COMMANDES, record: fiche('n') },
        { op_uuid: 'o3', type: 'delete', table: COMMANDES, id: 'b' },
      ],
    });
    expect(s.tables[COMMANDES].map((e) => [e.id, e.nom_client])).toEqual([
      ['a', 'modifié'],
      ['n', 'n'],
    ]);
  });
});
