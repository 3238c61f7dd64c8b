// The real desktop window under WebDriver: a virtual display of its own (Xvfb), WebKitWebDriver on a
// free port, and a session whose browser is our executable, started on a fresh device (temporary
// home and data folders, so the user's records are never touched). Everything started here is
// stopped by `fermer`, also after a failure, and when the test process itself exits.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, beforeEach } from 'vitest';
import { litteral_xpath, SessionWebDriver, type Element } from './webdriver';

export const CHEMIN_WEBKITWEBDRIVER = '/usr/bin/WebKitWebDriver';
export const CHEMIN_XVFB = '/usr/bin/Xvfb';

/** Starting the display, the driver and the window; generous for two loaded cores. */
const DELAI_DEMARRAGE_MS = 90_000;
/** How long a process group may take to end after SIGTERM before it is killed. */
const DELAI_ARRET_MS = 5_000;
/** Ports tried for the driver before giving up. */
const ESSAIS_PILOTE = 3;
/** Finding an element waits this long for the interface to show it. */
const ATTENTE_ELEMENT_MS = 20_000;

export interface FenetreBureau {
  session: SessionWebDriver;
  /** The temporary folder holding the device's home, data and documents. */
  dossier: string;
  /** Where the window's prints go (GTK's print-to-file printer, its dialog answered by the program). */
  impressionPdf: string;
  /** What the driver and the program wrote, for a failure's report. */
  journal(): string;
  /** Ends the session, the driver, the program and the display, then removes the folder. */
  fermer(): Promise<void>;
}

/** Process groups still running, killed if the test process exits without cleaning up. */
const groupesVivants = new Set<number>();
process.on('exit', () => {
  for (const groupe of groupesVivants) {
    try {
      process.kill(-groupe, 'SIGKILL');
    } catch {
      // already gone
    }
  }
});

function groupeVivant(groupe: number): boolean {
  try {
    process.kill(-groupe, 0);
    return true;
  } catch {
    return false;
  }
}

/** SIGTERM to the whole group (the driver's children included), SIGKILL if it lingers. */
async function arreterGroupe(enfant: ChildProcess): Promise<void> {
  const groupe = enfant.pid;
  if (groupe === undefined) return;
  const signaler = (signal: NodeJS.Signals) => {
    try {
      process.kill(-groupe, signal);
    } catch {
      // already gone
    }
  };
  signaler('SIGTERM');
  const limite = Date.now() + DELAI_ARRET_MS;
  while (groupeVivant(groupe) && Date.now() < limite) await new Promise((r) => setTimeout(r, 100));
  if (groupeVivant(groupe)) signaler('SIGKILL');
  while (groupeVivant(groupe)) await new Promise((r) => setTimeout(r, 50));
  groupesVivants.delete(groupe);
}

/**
 * Kills the group once this process is gone, however it ended (a test run stopped by a signal runs
 * no exit handler); ends by itself with the group.
 */
function surveillerGroupe(groupe: number): void {
  const veilleur = spawn(
    '/bin/sh',
    [
      '-c',
      'while kill -0 "$1" 2>/dev/null && kill -0 "-$2" 2>/dev/null; do sleep 1; done; kill -KILL "-$2" 2>/dev/null',
      'veilleur',
      String(process.pid),
      String(groupe),
    ],
    { detached: true, stdio: 'ignore' },
  );
  veilleur.unref();
}

