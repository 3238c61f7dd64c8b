// Node side of the backup benchmark: runs the browser measurements in Chromium and prints them.
import { availableParallelism, loadavg } from 'node:os';
import { ouvrir_page_essai } from '../../e2e/support/page_essai';

/** Goal: export and restore of 20 000 records each within 3 s, key derivation included. */
const OBJECTIF_MS = 3000;

interface Mesures {
  kdf: number;
  lecture: number;
  export: number;
  octets: number;
  restauration: number;
  exportAncien: number;
  restaurationAncienne: number;
  ecritureBrute: number;
  ecritureSansIndex: number;
  repetitions: number;
  fiches: number;
}

const f = (ms: number) => `${ms.toFixed(0)} ms`;
const verdict = (ms: number) => (ms <= OBJECTIF_MS ? 'objectif atteint' : 'objectif non atteint');
const charge = () =>
  loadavg()
    .map((c) => c.toFixed(1))
    .join(' / ');

export async function main(): Promise<void> {
  const essai = await ouvrir_page_essai('bench/sync/entree.ts');
  try {
    const chargeAvant = charge();
    const m = (await essai.page.evaluate(() => (globalThis as unknown as { __mesurer(): Promise<unknown> }).__mesurer())) as Mesures;
    console.log(`Sauvegarde chiffrée (Chromium, Web Crypto, IndexedDB réel) — sur ${m.repetitions} essais, le plus lent retenu`);
    console.log(`  charge machine (1 / 5 / 15 min) sur ${availableParallelism()} cœurs : ${chargeAvant} au début, ${charge()} à la fin`);
    console.log(
      `  dérivation PBKDF2-SHA-256 seule (600 000 itérations) : ${f(m.kdf)} ; lecture des ${m.fiches} fiches en base : ${f(m.lecture)}`,
    );
    console.log(
      `  export de ${m.fiches} fiches (fichier ${(m.octets / 1e6).toFixed(1)} Mo) : ${f(m.export)} (ancien chemin : ${f(m.exportAncien)})` +
        ` — objectif ≤ ${f(OBJECTIF_MS)} — ${verdict(m.export)}`,
    );
    console.log(
      `  restauration de ${m.fiches} fiches : ${f(m.restauration)} (ancien chemin : ${f(m.restaurationAncienne)})` +
        ` — objectif ≤ ${f(OBJECTIF_MS)} — ${verdict(m.restauration)}`,
    );
    console.log(
      `  plancher : IndexedDB seul remplace les tables par les ${m.fiches} fiches (requêtes brutes, une transaction) en ${f(m.ecritureBrute)}`,
    );
    console.log(`  les mêmes écritures dans des magasins sans index secondaire : ${f(m.ecritureSansIndex)}`);
  } finally {
    await essai.fermer();
  }
}
