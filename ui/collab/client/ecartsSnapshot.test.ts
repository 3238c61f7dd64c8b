import { describe, expect, it } from 'vitest';
import type { ReponseSnapshot } from './apiWifi';
import type { SnapshotGarde } from './dernierSnapshot';
import { copieSuivante, ecartsAppliques, revisionTenue } from './ecartsSnapshot';

const COMPTE = { id: 'c-aime', identifiant: 'aime', nom_complet: 'Aimé Nkounkou', role: 'operateur' };
const enr = (id: string, version = 1, extra: Record<string, unknown> = {}) => ({ id, version_enregistrement: version, ...extra });

function tenue(): SnapshotGarde {
  return {
    compte: COMPTE,
    structure: { nomOrganisme: 'Atelier' },
    tables: { commandes: [enr('a'), enr('b'), enr('c')], depenses: [enr('x')] },
    tombstones: [{ table: 'commandes', id: 'v', deleted_at: '2026-01-01T00:00:00.000Z', deleted_by: 'patron' }],
    revision: 5,
    instance: 'i-1',
  };
}

const delta = (parties: Partial<ReponseSnapshot>): ReponseSnapshot => ({
  ok: true,
  delta: true,
  depuis: 5,
  revision: 7,
  instance: 'i-1',
  tables: {},
  suppressions: [],
  ...parties,
});

describe('a delta laid over the copy held', () => {
  const TOMBSTONE = { table: 'commandes', id: 'b', deleted_at: '2026-02-01T00:00:00.000Z', deleted_by: 'patron' };
  it.each<[string, Partial<ReponseSnapshot>, Partial<SnapshotGarde>]>([
    [
      'a changed record replaces the held one where it stands',
      { tables: { commandes: [enr('b', 2, { nom_client: 'Okemba' })] } },
      { tables: { commandes: [enr('a'), enr('b', 2, { nom_client: 'Okemba' }), enr('c')], depenses: [enr('x')] } },
    ],
    [
      'a new record goes after the others',
      { tables: { commandes: [enr('d')] } },
      { tables: { commandes: [enr('a'), enr('b'), enr('c'), enr('d')], depenses: [enr('x')] } },
    ],
    [
      'a removal takes the record out',
      { suppressions: [{ table: 'commandes', id: 'a' }] },
      { tables: { commandes: [enr('b'), enr('c')], depenses: [enr('x')] } },
    ],
    [
      'a record removed and made again since is there, in its new version',
      { suppressions: [{ table: 'commandes', id: 'c' }], tables: { commandes: [enr('c', 4)] } },
      { tables: { commandes: [enr('a'), enr('b'), enr('c', 4)], depenses: [enr('x')] } },
    ],
    [
      'removals of records or tables not held change nothing',
      {
        suppressions: [
          { table: 'commandes', id: 'zz' },
          { table: 'inconnue', id: 'a' },
        ],
      },
      { tables: { commandes: [enr('a'), enr('b'), enr('c')], depenses: [enr('x')] } },
    ],
    [
      'a table not held yet is made',
      { tables: { stocks: [enr('s')] } },
      { tables: { commandes: [enr('a'), enr('b'), enr('c')], depenses: [enr('x')], stocks: [enr('s')] } },
    ],
    [
      'the tombstones come whole when they changed',
      { tombstones: [TOMBSTONE], suppressions: [{ table: 'commandes', id: 'b' }] },
      { tombstones: [TOMBSTONE], tables: { commandes: [enr('a'), enr('c')], depenses: [enr('x')] } },
    ],
    ["this phone's account, when it changed", { compte: { ...COMPTE, role: 'lecteur' } }, { compte: { ...COMPTE, role: 'lecteur' } }],
    ['the identity, when it changed', { structure: { nomOrganisme: 'Forge Mfilou' } }, { structure: { nomOrganisme: 'Forge Mfilou' } }],
    ['nothing but the revision (another account changed)', {}, {}],
  ])('%s', (_cas, parties, attendu) => {
    const avant = tenue();
    const copieAvant = structuredClone(avant);
    const apres = ecartsAppliques(avant, delta(parties));
    expect(apres).toEqual({ ...copieAvant, ...attendu, revision: 7 });
    // The held copy is left as it was (it may be the one kept on the device), and a table the
    // delta does not touch stays the same array.
    expect(avant).toEqual(copieAvant);
    expect(apres!.tables.depenses).toBe(avant.tables.depenses);
    if (!parties.tables?.commandes && !parties.suppressions?.length) expect(apres!.tables.commandes).toBe(avant.tables.commandes);
  });

  it.each<[string, Partial<ReponseSnapshot>]>([
    ['another server run', { instance: 'i-2' }],
    ['another starting revision', { depuis: 4 }],
    ['a revision below the one held', { depuis: 5, revision: 4 }],
    ['no revision', { revision: undefined }],
    ['tables that are not an object', { tables: [] as unknown as Record<string, unknown> }],
    ['removals that are not a list', { suppressions: {} as unknown as [] }],
  ])('does not follow the copy: %s', (_cas, parties) => {
    expect(ecartsAppliques(tenue(), delta(parties))).toBeNull();
    expect(copieSuivante(tenue(), delta(parties), COMPTE)).toEqual({ type: 'incoherente' });
  });
});

