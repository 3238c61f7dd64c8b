// Node side of the backup benchmark: runs the browser measurements in Chromium and prints them.
import { availableParallelism, loadavg } from 'node:os';
import { ouvrir_page_essai } from '../../e2e/support/page_essai';
import { objectifAuPlus } from '../support/objectif.mjs';

/** Goal: export and restore of 20 000 records each within 3 s, key derivation included. */
const OBJECTIF_MS = 3000;

interface Mesures {
  kdf: number;
  lecture: number;
  export: number;
  octets: number;
  restauration: number;
  fiches: number;
}

const f = (ms: number) => `${ms.toFixed(0)} ms`;

export async function main(): Promise<void> {
  const essai = await ouvrir_page_essai('bench/sync/entree.ts');
  try {
    const m = (await essai.page.evaluate(() => (globalThis as unknown as { __mesurer(): Promise<unknown> }).__mesurer())) as Mesures;
    console.log(`Sauvegarde chiffrée (Chromium, Web Crypto, IndexedDB réel ; charge machine ${loadavg()[0].toFixed(1)} sur ${availableParallelism()} cœurs) — médianes`);
    console.log(`  dérivation PBKDF2-SHA-256 seule (600 000 itérations) : ${f(m.kdf)} ; lecture des ${m.fiches} fiches en base : ${f(m.lecture)}`);
    console.log(`  export de ${m.fiches} fiches (fichier ${(m.octets / 1e6).toFixed(1)} Mo) : ${f(m.export)} — ${objectifAuPlus(m.export, OBJECTIF_MS, 'ms')}`);
    console.log(`  restauration de ${m.fiches} fiches : ${f(m.restauration)} — ${objectifAuPlus(m.restauration, OBJECTIF_MS, 'ms')}`);
  } finally {
    await essai.fermer();
  }
}
