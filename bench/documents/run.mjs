// Documents benchmark in headless Chromium (Debian's), on a production build of the UI code:
// the first PDF of a run, loading the writer chunk and its fonts included, and a 1 000-row
// landscape list PDF. Prints medians; asserts nothing.
import { mkdtempSync, rmSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import {
  CHROMIUM, OPTIONS_CHROMIUM, construirePageMesure, mediane, servirDossier, taillesMorceaux,
} from '../support/page_mesure.mjs';

const MESURES = Number(process.env.MESURES ?? 5);
const LIGNES = 1000;
const OBJECTIFS_MS = { premier: 1500, liste: 3000 };

async function principal() {
  const dossier = mkdtempSync(join(tmpdir(), 'velkor-bench-documents-'));
  let serveur;
  let navigateur;
  try {
    await construirePageMesure('bench/documents/entree.ts', dossier);
    serveur = await servirDossier(dossier);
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
    console.log('Morceaux JS : ' + taillesMorceaux(dossier).map((t) => `${t.nom} ${t.ko.toFixed(0)} Kio`).join(', '));
  } finally {
    await navigateur?.close();
    serveur?.close();
    rmSync(dossier, { recursive: true, force: true });
  }
}

await principal();
