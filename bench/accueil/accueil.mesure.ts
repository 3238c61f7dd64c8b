// Figures of the home screen's activity panels with 20 000 records in each of the five modules, in
// both engines the program meets: Chromium (1280×800) and the desktop program's own WebKitGTK
// window driven by WebKitWebDriver under Xvfb (skipped, with a word, when the program is not
// built). Measured from the moment the "Total enregistrements" card shows the count to the moment
// the three panels are drawn (laid out), in three situations: at start-up, after a write announced
// by another window (the cash book read again, then counted), and on coming back to the home
// screen from a module. Goal: ≤ 50 ms after the counts (median of the runs). Each case also says
// whether the panels reached the frame that first shows the counts, and the phases of the panels'
// work as the page's timeline holds them (the fetch of their code, each computation, the first
// width read, which lays the page out, the drawing), from the moment the counts were seen.
import { existsSync } from 'node:fs';
import { it } from 'vitest';
import { calculerChamps, MODULES } from '../../ui/catalogue';
import { canalEcritures } from '../../ui/store/avisEcritures';
import { servir_application, type ApplicationServie } from '../../e2e/support/application';
import { EXECUTABLE, chargeMachine, mesurerDansChromium, mesurerDansFenetreBureau, ms, type Moteur } from '../support/moteurs';
import { objectifAuPlus } from '../support/objectif.mjs';
import { mediane } from '../support/statistiques';
import { semerModules, surveillerAccueil, type MesurePanneaux, type ModeleModule } from './scenarios_page';

const PAR_MODULE = 20_000;
/** Every fiftieth seeded record is a training record, which the counts leave out. */
const TOTAL = MODULES.length * (PAR_MODULE - PAR_MODULE / 50);
const LOT_SEMIS = 4000;
const DEMARRAGES = 3;
const ECRITURES = 5;
const RETOURS = 5;
const OBJECTIF_MS = 50;
const MODULE_CAISSE = MODULES[4].nom;

const MODELES: ModeleModule[] = MODULES.map((m) => ({
  table: m.table,
  champs: m.champs.map((c) => ({ cle: c.cle, type: c.type, options: c.options, calcule: c.calcule })),
  exemples: m.exemples.map((e) => calculerChamps(m, e)),
}));

const signe = (n: number) => (n >= 0 ? '+' : '−') + Math.abs(n).toFixed(1);

/**
 * The panels' work, median over the runs, each phase from the counts shown (negative: before them),
 * with its length when it is a stretch (the fetch of the code, a computation).
 */
function phases(mesures: MesurePanneaux[]): string {
  const parNom = new Map<string, { debuts: number[]; durees: number[] }>();
  for (const m of mesures) {
    for (const r of m.reperes) {
      const p = parNom.get(r.nom) ?? { debuts: [], durees: [] };
      p.debuts.push(r.debut);
      p.durees.push(r.duree);
      parNom.set(r.nom, p);
    }
  }
  const liste = [...parNom].map(([nom, p]) => ({ nom, debut: mediane(p.debuts), duree: mediane(p.durees), fois: p.debuts.length }));
  liste.sort((a, b) => a.debut - b.debut);
  const textes = liste.map(
    (p) => `${p.nom} ${signe(p.debut)}${p.duree > 0 ? ` (${p.duree.toFixed(1)})` : ''}${p.fois !== mesures.length ? ` ×${p.fois}` : ''}`,
  );
  return `      phases (ms depuis les comptes, médianes ; durée entre parenthèses) : ${textes.join(', ') || 'aucune'}`;
}

function ligne(titre: string, mesures: MesurePanneaux[]): string {
  const valides = mesures.filter((m) => !m.tropTard);
  if (valides.length === 0) return `    ${titre} : non mesuré (les comptes étaient déjà affichés au début de la surveillance)`;
  const dessins = valides.map((m) => m.panneaux);
  const med = mediane(dessins);
  return (
    `    ${titre} (${valides.length} fois) : médiane ${ms(med)}, max ${ms(Math.max(...dessins))}, ` +
    `image suivante médiane ${ms(mediane(valides.map((m) => m.image)))}, ` +
    `dans la même image que les comptes ${valides.filter((m) => m.memeImage).length} fois sur ${valides.length} — ` +
    `${objectifAuPlus(med, OBJECTIF_MS, 'ms')}\n` +
    phases(valides)
  );
}

