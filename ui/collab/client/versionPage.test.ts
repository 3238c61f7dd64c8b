// @vitest-environment happy-dom
// @vitest-environment-options {"settings": {"handleDisabledFileLoadingAsSuccess": true}}
// The page kept long in a phone's cache follows the main device's build: one reload onto a new
// build, none when it is the same, none in a loop, none when the main device's page is unreadable.
import { describe, expect, it } from 'vitest';
import { StockageMemoire } from '../../platform/stockageEssai';
import { CLE_PAGE_RECHARGEE, signatureBuild, signatureDocument, verifierVersionPage } from './versionPage';

const page = (script: string, feuille = '/assets/style-rDnGlxPJ.css') => `<!doctype html>
<html lang="fr"><head>
<link rel="icon" type="image/svg+xml" href="/favicon.svg" />
<script type="module" crossorigin src="${script}"></script>
<link rel="modulepreload" crossorigin href="/assets/rolldown-runtime-K-lb0aDH.js">
<link rel="stylesheet" crossorigin href="${feuille}">
<meta name="velkor-wifi-host" content="1" /></head><body><div id="app"></div></body></html>`;

const ACTUELLE = page('/assets/index-Be33hbMV.js');

describe('a build as a page names it', () => {
  it.each([
    ['the built page', ACTUELLE, '/assets/index-Be33hbMV.js /assets/style-rDnGlxPJ.css'],
    [
      'a sheet inside the page, by its hashed name',
      `<script type="module" src="/a-1.js"></script><style data-feuille="/s-2.css">p{}</style><style>q{}</style>`,
      '/a-1.js /s-2.css',
    ],
    [
      'quotes and order of attributes',
      `<SCRIPT src='/a-1.js' type=module></SCRIPT><link href=/s-1.css rel=stylesheet>`,
      '/a-1.js /s-1.css',
    ],
    [
      'classic scripts, preloads and icons are not the build',
      '<script src="/x.js"></script><link rel="icon" href="/f.svg"><link data-rel="stylesheet" href="/y.css">',
      '',
    ],
    ['not a page', 'Not Found', ''],
  ])('%s', (_nom, html, attendue) => {
    expect(signatureBuild(html)).toBe(attendue);
  });

  it('reads the running page the same way, whatever was preloaded since', () => {
    // Parsed, not loaded: an inert copy of the page as the browser built it.
    const courant = new DOMParser().parseFromString(ACTUELLE, 'text/html');
    const preload = courant.createElement('link');
    preload.rel = 'modulepreload';
    preload.href = '/assets/workspace-DdavnKxT.js';
    courant.head.append(preload);
    expect(signatureDocument(courant)).toBe(signatureBuild(ACTUELLE));
  });

  it('reads a sheet inside the running page by its hashed name, so that a build changing only its styles is noticed', () => {
    const avecFeuille = (nom: string) =>
      `<!doctype html><html><head><script type="module" src="/assets/index-Be33hbMV.js"></script>` +
      `<style data-feuille="${nom}">body{margin:0}</style></head><body></body></html>`;
    const courant = new DOMParser().parseFromString(avecFeuille('/assets/style-Aa1.css'), 'text/html');
    expect(signatureDocument(courant)).toBe(signatureBuild(avecFeuille('/assets/style-Aa1.css')));
    expect(signatureDocument(courant)).not.toBe(signatureBuild(avecFeuille('/assets/style-Bb2.css')));
  });
});

describe('checking the build at start', () => {
  function essai(servie: string | null | Error, dejaRechargee?: string) {
    const session = new StockageMemoire();
    if (dejaRechargee) session.setItem(CLE_PAGE_RECHARGEE, dejaRechargee);
    let rechargements = 0;
    const verifier = () =>
      verifierVersionPage({
        versionCourante: signatureBuild(ACTUELLE),
        telechargerPage: async () => {
          if (servie instanceof Error) throw servie;
          return servie;
        },
        session,
        recharger: () => rechargements++,
      });
    return { session, verifier, rechargements: () => rechargements };
  }

  it.each([
    ['same build', ACTUELLE, 'a_jour', 0],
    ['a new script', page('/assets/index-Zz9yXw8Q.js'), 'rechargee', 1],
    ['only a new style sheet', page('/assets/index-Be33hbMV.js', '/assets/style-N3wSty1e.css'), 'rechargee', 1],
    ['unreadable answer', 'index.html introuvable', 'inconnue', 0],
    ['no answer', null, 'inconnue', 0],
    ['network failure', new Error('Failed to fetch'), 'inconnue', 0],
  ] as const)('%s: %s', async (_nom, servie, resultat, rechargements) => {
    const e = essai(servie);
    expect(await e.verifier()).toBe(resultat);
    expect(e.rechargements()).toBe(rechargements);
  });

  it('reloads once onto a build: a page still old after it does not reload again, a newer build does', async () => {
    const nouvelle = page('/assets/index-Zz9yXw8Q.js');
    const e = essai(nouvelle);
    expect(await e.verifier()).toBe('rechargee');
    expect(await e.verifier()).toBe('inconnue');
    expect(e.rechargements()).toBe(1);
    expect(e.session.getItem(CLE_PAGE_RECHARGEE)).toBe(signatureBuild(nouvelle));

    const encore = essai(page('/assets/index-Nn7Ww6Vv.js'), signatureBuild(nouvelle));
    expect(await encore.verifier()).toBe('rechargee');
    expect(encore.rechargements()).toBe(1);
  });

  it("forgets the reload once the running page is the main device's", async () => {
    const e = essai(ACTUELLE, signatureBuild(page('/assets/index-Zz9yXw8Q.js')));
    expect(await e.verifier()).toBe('a_jour');
    expect(e.session.getItem(CLE_PAGE_RECHARGEE)).toBeNull();
  });
});
