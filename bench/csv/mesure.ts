// Figures of CSV import and export in Chromium (1280×800), through the application's real list
// tools: a 1 000-line then a 10 000-line module 1 file chosen in "Importer CSV" (in the same page, to
// see the time grow with the row count and no faster), then "CSV" on the records.
import { statSync } from 'node:fs';
import { availableParallelism, loadavg } from 'node:os';
import type { Page } from 'playwright-core';
import { page_proprietaire, servir_application, type ApplicationServie } from '../../e2e/support/application';
import { lancer_chromium } from '../../e2e/support/chromium';
import { ouvrir_page_essai } from '../../e2e/support/page_essai';
import { objectifAuPlus } from '../support/objectif.mjs';
import type { Reference } from './entree';

const NOMBRE = 10_000;
/** The smaller file of the same run: the large one must take at most RAPPORT_MAX times as long. */
const NOMBRE_PETIT = 1_000;
const RAPPORT_MAX = 11;
/** Lines of the reference figure (bare store saves against the import routine, no screen). */
const NOMBRE_REFERENCE = 2_000;
const MODULE1 = 'Commandes portails, grilles, charrettes et devis clients';
const OBJECTIF_IMPORT_S = 15;
const OBJECTIF_EXPORT_MS = 1000;
const DELAI_MAX_MS = 600_000;

/** A module 1 file as a spreadsheet would give it: labels, grouped amounts, a few quoted values. */
function fichierModule1(nombre: number): string {
  const entete =
    'N° devis / commande;Date commande;Date pose / livraison;Client / Propriétaire;Ouvrage métallique;Profilés & Tôle;Nb ouvrages;' +
    'Prix unitaire ouvrage;Total commande;Avance reçue;Solde à percevoir;Paiement;Avancement atelier;Cotes (L×H cm), serrure & lieu pose';
  const clients = [
    'M. Anselme Kibangou (Moungali)',
    'Mme Prisca Mabiala',
    'M. Fulbert (Marché Total)',
    'Société Bâtir Plus',
    'M. Ngoma Éloi',
  ];
  const ouvrages = [
    'Portail coulissant / 2 battants',
    'Grille anti-vol fenêtre / porte',
    'Fenêtre ou Porte métallique',
    'Charrette / Pousse-pousse renforcé',
  ];
  const modes = ['Espèces', 'MTN Mobile Money', 'Airtel Money', 'Wave'];
  const statuts = ['Devis validé / Découpe fer', 'En soudure & meulage', 'Antirouille & Peinture', 'Posé, Livré & Soldé'];
  const deux = (n: number) => String(n).padStart(2, '0');
  const lignes = [entete];
  for (let i = 0; i < nombre; i++) {
    const prix = 25000 + ((i * 7919) % 400) * 1000;
    lignes.push(
      [
        `IMP-${String(i).padStart(5, '0')}`,
        `${deux(1 + (i % 28))}/${deux(1 + (i % 12))}/2026`,
        `${deux(1 + ((i * 13) % 28))}/${deux(1 + ((i * 5) % 12))}/2027`,
        `${clients[i % clients.length]} n°${i}`,
        ouvrages[i % ouvrages.length],
        'Tube carré 40×40 + Tôle 15/10',
        String(1 + (i % 7)),
        prix.toLocaleString('fr-FR'),
        '',
        String(((i * 104729) % 500) * 1000),
        '',
        modes[i % modes.length],
        statuts[i % statuts.length],
        i % 3 === 0 ? '"Portail 360×220 cm; serrure ""3 points"", 2 couches antirouille"' : '',
      ].join(';'),
    );
  }
  return '\uFEFF' + lignes.join('\r\n');
}

interface MesureImport {
  ms: number;
  message: string;
  images: number;
  plusLongueImageMs: number;
  progressionsVues: number;
}

/** The import routine alone against bare store saves of the same lines, without the screen. */
async function reference(): Promise<Reference> {
  const essai = await ouvrir_page_essai('bench/csv/entree.ts');
  try {
    return await essai.page.evaluate(
      ([texte, fiches]) => (globalThis as unknown as { __mesurer(t: string, n: number): Promise<Reference> }).__mesurer(texte, fiches),
      [fichierModule1(NOMBRE_REFERENCE), NOMBRE] as const,
    );
  } finally {
    await essai.fermer();
  }
}

/**
 * Chooses a file of `nombre` lines in "Importer CSV", as the browser would, and times it in the page
 * from the "change" event until the import's notice shows, counting frames meanwhile to see the page
 * stay alive and the progress figures drawn.
 */
async function mesurerImport(page: Page, nombre: number): Promise<MesureImport> {
  const texte = fichierModule1(nombre);
  const imp = (await page.evaluate(
    ({ texte, delai }) =>
      new Promise<MesureImport>((ok, ko) => {
        const champ = document.querySelector<HTMLInputElement>('input[type="file"]')!;
        const transfert = new DataTransfer();
        transfert.items.add(new File([texte], 'commandes.csv', { type: 'text/csv' }));
        champ.files = transfert.files;
        let images = 0;
        let plusLongue = 0;
        let derniere = performance.now();
        const progressions = new Set<string>();
        let fini = false;
        const image = (t: number) => {
          if (fini) return;
          images++;
          plusLongue = Math.max(plusLongue, t - derniere);
          derniere = t;
          const p = document.querySelector('.velkor-progression-import span')?.textContent;
          if (p) progressions.add(p);
          requestAnimationFrame(image);
        };
        const debut = performance.now();
        const minuterie = setTimeout(() => ko(new Error('import trop long')), delai);
        const observateur = new MutationObserver(() => {
          const message = document.querySelector('.velkor-avis-import-message')?.textContent ?? '';
          if (message === '') return;
          fini = true;
          observateur.disconnect();
          clearTimeout(minuterie);
          ok({ ms: performance.now() - debut, message, images, plusLongueImageMs: plusLongue, progressionsVues: progressions.size });
        });
        observateur.observe(document.body, { childList: true, subtree: true, characterData: true });
        requestAnimationFrame(image);
        champ.dispatchEvent(new Event('change', { bubbles: true }));
      }),
    { texte, delai: DELAI_MAX_MS },
  )) as MesureImport;
  if (imp.message !== `${nombre} ligne(s) importée(s) depuis le fichier CSV.`) throw new Error(`import : ${imp.message}`);
  return imp;
}

