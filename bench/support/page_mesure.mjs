// A measuring page for the browser benchmarks: a production build of one entry file, served on
// 127.0.0.1 without caching, for Debian's headless Chromium.
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { cpus, loadavg, tmpdir } from 'node:os';
import { extname, join, resolve, sep } from 'node:path';
import { chromium } from 'playwright-core';
import { build } from 'vite';
import { ARGUMENTS_CHROMIUM, CHEMIN_CHROMIUM } from '../../e2e/support/optionsChromium.mjs';
import { objectifAuPlus } from './objectif.mjs';

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8' };

export const mediane = (valeurs) => [...valeurs].sort((a, b) => a - b)[Math.floor(valeurs.length / 2)];

/** Builds `entree` (minified, its lazy chunks apart) into `dossier` as entree.js, behind an index.html. */
export async function construirePageMesure(entree, dossier) {
  await build({
    configFile: false,
    logLevel: 'silent',
    root: process.cwd(),
    publicDir: false,
    build: {
      outDir: dossier,
      emptyOutDir: false,
      target: 'es2020',
      minify: true,
      rolldownOptions: { input: resolve(entree), output: { entryFileNames: 'entree.js', format: 'es' } },
    },
  });
  writeFileSync(
    join(dossier, 'index.html'),
    '<!doctype html><html lang="fr"><head><meta charset="utf-8"><link rel="icon" href="data:,"></head>' +
      '<body><script type="module" src="/entree.js"></script></body></html>',
  );
}

/** Serves `dossier` (nothing outside it); answers the listening server. */
export function servirDossier(dossier) {
  const racine = resolve(dossier);
  const serveur = createServer((req, res) => {
    const chemin = decodeURIComponent(new URL(req.url ?? '/', 'http://localhost').pathname);
    const fichier = resolve(join(racine, chemin.endsWith('/') ? 'index.html' : chemin));
    try {
      if (!fichier.startsWith(racine + sep)) throw new Error('hors dossier');
      res
        .writeHead(200, { 'content-type': TYPES[extname(fichier)] ?? 'application/octet-stream', 'cache-control': 'no-store' })
        .end(readFileSync(fichier));
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((ok) => serveur.listen(0, '127.0.0.1', () => ok(serveur)));
}

/** The built JS chunks and their sizes, largest first. */
export function taillesMorceaux(dossier) {
  return readdirSync(join(dossier, 'assets'), { withFileTypes: true })
    .filter((f) => f.isFile() && f.name.endsWith('.js'))
    .map((f) => ({ nom: f.name, ko: statSync(join(dossier, 'assets', f.name)).size / 1024 }))
    .sort((a, b) => b.ko - a.ko);
}

/**
 * Builds `entree`, serves it and starts Chromium, runs `mesurer({ adresse, navigateur })`, prints
 * the machine's load and the chunks' sizes, then removes everything.
 */
export async function mesurerDansChromium(entree, mesurer) {
  const dossier = mkdtempSync(join(tmpdir(), 'velkor-bench-'));
  let serveur;
  let navigateur;
  try {
    await construirePageMesure(entree, dossier);
    serveur = await servirDossier(dossier);
    const adresse = `http://127.0.0.1:${serveur.address().port}/`;
    navigateur = await chromium.launch({ executablePath: CHEMIN_CHROMIUM, headless: true, args: ARGUMENTS_CHROMIUM });
    await mesurer({ adresse, navigateur });
    console.log(`Charge de la machine (1 min) : ${loadavg()[0].toFixed(1)} sur ${cpus().length} cœurs`);
    console.log(
      'Morceaux JS : ' +
        taillesMorceaux(dossier)
          .map((t) => `${t.nom} ${t.ko.toFixed(0)} Kio`)
          .join(', '),
    );
  } finally {
    await navigateur?.close();
    serveur?.close();
    rmSync(dossier, { recursive: true, force: true });
  }
}

/** "name   123 ms  (min …, max …)  objectif ≤ … ms : objectif atteint  PDF … Kio" for timings `{ ms, octets }`
 * (the median against the goal). */
export function ligneMesure(nom, largeur, mesures, objectif) {
  const ms = mesures.map((x) => x.ms);
  return `${nom.padEnd(largeur)} ${mediane(ms).toFixed(0).padStart(6)} ms  (min ${Math.min(...ms).toFixed(0)}, max ${Math.max(...ms).toFixed(0)})  ${objectifAuPlus(mediane(ms), objectif, 'ms')}  PDF ${(mesures[0].octets / 1024).toFixed(0)} Kio`;
}
