// Training benchmark in headless Chromium (Debian's), on a production build of the UI code: a
// certificate's first PDF in a fresh page (writer, Roboto fonts and the publisher's images loaded on
// the way) and a second certificate in the same page. Prints medians; asserts nothing.
import { ligneMesure, mediane, mesurerDansChromium } from '../support/page_mesure.mjs';

const MESURES = Number(process.env.MESURES ?? 5);
const OBJECTIFS_MS = { premier: 1500, second: 500 };

await mesurerDansChromium('bench/training/entree.ts', async ({ adresse, navigateur }) => {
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
  console.log(`Formation — Chromium ${navigateur.version()}, build de production, médiane de ${MESURES} mesures`);
  console.log(ligneMesure('Premier certificat PDF (chargement du moteur compris)', 56, premiers, OBJECTIFS_MS.premier));
  console.log(
    `  dont chargement du moteur, des polices et des images : médiane ${mediane(premiers.map((x) => x.chargement)).toFixed(0)} ms`,
  );
  console.log(ligneMesure('Second certificat PDF (moteur chargé)', 56, seconds, OBJECTIFS_MS.second));
});
