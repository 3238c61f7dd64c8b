// The bytes a Chromium page receives over the network, request by request, as its DevTools count
// them: headers and body as they came on the wire (compressed when they were), nothing for what the
// browser's cache served. The old path can be played too: no cache, nothing compressed.
import type { Page } from 'playwright-core';

export interface Reception {
  url: string;
  /** Bytes received on the wire for this request (0 when the cache answered). */
  octets: number;
}

export interface Ecoute {
  receptions: Reception[];
  /** Received bytes of the requests whose address `filtre` accepts (all by default). */
  total(filtre?: (url: string) => boolean): number;
  arreter(): Promise<void>;
}

/**
 * Starts counting what `page` receives; call it before the navigation to count. `commeAvant`: the
 * page's cache is off and answers are asked uncompressed, as every load was served before.
 */
export async function ecouterReceptions(page: Page, commeAvant = false): Promise<Ecoute> {
  const cdp = await page.context().newCDPSession(page);
  const urls = new Map<string, string>();
  const receptions: Reception[] = [];
  cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
  cdp.on('Network.loadingFinished', (e) => receptions.push({ url: urls.get(e.requestId) ?? '', octets: e.encodedDataLength }));
  await cdp.send('Network.enable');
  if (commeAvant) {
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.setExtraHTTPHeaders', { headers: { 'Accept-Encoding': 'identity' } });
  }
  return {
    receptions,
    total: (filtre = () => true) => receptions.filter((r) => filtre(r.url)).reduce((s, r) => s + r.octets, 0),
    arreter: () => cdp.detach(),
  };
}
