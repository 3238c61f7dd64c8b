import { describe, expect, it } from 'vitest';
import { apiWifi, attenteDepuisRetryAfter, ATTENTE_MAX_MS, MESSAGES_API, type Operation } from './apiWifi';

type Appel = { url: string; init: RequestInit };

/** A fetch that answers `reponse` (or fails like a dropped network) and records the call. */
function fauxFetch(reponse: { statut: number; corps?: unknown; type?: string; entetes?: Record<string, string> } | 'reseau') {
  const appels: Appel[] = [];
  const fetch = async (url: string | URL | Request, init: RequestInit = {}) => {
    appels.push({ url: String(url), init });
    if (reponse === 'reseau') throw new TypeError('Failed to fetch');
    const texte = typeof reponse.corps === 'string' ? reponse.corps : JSON.stringify(reponse.corps ?? {});
    return new Response(texte, {
      status: reponse.statut,
      headers: { 'content-type': reponse.type ?? 'application/json; charset=utf-8', ...reponse.entetes },
    });
  };
  return { appels, fetch: fetch as typeof globalThis.fetch };
}

const OPERATION: Operation = {
  op_uuid: 'op-1',
  type: 'upsert',
  table: 'commandes_ferronnerie',
  record: { id: 'r1' },
  base_version: 2,
  cree_le: '2026-01-01T00:00:00.000Z',
  compte_id: 'compte-1',
};

describe('information request', () => {
  it.each([
    ['JSON from a main device', { statut: 200, corps: { mode_principal: true } }, 'json'],
    ['an error status', { statut: 404, corps: {} }, 'statut_erreur'],
    ['another media type', { statut: 200, corps: '<html></html>', type: 'text/html' }, 'pas_json'],
    ['no answer', 'reseau' as const, 'reseau'],
  ])('%s', async (_cas, reponse, type) => {
    const f = fauxFetch(reponse);
    expect((await apiWifi('', f.fetch).info()).type).toBe(type);
    expect(f.appels[0]).toMatchObject({
      url: '/api/wifi/info',
      init: { method: 'GET', cache: 'no-store', headers: { Accept: 'application/json' } },
    });
  });
});

describe('snapshot', () => {
  it.each([
    [
      '401 with its message',
      { statut: 401, corps: { ok: false, erreur: 'Session révoquée par le Propriétaire.' } },
      { ok: false, revoque: true, erreur: 'Session révoquée par le Propriétaire.' },
    ],
    ['403 without a message', { statut: 403, corps: { ok: false } }, { ok: false, revoque: true, erreur: MESSAGES_API.snapshotRevoque }],
    ['no answer', 'reseau' as const, { ok: false, erreur: MESSAGES_API.snapshotReseau }],
    [
      "a captive portal's page",
      { statut: 200, corps: '<html>Wi-Fi</html>', type: 'text/html' },
      { ok: false, erreur: MESSAGES_API.snapshotReseau },
    ],
    ['the data', { statut: 200, corps: { ok: true, tables: {}, revision: 7 } }, { ok: true, tables: {}, revision: 7 }],
  ])('%s', async (_cas, reponse, attendu) => {
    const f = fauxFetch(reponse);
    expect(await apiWifi('', f.fetch).snapshot('abc')).toEqual(attendu);
    expect(f.appels[0].init.headers).toMatchObject({ Authorization: 'Bearer abc' });
  });
});

describe('snapshot request address', () => {
  it.each([
    ['nothing held: the whole snapshot', undefined, '/api/wifi/snapshot'],
    ['a revision held', { revision: 42, instance: '9f3a0c1e5b7d2468' }, '/api/wifi/snapshot?depuis=42&instance=9f3a0c1e5b7d2468'],
    [
      'a server run that is not plain hex is sent encoded',
      { revision: 0, instance: 'a&b=c d' },
      '/api/wifi/snapshot?depuis=0&instance=a%26b%3Dc%20d',
    ],
  ])('%s', async (_cas, tenue, chemin) => {
    const f = fauxFetch({ statut: 200, corps: { ok: true, inchange: true, revision: 42 } });
    expect(await apiWifi('http://atelier:47820', f.fetch).snapshot('abc', tenue)).toEqual({ ok: true, inchange: true, revision: 42 });
    expect(f.appels[0]).toMatchObject({ url: 'http://atelier:47820' + chemin, init: { method: 'GET', cache: 'no-store' } });
  });
});

