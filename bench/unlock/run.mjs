// Times one PBKDF2-HMAC-SHA-256 of 600 000 iterations, as an unlock computes it:
// Web Crypto and the pure-JS path in headless Chromium, the pure-JS path in Node, and native
// `openssl kdf` on the same machine in the same run. Prints medians and ratios to native.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { build } from 'vite';
import { ARGUMENTS_CHROMIUM, CHEMIN_CHROMIUM } from '../../e2e/support/optionsChromium.mjs';
import { objectifAuPlus } from '../support/objectif.mjs';
import { mediane } from '../support/page_mesure.mjs';

const MESURES = Number(process.env.MESURES ?? 5);
const ITERATIONS = 600_000;
const PIN = '123456';
const SEL = '000102030405060708090a0b0c0d0e0f';
const OBJECTIFS = { webcrypto: 1.5, js: 6 };

async function mesurer(nom, fonction) {
  const empreinte = await fonction(); // warm-up, also gives the digest to compare
  const durees = [];
  for (let i = 0; i < MESURES; i++) {
    const t0 = performance.now();
    await fonction();
    durees.push(performance.now() - t0);
  }
  return { nom, ms: mediane(durees), empreinte };
}

function openssl_kdf(iterations = ITERATIONS) {
  return execFileSync('openssl', [
    'kdf',
    '-keylen',
    '32',
    '-kdfopt',
    'digest:SHA256',
    '-kdfopt',
    `pass:${PIN}`,
    '-kdfopt',
    `hexsalt:${SEL}`,
    '-kdfopt',
    `iter:${iterations}`,
    'PBKDF2',
  ])
    .toString()
    .trim()
    .replaceAll(':', '')
    .toLowerCase();
}

async function bundle_du_module(dossier) {
  await build({
    configFile: false,
    logLevel: 'silent',
    root: process.cwd(),
    build: {
      outDir: dossier,
      emptyOutDir: false,
      minify: false,
      target: 'es2022',
      lib: { entry: 'ui/commun/secret.ts', formats: ['es'], fileName: () => 'secret.js' },
    },
  });
  return join(dossier, 'secret.js');
}

function servir(dossier) {
  const page =
    '<!doctype html><meta charset="utf-8"><script type="module">' +
    'import * as secret from "./secret.js"; window.secret = secret; window.pret = true;</script>';
  const serveur = createServer((req, res) => {
    if (req.url === '/secret.js') {
      res.writeHead(200, { 'content-type': 'text/javascript' }).end(readFileSync(join(dossier, 'secret.js')));
    } else {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' }).end(page);
    }
  });
  return new Promise((resolve) => serveur.listen(0, '127.0.0.1', () => resolve(serveur)));
}

async function mesures_chromium(adresse) {
  const navigateur = await chromium.launch({ executablePath: CHEMIN_CHROMIUM, headless: true, args: ARGUMENTS_CHROMIUM });
  try {
    const page = await navigateur.newPage();
    await page.goto(adresse);
    await page.waitForFunction(() => window.pret === true);
    const contexteSur = await page.evaluate(() => window.isSecureContext && !!crypto.subtle);
    const dans_la_page = (forcerJs) =>
      page.evaluate(
        ([pin, sel, iterations, js]) =>
          js ? window.secret.hacherSecretAvec(undefined, pin, sel, iterations) : window.secret.hacherSecret(pin, sel, iterations),
        [PIN, SEL, ITERATIONS, forcerJs],
      );
    return {
      version: navigateur.version(),
      contexteSur,
      resultats: [
        await mesurer('Chromium, Web Crypto', () => dans_la_page(false)),
        await mesurer('Chromium, pur JS (repli forcé)', () => dans_la_page(true)),
      ],
    };
  } finally {
    await navigateur.close();
  }
}

async function principal() {
  const dossier = mkdtempSync(join(tmpdir(), 'velkor-bench-unlock-'));
  let serveur;
  try {
    const fichier = await bundle_du_module(dossier);
    const secret = await import(pathToFileURL(fichier).href);
    serveur = await servir(dossier);
    const { port } = serveur.address();

    const natif = await mesurer('openssl kdf (natif)', async () => openssl_kdf());
    // Starting the openssl process is not part of the digest: one iteration measures that cost,
    // and the ratios use the native time without it (the stricter comparison).
    const lancement = await mesurer('openssl kdf, 1 itération', async () => openssl_kdf(1));
    const natifNet = { nom: 'openssl kdf (natif, hors lancement)', ms: natif.ms - lancement.ms, empreinte: natif.empreinte };
    const chromium = await mesures_chromium(`http://127.0.0.1:${port}/`);
    const node = await mesurer(`Node ${process.version}, pur JS`, () => secret.hacherSecretAvec(undefined, PIN, SEL, ITERATIONS));

    console.log(`PBKDF2-HMAC-SHA-256, ${ITERATIONS} itérations, sel de 16 octets — médiane de ${MESURES} mesures`);
    console.log(`Chromium ${chromium.version}, contexte sécurisé avec crypto.subtle : ${chromium.contexteSur ? 'oui' : 'non'}`);
    console.log(`openssl kdf (natif, lancement compris) ${natif.ms.toFixed(1)} ms, lancement seul ${lancement.ms.toFixed(1)} ms`);
    const lignes = [
      [natifNet, null],
      [chromium.resultats[0], OBJECTIFS.webcrypto],
      [chromium.resultats[1], OBJECTIFS.js],
      [node, OBJECTIFS.js],
    ];
    for (const [r, objectif] of lignes) {
      const ratio = r.ms / natifNet.ms;
      const cible = objectif === null ? '' : `  (${objectifAuPlus(ratio, objectif, '×')})`;
      const meme = r.empreinte === natifNet.empreinte ? 'empreinte identique' : 'EMPREINTE DIFFÉRENTE';
      console.log(`${r.nom.padEnd(34)} ${r.ms.toFixed(1).padStart(8)} ms  ${ratio.toFixed(2).padStart(5)} × natif${cible}  ${meme}`);
    }
  } finally {
    serveur?.close();
    rmSync(dossier, { recursive: true, force: true });
  }
}

await principal();