/** Spawns `programme` as the leader of a new process group, its output kept in `sortie`. */
function lancerGroupe(programme: string, args: string[], env: NodeJS.ProcessEnv, sortie: string[]): ChildProcess {
  const enfant = spawn(programme, args, { env, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  if (enfant.pid !== undefined) {
    groupesVivants.add(enfant.pid);
    surveillerGroupe(enfant.pid);
  }
  const garder = (morceau: Buffer) => {
    sortie.push(morceau.toString('utf8'));
    if (sortie.length > 2000) sortie.splice(0, sortie.length - 2000);
  };
  enfant.stdout?.on('data', garder);
  enfant.stderr?.on('data', garder);
  return enfant;
}

/** Rejects when the process ends or cannot start, so a wait never outlives its cause. */
function finDuProcessus(enfant: ChildProcess, nom: string): Promise<never> {
  return new Promise((_, rejeter) => {
    enfant.once('error', (e) => rejeter(new Error(`${nom} ne démarre pas : ${e.message}`)));
    enfant.once('exit', (code, signal) => rejeter(new Error(`${nom} s'est arrêté (code ${code}, signal ${signal})`)));
  });
}

/** Starts Xvfb on the first free display it finds itself (-displayfd) and answers ":N". */
async function lancerXvfb(sortie: string[]): Promise<{ processus: ChildProcess; affichage: string }> {
  const processus = lancerGroupe(CHEMIN_XVFB, ['-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], process.env, sortie);
  const numero = new Promise<string>((resoudre) => {
    let lu = '';
    processus.stdout?.on('data', (morceau: Buffer) => {
      lu += morceau.toString('utf8');
      const trouve = /^(\d+)\n/.exec(lu);
      if (trouve) resoudre(trouve[1]);
    });
  });
  const arret = finDuProcessus(processus, 'Xvfb');
  arret.catch(() => undefined);
  try {
    const n = await Promise.race([numero, arret, expiration(DELAI_DEMARRAGE_MS, 'Xvfb ne donne pas son affichage')]);
    return { processus, affichage: ':' + n };
  } catch (erreur) {
    await arreterGroupe(processus);
    throw erreur;
  }
}

function expiration(ms: number, message: string): Promise<never> {
  return new Promise((_, rejeter) => setTimeout(() => rejeter(new Error(message)), ms).unref());
}

async function portLibre(): Promise<number> {
  return new Promise((resoudre, rejeter) => {
    const serveur = createServer();
    serveur.once('error', rejeter);
    serveur.listen(0, '127.0.0.1', () => {
      const adresse = serveur.address();
      const port = typeof adresse === 'object' && adresse ? adresse.port : 0;
      serveur.close(() => resoudre(port));
    });
  });
}

/** Polls the driver's status until it is ready to open a session. */
async function attendrePilote(url: string, pilote: ChildProcess): Promise<void> {
  const arret = finDuProcessus(pilote, 'WebKitWebDriver');
  arret.catch(() => undefined);
  const limite = Date.now() + DELAI_DEMARRAGE_MS;
  while (Date.now() < limite) {
    try {
      const reponse = await Promise.race([fetch(url + '/status', { signal: AbortSignal.timeout(2_000) }), arret]);
      const corps = (await reponse.json()) as { value?: { ready?: boolean } };
      if (corps.value?.ready) return;
    } catch (erreur) {
      if (pilote.exitCode !== null || pilote.signalCode !== null) throw erreur;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('WebKitWebDriver ne répond pas sur ' + url);
}

/**
 * Starts WebKitWebDriver on a free port and answers its address. The port is free when chosen but
 * another program may take it first: the driver then stops at once, and another port is tried.
 */
async function lancerPilote(env: NodeJS.ProcessEnv, sortie: string[], processus: ChildProcess[]): Promise<string> {
  for (let essai = 1; ; essai++) {
    const url = `http://127.0.0.1:${await portLibre()}`;
    const pilote = lancerGroupe(CHEMIN_WEBKITWEBDRIVER, [`--port=${new URL(url).port}`], env, sortie);
    processus.push(pilote);
    try {
      await attendrePilote(url, pilote);
      return url;
    } catch (erreur) {
      const arrete = pilote.exitCode !== null || pilote.signalCode !== null;
      if (!arrete || essai === ESSAIS_PILOTE) throw erreur;
    }
  }
}

const cheminImpression = (dossier: string) => join(dossier, 'impression.pdf');

/** The environment of a fresh device: nothing of the user's home, data, settings or session bus. */
async function environnementNeuf(dossier: string, affichage: string): Promise<NodeJS.ProcessEnv> {
  const maison = join(dossier, 'maison');
  const configuration = join(dossier, 'configuration');
  const documents = join(dossier, 'documents');
  for (const d of [maison, configuration, documents, join(dossier, 'donnees'), join(dossier, 'cache')]) await mkdir(d, { recursive: true });
  // The program finds the documents folder the XDG way, through user-dirs.dirs.
  await writeFile(join(configuration, 'user-dirs.dirs'), `XDG_DOCUMENTS_DIR="${documents}"\n`);
  const env: NodeJS.ProcessEnv = {
    ...process.env,
    DISPLAY: affichage,
    GDK_BACKEND: 'x11',
    HOME: maison,
    XDG_DATA_HOME: join(dossier, 'donnees'),
    XDG_CONFIG_HOME: configuration,
    XDG_CACHE_HOME: join(dossier, 'cache'),
    XDG_DOCUMENTS_DIR: documents,
    VELKOR_WEBVIEW_AUTOMATION: '1',
    // A print dialog nobody answers would hold the page: the automated window prints to a file.
    VELKOR_IMPRESSION_PDF: cheminImpression(dossier),
    // GTK's own texts in French, as on the workshop's computers (the print-to-file printer's name
    // among them); C.UTF-8 is the one locale every system has that lets LANGUAGE apply.
    LANG: 'C.UTF-8',
    LANGUAGE: 'fr',
    NO_AT_BRIDGE: '1',
  };
  for (const nom of ['WAYLAND_DISPLAY', 'LOCALAPPDATA', 'USERPROFILE', 'DBUS_SESSION_BUS_ADDRESS', 'XAUTHORITY', 'LC_ALL', 'LC_MESSAGES']) {
    delete env[nom];
  }
  return env;
}

/**
 * Opens the desktop window of `executable` under WebDriver. The window loads the interface by
 * itself; the session is handed that very view and must not navigate (other origins are refused).
 * `argumentsNavigateur` serve when `executable` is a browser of the system rather than the program;
 * `capacitesEnPlus` are added to the session's capabilities (a proxy, for instance).
 */
export async function ouvrir_fenetre_bureau(
  executable: string,
  argumentsNavigateur: readonly string[] = [],
  capacitesEnPlus: Record<string, unknown> = {},
): Promise<FenetreBureau> {
  const binaire = resolve(executable);
  const dossier = await mkdtemp(join(tmpdir(), 'velkor-bureau-'));
  const sortie: string[] = [];
  const processus: ChildProcess[] = [];
  let session: SessionWebDriver | null = null;

  const fermer = async () => {
    if (session) {
      // A polite end first, so the program closes its window; the groups are stopped anyway.
      await Promise.race([session.fermer().catch(() => undefined), new Promise((r) => setTimeout(r, DELAI_ARRET_MS))]);
      session = null;
    }
    for (const p of processus.reverse()) await arreterGroupe(p);
    processus.length = 0;
    await rm(dossier, { recursive: true, force: true });
  };

  try {
    const xvfb = await lancerXvfb(sortie);
    processus.push(xvfb.processus);
    const env = await environnementNeuf(dossier, xvfb.affichage);
    const url = await lancerPilote(env, sortie, processus);
    session = await SessionWebDriver.ouvrir(
      url,
      {
        // The program refuses options it does not know: no default browser arguments.
        'webkitgtk:browserOptions': { binary: binaire, args: [...argumentsNavigateur] },
        timeouts: { pageLoad: DELAI_DEMARRAGE_MS, script: 30_000 },
        ...capacitesEnPlus,
      },
      ATTENTE_ELEMENT_MS,
    );
    const ouverte = session;
    return { session: ouverte, dossier, impressionPdf: cheminImpression(dossier), journal: () => sortie.join(''), fermer };
  } catch (erreur) {
    const trace = sortie.join('').slice(-4000);
    await fermer();
    throw new Error(`${erreur instanceof Error ? erreur.message : String(erreur)}\n--- sortie du pilote et du programme ---\n${trace}`, {
      cause: erreur,
    });
  }
}

/** The control a visible label names (through its `for`). */
export async function champEtiquete(wd: SessionWebDriver, libelle: string): Promise<Element> {
  const etiquette = await wd.trouver({ xpath: `//label[normalize-space()=${litteral_xpath(libelle)}]` });
  const id = await wd.attribut(etiquette, 'for');
  if (!id) throw new Error(`Le libellé « ${libelle} » ne désigne aucun champ`);
  return wd.trouver({ xpath: `//*[@id=${litteral_xpath(id)}]` });
}

/** Rendered texts of every element matching, read afresh (the interface re-renders as it goes), spaces folded. */
export async function textesRendus(wd: SessionWebDriver, xpath: string): Promise<string[]> {
  const elements = await wd.trouverTous({ xpath });
  return Promise.all(elements.map((e) => wd.texte(e).then((t) => t.replace(/\s+/g, ' ').trim())));
}

/**
 * After a failed test: a picture of the window beside the executable (`nom` + ".png") and the end of
 * the program's output, for a person to look at. Never throws.
 */
export async function garderTraceEchec(fenetre: FenetreBureau | undefined, dossier: string, nom: string): Promise<void> {
  if (!fenetre) return;
  const fichier = join(dossier, `${nom.replace(/\W+/g, '-').slice(0, 60)}.png`);
  try {
    await mkdir(dossier, { recursive: true });
    const capture = fenetre.session.capture();
    capture.catch(() => undefined);
    await writeFile(fichier, await Promise.race([capture, expiration(15_000, 'délai dépassé')]));
    console.error(`Capture de la fenêtre au moment de l'échec : ${fichier}`);
  } catch (e) {
    console.error('Capture impossible :', e);
  }
  console.error('--- sortie du pilote et du programme ---\n' + fenetre.journal().slice(-4000));
}

/**
 * One desktop window for a whole suite: opened before its tests, closed after them, a trace kept of
 * each failed test (`prefixeTrace` names the pictures). Answers the window once it is open.
 */
export function fenetrePourLaSuite(executable: string, prefixeTrace: string): () => FenetreBureau {
  let fenetre: FenetreBureau | undefined;
  beforeAll(async () => {
    fenetre = await ouvrir_fenetre_bureau(executable);
  }, 150_000);
  afterAll(async () => {
    await fenetre?.fermer();
  }, 60_000);
  beforeEach(({ task, onTestFailed }) => {
    onTestFailed(() => garderTraceEchec(fenetre, resolve(executable, '..'), `${prefixeTrace}-${task.name}`));
  });
  return () => {
    if (!fenetre) throw new Error("La fenêtre de bureau n'est pas ouverte.");
    return fenetre;
  };
}