export async function main(): Promise<void> {
  const ref = await reference();
  const navigateur = await lancer_chromium();
  let serveur: ApplicationServie | null = null;
  try {
    serveur = await servir_application();
    const page = await page_proprietaire(navigateur, serveur.url);
    await page.getByRole('button', { name: MODULE1, exact: true }).first().click();
    await page.getByRole('heading', { name: MODULE1, level: 2 }).waitFor();
    await page.waitForTimeout(1000);

    const petit = await mesurerImport(page, NOMBRE_PETIT);
    await page.getByText(`${NOMBRE_PETIT} éléments`, { exact: true }).waitFor();
    await page.getByRole('button', { name: "Fermer l'avis d'import CSV" }).click();
    await page.waitForTimeout(1000);
    const imp = await mesurerImport(page, NOMBRE);
    await page.getByText(`${NOMBRE + NOMBRE_PETIT} éléments`, { exact: true }).waitFor();
    await page.getByRole('button', { name: "Fermer l'avis d'import CSV" }).click();
    await page.waitForTimeout(1000);

    // Export: from the click on "CSV" until its message, the file built, encoded and handed over.
    const exports: number[] = [];
    for (let k = 0; k < 5; k++) {
      if (k > 0) await page.getByRole('button', { name: 'Fermer le message' }).click();
      const [telechargement, ms] = await Promise.all([
        page.waitForEvent('download'),
        page.evaluate(
          () =>
            new Promise<number>((ok) => {
              const bouton = [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === 'CSV')!;
              const debut = performance.now();
              const observateur = new MutationObserver(() => {
                if (!document.querySelector('.velkor-espace .velkor-message p')?.textContent?.includes('CSV exportée(s)')) return;
                observateur.disconnect();
                ok(performance.now() - debut);
              });
              observateur.observe(document.body, { childList: true, subtree: true, characterData: true });
              bouton.click();
            }),
        ),
      ]);
      exports.push(ms);
      if (k === 0) {
        const taille = statSync(await telechargement.path()).size;
        console.log(`  (fichier exporté : ${(taille / 1024 / 1024).toFixed(2)} Mio)`);
      }
    }
    const tries = [...exports].sort((a, b) => a - b);

    const charge = loadavg()[0].toFixed(1);
    const parLigne = (ms: number) => `${(ms / ref.lignes).toFixed(2)} ms par ligne`;
    console.log(`CSV (Chromium, application complète, IndexedDB réel ; charge machine ${charge} sur ${availableParallelism()} cœurs)`);
    console.log(
      `  import de ${NOMBRE_PETIT} lignes du module 1 (par lots d'une transaction, une entrée d'audit par ligne) : ` +
        `${(petit.ms / 1000).toFixed(2)} s, soit ${(petit.ms / NOMBRE_PETIT).toFixed(2)} ms par ligne`,
    );
    console.log(
      `  import de ${NOMBRE} lignes du module 1 (même page, ${NOMBRE_PETIT} fiches déjà là) : ${(imp.ms / 1000).toFixed(2)} s, ` +
        `soit ${(imp.ms / NOMBRE).toFixed(2)} ms par ligne — ${objectifAuPlus(imp.ms / 1000, OBJECTIF_IMPORT_S, 's')}`,
    );
    const rapport = imp.ms / petit.ms;
    console.log(
      `  croissance : ${NOMBRE} lignes / ${NOMBRE_PETIT} lignes = ${rapport.toFixed(2)} fois le temps — ` +
        objectifAuPlus(rapport, RAPPORT_MAX),
    );
    console.log(
      `  pendant l'import : ${imp.images} images dessinées, plus long intervalle entre deux images ${imp.plusLongueImageMs.toFixed(0)} ms, ` +
        `${imp.progressionsVues} états « n / total » affichés`,
    );
    console.log(
      `  référence sans écran, ${ref.lignes} lignes : sauvegardes nues du magasin ${parLigne(ref.sauvegardesMs)}, ` +
        `routine d'import ${parLigne(ref.importMs)} ; texte et base64 d'un fichier de ${ref.fichesEcrites} fiches ${ref.ecritureMs.toFixed(0)} ms`,
    );
    console.log(
      `  export de ${NOMBRE + NOMBRE_PETIT} fiches (clic → message) : médiane ${tries[2].toFixed(0)} ms (min ${tries[0].toFixed(0)}, max ${tries[4].toFixed(0)}) — ` +
        objectifAuPlus(tries[2], OBJECTIF_EXPORT_MS, 'ms'),
    );
  } finally {
    await navigateur.fermer();
    await serveur?.fermer();
  }
}
