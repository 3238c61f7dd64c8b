import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiWifi, DELAI_REQUETE_MS, type ReponseSnapshot } from './apiWifi';
import { DELAI_REQUETE_MAX_MS, DELAI_REQUETE_MIN_MS, delaiDepuisInfo } from './delaiRequete';

describe("wait taken from the main device's information answer", () => {
  it.each<[string, Record<string, unknown>, number]>([
    ['the deadline the main device gives', { delai_requete_ms: 25_000 }, 25_000],
    ['the smallest accepted', { delai_requete_ms: DELAI_REQUETE_MIN_MS }, DELAI_REQUETE_MIN_MS],
    ['the largest accepted', { delai_requete_ms: DELAI_REQUETE_MAX_MS }, DELAI_REQUETE_MAX_MS],
    ['an older main device that does not say', { mode_principal: true }, 7_000],
    ['zero', { delai_requete_ms: 0 }, 7_000],
    ['too short', { delai_requete_ms: DELAI_REQUETE_MIN_MS - 1 }, 7_000],
    ['too long', { delai_requete_ms: DELAI_REQUETE_MAX_MS + 1 }, 7_000],
    ['a text', { delai_requete_ms: '20000' }, 7_000],
    ['a fraction', { delai_requete_ms: 2500.5 }, 7_000],
    ['not a number', { delai_requete_ms: Number.NaN }, 7_000],
  ])('%s', (_cas, corps, attendu) => {
    expect(delaiDepuisInfo(corps, 7_000)).toBe(attendu);
  });
});

describe('calls after the information answer', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  /** A main device whose information answer is `info` and whose snapshot never comes. */
  function maitreLent(info: Record<string, unknown>) {
    return (async (url: string | URL | Request, init: RequestInit = {}) => {
      if (String(url).endsWith('/api/wifi/info')) {
        return new Response(JSON.stringify(info), { status: 200, headers: { 'content-type': 'application/json' } });
      }
      return new Promise<Response>((_ok, ko) =>
        init.signal!.addEventListener('abort', () => ko(new DOMException('aborted', 'AbortError'))),
      );
    }) as typeof fetch;
  }

  /** When the snapshot call gave up, in ms after it started, to the half-second. */
  async function abandonApres(info: Record<string, unknown>): Promise<number> {
    vi.useFakeTimers();
    const api = apiWifi('', maitreLent(info));
    await api.info();
    let fini: ReponseSnapshot | undefined;
    void api.snapshot('jeton').then((r) => (fini = r));
    let ecoule = 0;
    while (fini === undefined && ecoule < 200_000) {
      await vi.advanceTimersByTimeAsync(500);
      ecoule += 500;
    }
    return ecoule;
  }

  it('wait as long as the main device gives a request', async () => {
    expect(await abandonApres({ mode_principal: true, delai_requete_ms: 3_000 })).toBe(3_000);
  });

  it('wait the usual 10 s with a main device that does not say', async () => {
    expect(await abandonApres({ mode_principal: true })).toBe(DELAI_REQUETE_MS);
    expect(DELAI_REQUETE_MS).toBe(10_000);
  });
});
