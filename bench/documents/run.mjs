// Documents benchmark in headless Chromium (Debian's), on a production build of the UI code:
// the first PDF of a run, loading the writer chunk and its fonts included, and a 1 000-row
// landscape list PDF. Prints medians; asserts nothing.
import { ligneMesure, mediane, mesurerDansChromium } from '../support/page_mesure.mjs';

const MESURES = Number(process.env.MESURES ?? 5);
const LIGNES = 1000;
const OBJECTIFS_MS = { premier: 1500, liste: 3000 };

await mesurerDansChromium('bench/documents/entree.ts', async ({ adresse, navigateur }) => {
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

  console.log(`Documents — Chromium ${navigateur.version()}, build de production, médiane de ${MESURES} mesures`);
  console.log(ligneMesure('Premier PDF (fiche, chargement du moteur compris)', 48, premiers, OBJECTIFS_MS.premier));
  console.log(`  dont chargement du moteur et des polices : médiane ${mediane(premiers.map((x) => x.chargement)).toFixed(0)} ms`);
  console.log(ligneMesure(`Liste paysage de ${LIGNES} lignes (moteur chargé)`, 48, listes, OBJECTIFS_MS.liste));
});
