// A phone keeps the page long in its cache so that it opens while the main device is off (plain
// HTTP: no service worker). So at each start where the main device answers, the page asks for its
// current copy (the browser's copy is revalidated on the way) and, when that copy names another
// build of the application, reloads onto it: the cached copy never outlives an update.

import { effacerCle, lireCle, ecrireCle, type StockageCleValeur } from '../../platform/stockageLocal';

/** Session storage: the build this tab last reloaded onto, so that a page that stays old never reloads in a loop. */
export const CLE_PAGE_RECHARGEE = 'velkor-wifi-page-reloaded';

function attribut(balise: string, nom: string): string | null {
  const m = new RegExp(`\\s${nom}\\s*=\\s*(?:"([^"]*)"|'([^']*)'|([^\\s>]+))`, 'i').exec(balise);
  return m ? (m[1] ?? m[2] ?? m[3] ?? null) : null;
}

/**
 * The build a page names: the addresses of its main script and of its style sheets, whose names
 * carry their content's hash (the main script's, through the chunks it imports, every other
 * script's). A sheet put inside the page keeps its hashed name in `data-feuille`. Empty when the
 * page names none.
 */
export function signatureBuild(html: string): string {
  const adresses: string[] = [];
  for (const balise of html.match(/<(?:script|link|style)\b[^>]*>/gi) ?? []) {
    const nom = /^<(\w+)/.exec(balise)?.[1]?.toLowerCase();
    let adresse: string | null;
    if (nom === 'script') adresse = attribut(balise, 'type') === 'module' ? attribut(balise, 'src') : null;
    else if (nom === 'link') adresse = attribut(balise, 'rel') === 'stylesheet' ? attribut(balise, 'href') : null;
    else adresse = attribut(balise, 'data-feuille');
    if (adresse) adresses.push(adresse);
  }
  return adresses.join(' ');
}

const ADRESSE_ELEMENT: Record<string, string> = { script: 'src', link: 'href', style: 'data-feuille' };

/**
 * The same for the running page, read from its elements as the browser parsed them (modules
 * preloaded later add `modulepreload` links, never scripts or style sheets).
 */
export function signatureDocument(document: Pick<Document, 'querySelectorAll'>): string {
  return [...document.querySelectorAll('script[type="module"][src], link[rel="stylesheet"][href], style[data-feuille]')]
    .map((e) => e.getAttribute(ADRESSE_ELEMENT[e.tagName.toLowerCase()] ?? 'src') ?? '')
    .filter((a) => a !== '')
    .join(' ');
}

export type ResultatVersion = 'a_jour' | 'rechargee' | 'inconnue';

export interface DependancesVersion {
  /** The running page's build (`signatureDocument`). */
  versionCourante: string;
  /** The page's current copy from the main device (the browser's copy revalidated), or null. */
  telechargerPage(): Promise<string | null>;
  session: StockageCleValeur | null;
  recharger(): void;
}

/** Compares the running page with the main device's current one; reloads once onto a new build. */
export async function verifierVersionPage(deps: DependancesVersion): Promise<ResultatVersion> {
  const page = await deps.telechargerPage().catch(() => null);
  const nouvelle = page === null ? '' : signatureBuild(page);
  if (!nouvelle || !deps.versionCourante) return 'inconnue';
  if (nouvelle === deps.versionCourante) {
    effacerCle(deps.session, CLE_PAGE_RECHARGEE);
    return 'a_jour';
  }
  // Already reloaded onto that build and still running the old one: the browser serves an old
  // copy anyway; the next start tries again.
  if (lireCle(deps.session, CLE_PAGE_RECHARGEE) === nouvelle) return 'inconnue';
  ecrireCle(deps.session, CLE_PAGE_RECHARGEE, nouvelle);
  deps.recharger();
  return 'rechargee';
}

/** The page's copy asked of the main device, the browser's cached copy revalidated (ETag, 304). */
export async function telechargerPageRevalidee(adresse: string): Promise<string | null> {
  const reponse = await fetch(adresse, { cache: 'no-cache', credentials: 'same-origin', headers: { Accept: 'text/html' } });
  if (!reponse.ok || !(reponse.headers.get('content-type') ?? '').includes('text/html')) return null;
  return reponse.text();
}