describe('mutate', () => {
  it.each([
    ['401', { statut: 401, corps: { ok: false } }, { statut: 401, ok: false, revoque: true, erreur: MESSAGES_API.mutationRevoquee }],
    [
      '403',
      { statut: 403, corps: { ok: false, erreur: 'Rôle Lecteur : accès strictement en lecture seule.' } },
      { statut: 403, ok: false, erreur: 'Rôle Lecteur : accès strictement en lecture seule.' },
    ],
    [
      '409',
      { statut: 409, corps: { ok: false, conflit: true, current: { id: 'r1', version_enregistrement: 5 }, revision: 9 } },
      {
        statut: 409,
        ok: false,
        conflit: true,
        current: { id: 'r1', version_enregistrement: 5 },
        revision: 9,
        erreur: MESSAGES_API.mutationConflit,
      },
    ],
    ['no answer', 'reseau' as const, { statut: 0, ok: false, horsLigne: true, erreur: MESSAGES_API.mutationHorsLigne }],
    ['500', { statut: 500, corps: 'Internal', type: 'text/plain' }, { statut: 500, ok: false }],
    [
      '200',
      { statut: 200, corps: { ok: true, record: { id: 'r1' }, revision: 3 } },
      { statut: 200, ok: true, record: { id: 'r1' }, revision: 3 },
    ],
  ])('%s', async (_cas, reponse, attendu) => {
    const f = fauxFetch(reponse);
    expect(await apiWifi('', f.fetch).mutate('abc', OPERATION, true)).toMatchObject(attendu);
  });

  it('sends the operation with forcing, without the account, the postponement marker and the kept base', async () => {
    const f = fauxFetch({ statut: 200, corps: { ok: true } });
    await apiWifi('', f.fetch).mutate('abc', { ...OPERATION, reporte: true, base: { id: 'r1', client_proprietaire: 'Avant' } }, false);
    const { compte_id: _c, ...envoi } = OPERATION;
    expect(f.appels[0]).toMatchObject({
      url: '/api/wifi/mutate',
      init: { method: 'POST', headers: { 'Content-Type': 'application/json' } },
    });
    expect(JSON.parse(String(f.appels[0].init.body))).toEqual({ ...envoi, force: false });
  });
});

describe('a change the main device only cannot take now stays queued; a definitive refusal does not', () => {
  const json = (statut: number, corps: unknown = { ok: false, erreur: 'Refus du maître.' }) => ({ statut, corps });
  it.each([
    ['408 time-out', json(408), true],
    ['429 too many requests', { ...json(429), entetes: { 'Retry-After': '7' } }, true],
    ['500 internal failure', json(500), true],
    ['503 queue full', { ...json(503), entetes: { 'Retry-After': '5' } }, true],
    ['503 server busy, plain text', { statut: 503, corps: 'Serveur Wi-Fi occupé', type: 'text/plain; charset=utf-8' }, true],
    ['502 from a proxy, HTML', { statut: 502, corps: '<html>Bad gateway</html>', type: 'text/html' }, true],
    ['404 from a proxy, HTML', { statut: 404, corps: '<html>Not found</html>', type: 'text/html' }, true],
    ['200 from a captive portal, HTML', { statut: 200, corps: '<html>Wi-Fi</html>', type: 'text/html' }, true],
    ['200 with damaged JSON', { statut: 200, corps: '{"ok":tr' }, true],
    ['400 refused by the main device', json(400), false],
    ['403 refused for the role', json(403), false],
    ['404 refused by the main device, JSON', json(404), false],
  ])('%s', async (_cas, reponse, garder) => {
    const r = await apiWifi('', fauxFetch(reponse).fetch).mutate('abc', OPERATION, false);
    expect(r.ok).toBe(false);
    expect(r.reessayer === true).toBe(garder);
    expect(r.revoque).toBeUndefined();
    expect(r.erreur).toBe(reponse.corps && typeof reponse.corps === 'object' ? 'Refus du maître.' : MESSAGES_API.mutationPlusTard);
  });

  it('carries the wait the main device asked for', async () => {
    const r = await apiWifi('', fauxFetch({ ...json(429), entetes: { 'Retry-After': '7' } }).fetch).mutate('abc', OPERATION, false);
    expect(r.attenteMs).toBe(7000);
    expect((await apiWifi('', fauxFetch(json(500)).fetch).mutate('abc', OPERATION, false)).attenteMs).toBeUndefined();
  });

  it.each([
    ['seconds', '12', 12_000],
    ['an HTTP date', 'Wed, 21 Oct 2026 07:28:30 GMT', 30_000],
    ['a date already past', 'Wed, 21 Oct 2026 07:27:00 GMT', 0],
    ['a huge number, capped', '999999', ATTENTE_MAX_MS],
    ['nothing', null, undefined],
    ['something unreadable', 'bientôt', undefined],
    ['a negative number', '-5', undefined],
  ])('reads "Retry-After" given as %s', (_cas, valeur, attendu) => {
    expect(attenteDepuisRetryAfter(valeur, Date.parse('Wed, 21 Oct 2026 07:28:00 GMT'))).toBe(attendu);
  });
});

it('asks the salt of the identifier trimmed, lower-cased and encoded', async () => {
  const f = fauxFetch({ statut: 200, corps: { ok: true, sel_hex: 'ab' } });
  expect(await apiWifi('', f.fetch).sel('  Aimé&Co ')).toEqual({ ok: true, sel_hex: 'ab' });
  expect(f.appels[0].url).toBe('/api/wifi/salt?identifiant=aim%C3%A9%26co');
});

it('gives up a call that hangs', async () => {
  const pendu = ((_u: unknown, init: RequestInit) =>
    new Promise((_ok, ko) => init.signal!.addEventListener('abort', () => ko(new DOMException('aborted', 'AbortError'))))) as typeof fetch;
  expect(await apiWifi('', pendu, 20).mutate('abc', OPERATION, false)).toMatchObject({ horsLigne: true });
});
