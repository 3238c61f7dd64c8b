// Figures of the module workspace with 20 000 orders in module 1, in both engines the program meets:
// Chromium (1280×800) and the desktop program's own WebKitGTK window driven by WebKitWebDriver
// under Xvfb (skipped, with a word, when the program is not built). Each engine runs the same
// scenarios (scenarios_page.ts) in the same run, and the goals are ratios or percentiles measured
// there: first screen of the module ≤ 0.3 × one getAll of its store; search keystroke ≤ 50 ms (95th
// percentile) and ≤ 25 ms (median); sorting by a heading ≤ 100 ms at 500 records and ≤ 300 ms at 5 000.
// In WebKitGTK the same keystrokes are also typed into a bare window's lone search field, before and
// after the program's window: the engine's own cost of an edit, printed beside the program's.
import { existsSync } from 'node:fs';
import { it } from 'vitest';
import { servir_application, type ApplicationServie } from '../../e2e/support/application';
import {
  EXECUTABLE,
  TITRE_ACCUEIL_XPATH,
  chargeMachine,
  mesurerDansChromium,
  mesurerDansFenetreBureau,
  ms,
  type Moteur,
} from '../support/moteurs';
import { objectifAuPlus } from '../support/objectif.mjs';
import { executerDansFenetreNue, fenetreNueDisponible } from '../support/fenetreNue';
import { centile, mediane } from '../support/statistiques';
import { ENTETES_TRI, MODULE1, frapper, lecturesBrutes, ouvrirModule, revenirAccueil, semerCommandes, trier } from './scenarios_page';

const NOMBRE = 20_000;
const OUVERTURES = 5;
const RECHERCHES = ['kibangou', 'mtn mobile', 'fer-zqv-4'];
const PAUSE_AVANT_FRAPPE_MS = 1000;
const OBJECTIF_PREMIER_ECRAN_SUR_GETALL = 0.3;
const OBJECTIF_FRAPPE_MS = 50;
const OBJECTIF_FRAPPE_MEDIANE_MS = 25;
/** Sizes at which sorting is timed, with their goals (ms). */
const TRIS: [number, number][] = [
  [500, 100],
  [5000, 300],
];

/** A keystroke's three figures, over many keystrokes. */
interface FrappesMesurees {
  /** Until the input event's microtasks have run and layout is done. */
  rendu: number[];
  /** Until the page's next task, after the engine's rendering update. */
  tache: number[];
  /** Until the next frame. */
  image: number[];
}

/** The figures of every keystroke of `series` (what `frapper` answered, text by text). */
function regrouper(series: Awaited<ReturnType<typeof frapper>>[]): FrappesMesurees {
  const toutes = series.flat();
  return { rendu: toutes.map((m) => m.rendu), tache: toutes.map((m) => m.tache), image: toutes.map((m) => m.image) };
}

interface Mesures {
  lignes: string[];
  frappes: FrappesMesurees;
}

/** The same scenarios in one engine, on a device whose owner is set up and whose home is shown. */
async function mesurer(moteur: Moteur): Promise<Mesures> {
  // Orders written behind the application's back, then a start of the application on them (which
  // reads them once for the home counts): first the sizes at which sorting is timed, then 20 000.
  const tris: string[] = [];
  let semees = 0;
  for (const [taille, objectif] of TRIS) {
    await moteur.executer(semerCommandes, { debut: semees, fin: taille });
    semees = taille;
    await moteur.recharger();
    await moteur.executer(revenirAccueil, taille);
    await moteur.executer(ouvrirModule, { nom: MODULE1, nombre: taille });
    const mesures = await moteur.executer(trier, ENTETES_TRI);
    const rendus = mesures.map((m) => m.rendu);
    const pire = Math.max(...rendus);
    tris.push(
      `    tri par un en-tête, ${taille} fiches (→ liste triée, mise en page), ${mesures.length} clics : médiane ${ms(mediane(rendus))}, max ${ms(pire)}, image suivante médiane ${ms(mediane(mesures.map((m) => m.image)))} — ${objectifAuPlus(mediane(rendus), objectif, 'ms')}`,
    );
    await moteur.executer(revenirAccueil, taille);
  }
  await moteur.executer(semerCommandes, { debut: semees, fin: NOMBRE });
  await moteur.recharger();
  await moteur.executer(revenirAccueil, NOMBRE);
  const brutes = await moteur.executer(lecturesBrutes, 3);

  const ouvertures: { liste: number; complet: number }[] = [];
  for (let n = 0; n < OUVERTURES; n++) {
    if (n > 0) await moteur.executer(revenirAccueil, NOMBRE);
    await new Promise((r) => setTimeout(r, 500));
    ouvertures.push(await moteur.executer(ouvrirModule, { nom: MODULE1, nombre: NOMBRE }));
  }

  await new Promise((r) => setTimeout(r, PAUSE_AVANT_FRAPPE_MS));
  const series: Awaited<ReturnType<typeof frapper>>[] = [];
  const details: string[] = [];
  for (const texte of RECHERCHES) {
    const mesures = await moteur.executer(frapper, { texte, nom: MODULE1 });
    details.push(`    « ${texte} » : ` + mesures.map((m) => m.rendu.toFixed(1)).join(' / ') + ` ms  → ${mesures.at(-1)?.lignes}`);
    series.push(mesures);
  }
  const toutes = regrouper(series);
  const { rendu: frappes, tache: taches, image: images } = toutes;

  const getAll = mediane(brutes);
  const [premiere, ...suivantes] = ouvertures;
  const rapport = premiere.liste / getAll;
  const p95 = centile(frappes, 95);
  const lignes = [
    `  ${moteur.nom}`,
    `    getAll seul des ${NOMBRE} fiches (3 fois) : médiane ${ms(getAll)}`,
    `    premier écran du module (cartes et premières lignes triées) : ${ms(premiere.liste)} = ${rapport.toFixed(2)} × getAll — ${objectifAuPlus(rapport, OBJECTIF_PREMIER_ECRAN_SUR_GETALL)}`,
    `    réouvertures (${suivantes.length}) : médiane ${ms(mediane(suivantes.map((o) => o.liste)))}, max ${ms(Math.max(...suivantes.map((o) => o.liste)))}`,
    `    frappe dans la recherche (→ liste à jour, mise en page), ${frappes.length} frappes : médiane ${ms(mediane(frappes))}, 95e centile ${ms(p95)} — ${objectifAuPlus(p95, OBJECTIF_FRAPPE_MS, 'ms')}`,
    `    frappe dans la recherche, médiane : ${ms(mediane(frappes))} — ${objectifAuPlus(mediane(frappes), OBJECTIF_FRAPPE_MEDIANE_MS, 'ms')}`,
    `    frappe (→ tâche suivante de la page, après le rendu du moteur) : médiane ${ms(mediane(taches))}, 95e centile ${ms(centile(taches, 95))}`,
    `    frappe (→ image suivante) : médiane ${ms(mediane(images))}, 95e centile ${ms(centile(images, 95))}`,
    ...details,
    ...tris,
  ];
  return { lignes, frappes: toutes };
}