async function mesurer(moteur: Moteur): Promise<string[]> {
  const debutSemis = Date.now();
  // In batches: one call of the WebKitGTK window's driver may not last a minute.
  const maintenantMs = Date.now();
  for (const modele of MODELES) {
    for (let debut = 0; debut < PAR_MODULE; debut += LOT_SEMIS) {
      await moteur.executer(semerModules, { modules: [modele], debut, fin: Math.min(PAR_MODULE, debut + LOT_SEMIS), maintenantMs });
    }
  }
  const semis = ((Date.now() - debutSemis) / 1000).toFixed(1);

  const demarrages: MesurePanneaux[] = [];
  for (let n = 0; n < DEMARRAGES; n++) {
    await moteur.recharger();
    demarrages.push(await moteur.executer(surveillerAccueil, { total: TOTAL }));
  }

  const ecritures: MesurePanneaux[] = [];
  for (let n = 0; n < ECRITURES; n++) {
    await new Promise((r) => setTimeout(r, 300));
    ecritures.push(
      await moteur.executer(surveillerAccueil, {
        total: TOTAL + n + 1,
        soldeDifferent: true,
        declencheur: { genre: 'ecriture', canal: canalEcritures(''), numero: n },
      }),
    );
  }

  const retours: MesurePanneaux[] = [];
  for (let n = 0; n < RETOURS; n++) {
    await new Promise((r) => setTimeout(r, 300));
    retours.push(
      await moteur.executer(surveillerAccueil, {
        total: TOTAL + ECRITURES,
        apresDepart: true,
        declencheur: { genre: 'aller_retour', module: MODULE_CAISSE },
      }),
    );
  }

  const valides = demarrages.filter((m) => !m.tropTard);
  const comptes = valides.length
    ? `, comptes affichés ${ms(mediane(valides.map((m) => m.comptes))).trim()} après le début du chargement de la page`
    : '';
  return [
    `  ${moteur.nom} (${PAR_MODULE} fiches par module écrites en ${semis} s)`,
    ligne(`démarrage : comptes affichés → panneaux dessinés${comptes}`, demarrages),
    ligne('écriture d’une autre fenêtre (caisse relue, comptée) : comptes → panneaux', ecritures),
    ligne('retour à l’accueil depuis un module : comptes → panneaux', retours),
  ];
}

function chromium(application: ApplicationServie): Promise<string[]> {
  // Answers as soon as the new page runs scripts (before its home screen).
  return mesurerDansChromium(
    application,
    async (page) => {
      await page.reload({ waitUntil: 'domcontentloaded' });
    },
    mesurer,
  );
}

function webkit(): Promise<string[]> {
  return mesurerDansFenetreBureau(async (wd) => {
    await wd.executer('window.__velkorMesureAncienne = true; location.reload();');
    // The new page: its document is there once the old one's marker is gone.
    for (let essai = 0; essai < 600; essai++) {
      await new Promise((r) => setTimeout(r, 50));
      try {
        if (await wd.executer<boolean>("return document.readyState !== 'loading' && !window.__velkorMesureAncienne;")) return;
      } catch {
        // the page is between two documents
      }
    }
  }, mesurer);
}

it('home screen panels figures', async () => {
  const lignes = [`\nPanneaux de l’accueil, ${PAR_MODULE} fiches dans chacun des ${MODULES.length} modules (${chargeMachine()})`];
  let application: ApplicationServie | null = null;
  try {
    application = await servir_application();
    lignes.push(...(await chromium(application)));
  } finally {
    await application?.fermer();
  }
  // Each engine's figures are printed as soon as they are known.
  console.log(lignes.join('\n'));
  if (existsSync(EXECUTABLE)) console.log((await webkit()).join('\n'));
  else console.log(`  WebKitGTK : non mesuré, ${EXECUTABLE} introuvable (make build)`);
});
