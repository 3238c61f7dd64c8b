// Node side of the store benchmark: runs the browser measurements in Chromium and prints them.
import { availableParallelism, loadavg } from 'node:os';
import { ouvrir_page_essai } from '../../e2e/support/page_essai';

const OBJECTIF_LECTURE_TRI_MS = 150;
const OBJECTIF_SAUVEGARDE_MS = 15;
const OBJECTIF_VERIFICATION_PAR_S = 50_000;

interface Mesures {
  lectureTri: { lectureSeule: number; mediane: number; premiere: number; max: number };
  comptage: { parLecture: number; parCurseur: number };
  sauvegarde: { mediane: number; max: number };
  verification: { ms: number; lectureMs: number; hachageMs: number; entrees: number };
}

const f = (ms: number) => `${ms.toFixed(1)} ms`;

export async function main(): Promise<void> {
  const essai = await ouvrir_page_essai('bench/store/entree.ts');
  try {
    const m = (await essai.page.evaluate(() =>
      (globalThis as unknown as { __mesurer(): Promise<unknown> }).__mesurer(),
    )) as Mesures;
    const parSeconde = (m.verification.entrees / m.verification.ms) * 1000;
    const charge = loadavg()[0].toFixed(1);
    console.log(`Magasin (Chromium, IndexedDB réel ; charge machine ${charge} sur ${availableParallelism()} cœurs)`);
    console.log(
      `  lecture + filtre + tri de 20 000 fiches : médiane ${f(m.lectureTri.mediane)} (dont lecture ${f(m.lectureTri.lectureSeule)} ; première ${f(m.lectureTri.premiere)}, max ${f(m.lectureTri.max)}) — objectif ≤ ${OBJECTIF_LECTURE_TRI_MS} ms`,
    );
    console.log(
      `  comptage hors formation des cinq tables : médiane ${f(m.comptage.parCurseur)} par curseurs (lecture complète puis filtre : ${f(m.comptage.parLecture)})`,
    );
    console.log(
      `  une sauvegarde avec son audit : médiane ${f(m.sauvegarde.mediane)} (max ${f(m.sauvegarde.max)}) — objectif ≤ ${OBJECTIF_SAUVEGARDE_MS} ms`,
    );
    console.log(
      `  vérification du journal (${m.verification.entrees} entrées) : ${f(m.verification.ms)}, soit ${Math.round(parSeconde)} entrées/s ` +
        `(lecture ${f(m.verification.lectureMs)}, hachage ${f(m.verification.hachageMs)}) — objectif ≥ ${OBJECTIF_VERIFICATION_PAR_S} entrées/s`,
    );
  } finally {
    await essai.fermer();
  }
}
