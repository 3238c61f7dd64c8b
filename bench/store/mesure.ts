// Node side of the store benchmark: runs the browser measurements in Chromium and prints them.
import { availableParallelism, loadavg } from 'node:os';
import { ouvrir_page_essai } from '../../e2e/support/page_essai';
import { objectifAuMoins, objectifAuPlus } from '../support/objectif.mjs';

const OBJECTIF_LECTURE_TRI_MS = 150;
const OBJECTIF_SAUVEGARDE_MS = 15;
const OBJECTIF_COMPTES_APRES_SAUVEGARDE_MS = 20;
/** Verification throughput against hashing alone over the same entries. */
const OBJECTIF_VERIFICATION_SUR_HACHAGE = 0.8;

interface Mesures {
  lectureTri: { lectureSeule: number; mediane: number; premiere: number; max: number };
  comptage: { parCurseur: number; chargementCopie: number; apresSauvegarde: number; sauvegardeComprise: number };
  sauvegarde: { mediane: number; max: number };
  verification: { ms: number; lectureMs: number; hachageMs: number; entrees: number };
}

const f = (ms: number) => `${ms.toFixed(1)} ms`;

export async function main(): Promise<void> {
  const essai = await ouvrir_page_essai('bench/store/entree.ts');
  try {
    const m = (await essai.page.evaluate(() => (globalThis as unknown as { __mesurer(): Promise<unknown> }).__mesurer())) as Mesures;
    const parSeconde = (m.verification.entrees / m.verification.ms) * 1000;
    const charge = loadavg()[0].toFixed(1);
    console.log(`Magasin (Chromium, IndexedDB réel ; charge machine ${charge} sur ${availableParallelism()} cœurs)`);
    console.log(
      `  lecture + filtre + tri de 20 000 fiches : médiane ${f(m.lectureTri.mediane)} (dont lecture ${f(m.lectureTri.lectureSeule)} ; première ${f(m.lectureTri.premiere)}, max ${f(m.lectureTri.max)}) — ${objectifAuPlus(m.lectureTri.mediane, OBJECTIF_LECTURE_TRI_MS, 'ms')}`,
    );
    console.log(
      `  comptes de l'accueil après une sauvegarde (20 000 fiches par module) : 95e centile ${f(m.comptage.apresSauvegarde)} ` +
        `(sauvegarde comprise, médiane ${f(m.comptage.sauvegardeComprise)}) — ` +
        objectifAuPlus(m.comptage.apresSauvegarde, OBJECTIF_COMPTES_APRES_SAUVEGARDE_MS, 'ms'),
    );
    console.log(
      `    pour comparaison : recompte des cinq tables par curseurs ${f(m.comptage.parCurseur)} ; lecture initiale de la copie en mémoire ${f(m.comptage.chargementCopie)}`,
    );
    console.log(
      `  une sauvegarde avec son audit : médiane ${f(m.sauvegarde.mediane)} (max ${f(m.sauvegarde.max)}) — ${objectifAuPlus(m.sauvegarde.mediane, OBJECTIF_SAUVEGARDE_MS, 'ms')}`,
    );
    const hachageParSeconde = (m.verification.entrees / m.verification.hachageMs) * 1000;
    const rapport = parSeconde / hachageParSeconde;
    console.log(
      `  vérification du journal (${m.verification.entrees} entrées, lue par lots) : ${f(m.verification.ms)}, soit ${Math.round(parSeconde)} entrées/s ; ` +
        `hachage seul des mêmes entrées déjà en mémoire : ${Math.round(hachageParSeconde)} entrées/s ; rapport ${rapport.toFixed(2)} — ` +
        objectifAuMoins(rapport, OBJECTIF_VERIFICATION_SUR_HACHAGE),
    );
    console.log(`    pour comparaison : lecture complète du journal (getAll + tri) ${f(m.verification.lectureMs)}`);
  } finally {
    await essai.fermer();
  }
}
