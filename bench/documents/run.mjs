// Documents benchmark in headless Chromium (Debian's), on a production build of the UI code:
// the first PDF of a run, loading the writer chunk and its fonts included, and a 1 000-row
// landscape list PDF. Prints medians; asserts nothing.
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync, readdirSync } from 'node:fs';
import { createServer } from 'node:http';
import { cpus, loadavg, tmpdir } from 'node:os';
import { extname, join, resolve, sep } from 'node:path';
import { chromium } from 'playwright-core';
import { build } from 'vite';

const MESURES = Number(process.env.MESURES ?? 5);
const LIGNES = 1000;
const CHROMIUM = '/usr/bin/chromium';
const OPTIONS_CHROMIUM = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];
const OBJECTIFS_MS = { premier: 1500, liste: 3000 };
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8' };

const mediane = (valeurs) => [...valeurs].sort((a, b) => a - b)[Math.floor(valeurs.length / 2)];

async function construire(dossier) {
  await build({
    configFile: false,
    logLevel: 'silent',
    root: process.cwd(),
    publicDir: false,
    build: {
      outDir: dossier, emptyOutDir: false, target: 'es2020', minify: true,
      rolldownOptions: { input: resolve('bench/documents/entree.ts'), output: { entryFileNames: 'entree.js', format: 'es' } },
    },
  });
  writeFileSync(join(dossier, 'index.html'),
    '<!doctype html><html lang="fr"><head><meta charset="utf-8"><link rel="icon" href="data:,"></head>'
    + '<body><script type="module" src="/entree.js"></script></body></html>');
}

function servir(dossier) {
  const racine = resolve(dossier);
  const serveur = createServer((req, res) => {
    const chemin = decodeURIComponent(new URL(req.url ?? '/', 'http://localhost').pathname);
    const fichier = resolve(join(racine, chemin.endsWith('/') ? 'index.html' : chemin));
    try {
      if (!fichier.startsWith(racine + sep)) throw new Error('hors dossier');
      res.writeHead(200, { 'content-type': TYPES[extname(fichier)] ?? 'application/octet-stream', 'cache-control': 'no-store' })
        .end(readFileSync(fichier));
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((ok) => serveur.listen(0, '127.0.0.1', () => ok(serveur)));
}

function tailles(dossier) {
  return readdirSync(join(dossier, 'assets'), { withFileTypes: true })
    .filter((f) => f.isFile() && f.name.endsWith('.js'))
    .map((f) => ({ nom: f.name, ko: statSync(join(dossier, 'assets', f.name)).size / 1024 }))
    .sort((a, b) => b.ko - a.ko);
}

async function principal() {
  const dossier = mkdtempSync(join(tmpdir(), 'velkor-bench-documents-'));
  let serveur;
  let navigateur;
  try {
    await construire(dossier);
    serveur = await servir(dossier);
    const adresse = `http://127.0.0.1:${serveur.address().port}/`;
    navigateur = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: OPTIONS_CHROMIUM });

    // Each first PDF in a fresh page: nothing of the writer is loaded yet (the server forbids caching).
    const premiers = [];
    for (let i = 0; i < MESURES; i++) {
      const page = await navigateur.newPage();
      await page.goto(adresse);
      await page.waitForFunction(() => globalThis.__pret === true);
      premiers.push(await page.evaluate(() => globalThis.__premierPdf()));
      await page.close();
    }
    const page = await navigateur.newPage();
    await page.goto(adresse);
    await page.waitForFunction(() => globalThis.__pret === true);
    await page.evaluate(() => globalThis.__premierPdf());
    const listes = [];
    for (let i = 0; i < MESURES; i++) listes.push(await page.evaluate((n) => globalThis.__liste(n), LIGNES));

    const ligne = (nom, r, objectif) =>
      `${nom.padEnd(48)} ${mediane(r.map((x) => x.ms)).toFixed(0).padStart(6)} ms  (min ${Math.min(...r.map((x) => x.ms)).toFixed(0)}, max ${Math.max(...r.map((x) => x.ms)).toFixed(0)})  objectif ≤ ${objectif} ms  PDF ${(r[0].octets / 1024).toFixed(0)} Kio`;
    console.log(`Documents — Chromium ${navigateur.version()}, build de production, médiane de ${MESURES} mesures`);
    console.log(ligne('Premier PDF (fiche, chargement du moteur compris)', premiers, OBJECTIFS_MS.premier));
    console.log(`  dont chargement du moteur et des polices : médiane ${mediane(premiers.map((x) => x.chargement)).toFixed(0)} ms`);
    console.log(ligne(`Liste paysage de ${LIGNES} lignes (moteur chargé)`, listes, OBJECTIFS_MS.liste));
    console.log(`Charge de la machine (1 min) : ${loadavg()[0].toFixed(1)} sur ${cpus().length} cœurs`);
    console.log('Morceaux JS : ' + tailles(dossier).map((t) => `${t.nom} ${t.ko.toFixed(0)} Kio`).join(', '));
  } finally {
    await navigateur?.close();
    serveur?.close();
    rmSync(dossier, { recursive: true, force: true });
  }
}

await principal();
