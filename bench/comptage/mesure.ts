// Node side of the counting benchmark: runs the browser measurements in Chromium and prints them.
import { availableParallelism, loadavg } from 'node:os';
import { ouvrir_page_essai } from '../../e2e/support/page_essai';

interface Chrono {
  mediane: number;
  max: number;
  /** Longest task of the page (tasks under 50 ms are not reported: 0). */
  tacheLaPlusLongue: number;
  total: number;
}

const f = (c: Chrono) =>
  `médiane ${c.mediane.toFixed(1)} ms, max ${c.max.toFixed(1)} ms, plus longue tâche ${c.tacheLaPlusLongue ? c.tacheLaPlusLongue.toFixed(0) + ' ms' : '< 50 ms'} (${c.total} fiches comptées)`;

export async function main(): Promise<void> {
  const essai = await ouvrir_page_essai('bench/comptage/entree.ts');
  try {
    const m = (await essai.page.evaluate(() =>
      (globalThis as unknown as { __mesurer(): Promise<unknown> }).__mesurer(),
    )) as { fiches: number; lectureComplete: Chrono; curseurs: Chrono };
    if (m.lectureComplete.total !== m.curseurs.total) throw new Error('les deux comptages diffèrent');
    console.log(`Comptage hors formation, ${m.fiches} fiches dans le module 1 (Chromium ; charge machine ${loadavg()[0].toFixed(1)} sur ${availableParallelism()} cœurs)`);
    console.log(`  lecture complète des cinq tables puis filtre : ${f(m.lectureComplete)}`);
    console.log(`  curseurs dans une transaction             : ${f(m.curseurs)}`);
  } finally {
    await essai.fermer();
  }
}