describe('what an answer makes of the copy', () => {
  it.each<[string, SnapshotGarde | null, ReponseSnapshot, string]>([
    ['"nothing new" at the revision held', tenue(), { ok: true, inchange: true, revision: 5 }, 'inchange'],
    ['"nothing new" at another revision', tenue(), { ok: true, inchange: true, revision: 6 }, 'incoherente'],
    ['"nothing new" with no copy held', null, { ok: true, inchange: true, revision: 5 }, 'incoherente'],
    ['a delta with no copy held', null, delta({}), 'incoherente'],
    ['a delta to a copy from an older main device (no server run)', { ...tenue(), instance: undefined }, delta({}), 'incoherente'],
  ])('%s', (_cas, avant, reponse, attendu) => {
    expect(copieSuivante(avant, reponse, COMPTE).type).toBe(attendu);
  });

  it('"nothing new" that carries the account changes only the account', () => {
    const avant = tenue();
    const suite = copieSuivante(avant, { ok: true, inchange: true, revision: 5, compte: { ...COMPTE, role: 'lecteur' } }, COMPTE);
    expect(suite).toEqual({
      type: 'copie',
      complet: false,
      copie: { ...avant, compte: { ...COMPTE, role: 'lecteur' } },
      ecarts: { depuis: 5, retires: new Map(), changes: new Map() },
    });
  });

  it.each([
    ['from the current main device: its server run is named next time', 'i-9', { revision: 12, instance: 'i-9' }],
    ['from an older main device (no server run): the whole snapshot is asked next time', undefined, undefined],
  ])('a whole answer replaces the copy %s', (_cas, instance, prochaine) => {
    const reponse: ReponseSnapshot = {
      ok: true,
      compte: COMPTE,
      structure: { nomOrganisme: 'Forge' },
      tables: { commandes: [enr('n')] },
      tombstones: [],
      revision: 12,
      instance,
    };
    const suite = copieSuivante(tenue(), reponse, null);
    expect(suite).toMatchObject({
      type: 'copie',
      complet: true,
      copie: { tables: { commandes: [enr('n')] }, structure: { nomOrganisme: 'Forge' }, revision: 12 },
    });
    expect(suite.type === 'copie' && 'depenses' in suite.copie.tables).toBe(false);
    expect(revisionTenue(suite.type === 'copie' ? suite.copie : null)).toEqual(prochaine);
  });

  it("a whole answer without the account takes the session's, and none at all cannot be taken", () => {
    const reponse: ReponseSnapshot = { ok: true, tables: {}, revision: 3, instance: 'i-1' };
    expect(copieSuivante(null, reponse, COMPTE)).toMatchObject({ type: 'copie', copie: { compte: COMPTE } });
    expect(copieSuivante(null, reponse, null)).toEqual({ type: 'incoherente' });
  });
});
