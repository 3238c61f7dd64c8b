// Node side of the sync package benchmark: runs the browser measurement in Chromium and prints it.
import { availableParallelism, loadavg } from 'node:os';
import { ouvrir_page_essai } from '../../e2e/support/page_essai';
import { objectifAuPlus } from '../support/objectif.mjs';

/** Goal: the dialog on screen ≤ 3 s after the package's text is handed to the import. */
const OBJECTIF_MS = 3000;

interface Mesures {
  fiches: number;
  conflits: number;
  preparation: { premierImport: number; export: number };
  lectureSeule: number;
  jusquAuDialogue: number[];
  detail: { analyse: number; import: number; affichage: number };
  octets: number;
}

const f = (ms: number) => `${ms.toFixed(0)} ms`;

export async function main(): Promise<void> {
  const essai = await ouvrir_page_essai('bench/sync/entreeConflits.ts');
  try {
    essai.page.setDefaultTimeout(600_000);
    const m = (await essai.page.evaluate(() => (globalThis as unknown as { __mesurer(): Promise<unknown> }).__mesurer())) as Mesures;
    const tri = [...m.jusquAuDialogue].sort((a, b) => a - b);
    const mediane = tri[Math.floor(tri.length / 2)];
    console.log(
      `Paquet de synchronisation (Chromium, IndexedDB réel ; charge machine ${loadavg()[0].toFixed(1)} sur ${availableParallelism()} cœurs)`,
    );
    console.log(
      `  paquet de ${m.fiches} fiches (${(m.octets / 1e6).toFixed(1)} Mo), dont ${m.conflits} modifiées des deux côtés sur le même champ`,
    );
    console.log(`  préparation : premier import ${f(m.preparation.premierImport)}, export avec bases ${f(m.preparation.export)}`);
    console.log(
      `  du texte du fichier au dialogue affiché : médiane ${f(mediane)} sur ${tri.length} essais (${tri.map(f).join(', ')}) ; ` +
        `dernier essai : analyse JSON ${f(m.detail.analyse)}, import ${f(m.detail.import)}, affichage ${f(m.detail.affichage)}`,
    );
    console.log(
      `  référence : lecture seule des ${m.fiches} fiches locales (IndexedDB) ${f(m.lectureSeule)} — l'import le plus simple la fait aussi`,
    );
    console.log(`  médiane ${f(mediane)} — ${objectifAuPlus(mediane, OBJECTIF_MS, 'ms')}`);
  } finally {
    await essai.fermer();
  }
}