const resume = (valeurs: number[]) => `médiane ${ms(mediane(valeurs))}, 95e centile ${ms(centile(valeurs, 95))}`;

/** The bare window's keystrokes beside the program's: what the engine costs by itself, what the program adds. */
function lignesPlancher(programme: FrappesMesurees, nue: FrappesMesurees): string[] {
  const ecart = (cle: keyof FrappesMesurees) => mediane(programme[cle]) - mediane(nue[cle]);
  return [
    `    fenêtre nue (mêmes réglages et taille, un champ de recherche seul, ${nue.image.length} frappes avant et après le programme) :`,
    `      → microtâches et mise en page : ${resume(nue.rendu)}`,
    `      → tâche suivante (après le rendu du moteur) : ${resume(nue.tache)}`,
    `      → image suivante : ${resume(nue.image)}`,
    // The keystroke goals applied up to the next frame, to the program and to the bare field: what
    // the engine's own redraw after an edit leaves to any page.
    `    frappe → image suivante, objectifs de la frappe : programme médiane ${ms(mediane(programme.image))} — ${objectifAuPlus(mediane(programme.image), OBJECTIF_FRAPPE_MEDIANE_MS, 'ms')} ; 95e centile ${ms(centile(programme.image, 95))} — ${objectifAuPlus(centile(programme.image, 95), OBJECTIF_FRAPPE_MS, 'ms')}`,
    `      fenêtre nue médiane ${ms(mediane(nue.image))} — ${objectifAuPlus(mediane(nue.image), OBJECTIF_FRAPPE_MEDIANE_MS, 'ms')} ; 95e centile ${ms(centile(nue.image, 95))} — ${objectifAuPlus(centile(nue.image, 95), OBJECTIF_FRAPPE_MS, 'ms')}`,
    `    ajouté par le programme au-dessus de la fenêtre nue (écart des médianes) : tâche suivante ${ms(ecart('tache'))}, image suivante ${ms(ecart('image'))} ; rapport des médianes de l'image suivante ${(mediane(programme.image) / mediane(nue.image)).toFixed(2)}`,
  ];
}

// Both reloads wait for the home screen (the window stays unlocked).
function chromium(application: ApplicationServie): Promise<Mesures> {
  return mesurerDansChromium(
    application,
    async (page) => {
      await page.reload();
      await page.getByRole('heading', { name: /^Tableau de bord/ }).waitFor({ timeout: 300_000 });
    },
    mesurer,
  );
}

/** The same keystrokes typed by the same scenario into the bare window's lone search field. */
function frappesFenetreNue(): Promise<Awaited<ReturnType<typeof frapper>>[]> {
  const nom = 'la fenêtre nue';
  return executerDansFenetreNue(
    frapper,
    RECHERCHES.map((texte) => ({ texte, nom })),
    `<input type=search aria-label="Rechercher dans ${nom}" style="width: 320px"><p>Fenêtre nue</p>`,
  );
}

async function webkit(): Promise<string[]> {
  const avant = fenetreNueDisponible() ? await frappesFenetreNue() : null;
  const { lignes, frappes } = await mesurerDansFenetreBureau(async (wd) => {
    await wd.executer('location.reload();');
    await new Promise((r) => setTimeout(r, 1000));
    await wd.trouver({ xpath: TITRE_ACCUEIL_XPATH }, 300_000);
  }, mesurer);
  if (!avant) return [...lignes, '    fenêtre nue : non mesurée, velkor_bare_window introuvable (make build)'];
  const apres = await frappesFenetreNue();
  return [...lignes, ...lignesPlancher(frappes, regrouper([...avant, ...apres]))];
}

it('module workspace figures', async () => {
  const lignes = [`\nEspace de travail, ${NOMBRE} fiches dans le module 1 (${chargeMachine()})`];
  let application: ApplicationServie | null = null;
  try {
    application = await servir_application();
    lignes.push(...(await chromium(application)).lignes);
  } finally {
    await application?.fermer();
  }
  if (existsSync(EXECUTABLE)) lignes.push(...(await webkit()));
  else lignes.push(`  WebKitGTK : non mesuré, ${EXECUTABLE} introuvable (make build)`);
  console.log(lignes.join('\n'));
});
