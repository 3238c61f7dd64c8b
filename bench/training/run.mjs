// Training benchmark in headless Chromium (Debian's), on a production build of the UI code: a
// certificate's first PDF in a fresh page (writer, Roboto fonts and the publisher's images loaded on
// the way) and a second certificate in the same page. Prints medians; asserts nothing.
import { mkdtempSync, rmSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import {
  CHROMIUM, OPTIONS_CHROMIUM, construirePageMesure, mediane, servirDossier, taillesMorceaux,
} from '../support/page_mesure.mjs';

const MESURES = Number(process.env.MESURES ?? 5);
const OBJECTIFS_MS = { premier: 1500, second: 500 };

async function principal() {
  const dossier = mkdtempSync(join(tmpdir(), 'velkor-bench-formation-'));
  let serveur;
  let navigateur;
  try {
    await construirePageMesure('bench/training/entree.ts', dossier);
    serveur = await servirDossier(dossier);
    const adresse = `http://127.0.0.1:${serveur.address().port}/`;
    navigateur = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: OPTIONS_CHROMIUM });

    // Each pair in a fresh page: nothing of the writer is loaded before the first (no caching).
    const premiers = [];
    const seconds = [];
    for (let i = 0; i < MESURES; i++) {
      const page = await navigateur.newPage();
      await page.goto(adresse);
      await page.waitForFunction(() => globalThis.__pret === true);
      premiers.push(await page.evaluate(() => globalThis.__certificat()));
      seconds.push(await page.evaluate(() => globalThis.__certificat()));
      await page.close();
    }

    const ligne = (nom, r, objectif) =>
      `${nom.padEnd(58)} ${mediane(r.map((x) => x.ms)).toFixed(0).padStart(6)} ms  (min ${Math.min(...r.map((x) => x.ms)).toFixed(0)}, max ${Math.max(...r.map((x) => x.ms)).toFixed(0)})  objectif ≤ ${objectif} ms  PDF ${(r[0].octets / 1024).toFixed(0)} Kio`;
    console.log(`Formation — Chromium ${navigateur.version()}, build de production, médiane de ${MESURES} mesures`);
    console.log(ligne('Premier certificat PDF (chargement du moteur compris)', premiers, OBJECTIFS_MS.premier));
    console.log(`  dont chargement du moteur, des polices et des images : médiane ${mediane(premiers.map((x) => x.chargement)).toFixed(0)} ms`);
    console.log(ligne('Second certificat PDF (moteur chargé)', seconds, OBJECTIFS_MS.second));
    console.log(`Charge de la machine (1 min) : ${loadavg()[0].toFixed(1)} sur ${cpus().length} cœurs`);
    console.log('Morceaux JS : ' + taillesMorceaux(dossier).map((t) => `${t.nom} ${t.ko.toFixed(0)} Kio`).join(', '));
  } finally {
    await navigateur?.close();
    serveur?.close();
    rmSync(dossier, { recursive: true, force: true });
  }
}

await principal();
