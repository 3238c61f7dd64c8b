// Figures of the collaborator's page (Chromium, 390×844, http://velkor-atelier.test: not a secure
// context, so hashing runs without Web Crypto) against the real host holding 5 000 records per module:
// - load: from navigation to the join screen;
// - login: from the button to the home screen (salt request, two PBKDF2 digests of 600 000
//   iterations, login request), by three paths in the same browser and the same run, turn and
//   turn about so that they share the machine's load: the LAN name (the page's path without Web
//   Crypto: pure JS, measured faster than hash-wasm's WebAssembly PBKDF2) and the loopback address
//   http://127.0.0.1, a secure context where Web Crypto does the digests;
// - snapshot: from the home screen to the dashboard counting every record (request, transfer,
//   reading, tables rebuilt with the queue, counts drawn).
// A second measure watches the wire (DevTools' byte counts, compressed as sent):
// - a poll with nothing new (the revision held named: "nothing new") beside the whole snapshot that
//   every poll downloaded before (the old path), bytes and time (request and JSON read, in the page);
// - the polls the page's own timer sends after the login;
// - the bytes of the page's first load (empty cache) and of its second (another tab, the browser's
//   cache), against the 378 KB every load downloaded before.
import { randomUUID } from 'node:crypto';
import { cpus, loadavg } from 'node:os';
import type { Page, Request } from 'playwright-core';
import { it } from 'vitest';
import { MODULES } from '../../ui/catalogue';
import { AppareilMaitre, compteHache, portLibre } from '../../e2e/support/appareil_maitre';
import { lancer_chromium, nouvelle_page } from '../../e2e/support/chromium';
import { objectifAuPlus } from '../support/objectif.mjs';
import { mediane } from '../support/statistiques';
import { BORNE, COMPTE, WEBASSEMBLY_UTILISABLE, ligneObjectifRapport } from './connexionCollaborateur';
import { ecouterReceptions } from './octetsRecus';

const PAR_MODULE = 5000;
const MESURES = Number(process.env.MESURES ?? 3);
const NOM = 'velkor-atelier.test';
const OBJECTIFS = { chargement: 1000, connexion: 3000, snapshot: 1000 };

type Chemin = 'reseau' | 'webcrypto';
const CHEMINS: Chemin[] = ['reseau', 'webcrypto'];

/** The login by each path, and the ratios to the secure origin's login with their goal. */
function lignesRapport(connexions: Record<Chemin, number[]>): string[] {
  const reference = mediane(connexions.webcrypto);
  const rapport = (chemin: Chemin) => mediane(connexions[chemin]) / reference;
  const rapportReseau = rapport('reseau');
  const ms = (chemin: Chemin) => `${mediane(connexions[chemin]).toFixed(0).padStart(6)} ms`;
  return [
    'Connexion, même navigateur, même passage (médianes) :',
    `  origine sécurisée http://127.0.0.1 (Web Crypto)      ${ms('webcrypto')}`,
    `  origine non sécurisée, pur JS (chemin de la page)    ${ms('reseau')}   × ${rapportReseau.toFixed(2)}`,
    ligneObjectifRapport(rapportReseau),
    '  ' + BORNE,
  ];
}

/** A plausible record of a module: every field filled according to its type. */
function enregistrement(module: (typeof MODULES)[number], n: number): Record<string, unknown> {
  const e: Record<string, unknown> = {
    id: randomUUID(),
    op_uuid: randomUUID(),
    version_enregistrement: 1 + (n % 3),
    cree_le: '2026-01-05T08:00:00.000Z',
    modifie_le: new Date(Date.UTC(2026, 0, 5) + n * 60_000).toISOString(),
    est_exemple: false,
    est_formation: false,
  };
  for (const champ of module.champs) {
    switch (champ.type) {
      case 'date':
        e[champ.cle] = `${String(1 + (n % 28)).padStart(2, '0')}/0${1 + (n % 9)}/2026`;
        break;
      case 'select':
      case 'statut':
        e[champ.cle] = champ.options?.[n % (champ.options.length || 1)] ?? '';
        break;
      case 'entier':
        e[champ.cle] = 1 + (n % 12);
        break;
      case 'montant':
      case 'calcule':
        e[champ.cle] = 1000 * (5 + (n % 400));
        break;
      case 'textarea':
        e[champ.cle] = `Observation ${n} : soudure à l'arc, finition antirouille`;
        break;
      default:
        e[champ.cle] = `${champ.libelle.slice(0, 12)} ${n}`;
    }
  }
  return e;
}

/** The host serving COMPTE and PAR_MODULE records per module on a free port; answers the pushed snapshot's size too. */
async function maitreGarni(): Promise<{ maitre: AppareilMaitre; octets: number }> {
  const maitre = await AppareilMaitre.lancer([NOM]);
  try {
    maitre.comptes = [await compteHache(COMPTE)];
    for (const m of MODULES) for (let n = 0; n < PAR_MODULE; n++) maitre.tables[m.table].push(enregistrement(m, n));
    const octets = Buffer.byteLength(maitre.snapshot());
    await maitre.demarrer(await portLibre());
    return { maitre, octets };
  } catch (erreur) {
    await maitre.fermer();
    throw erreur;
  }
}

/** From the join screen to the home screen, by the direct login. */
async function seConnecter(page: Page): Promise<void> {
  await page.getByRole('tab', { name: 'Connexion directe' }).click();
  await page.locator('#rejoindre-identifiant').fill(COMPTE.identifiant);
  await page.locator('#rejoindre-mot-de-passe').fill(COMPTE.mot_de_passe);
  await page.locator('#rejoindre-pin').fill(COMPTE.pin);
  await page.getByRole('button', { name: "Se connecter à l'équipe" }).click();
  await page.getByRole('heading', { name: /^Tableau de bord — / }).waitFor({ timeout: 300_000 });
}

it('collaborator page figures', async () => {
  const { maitre, octets } = await maitreGarni();
  const navigateur = await lancer_chromium([`--host-resolver-rules=MAP ${NOM} 127.0.0.1`]).catch(async (e: unknown) => {
    await maitre.fermer();
    throw e;
  });
  try {
    const adresse = `http://${NOM}:${maitre.port}/`;
    const total = String(PAR_MODULE * MODULES.length);

    const mesures = { chargement: [] as number[], connexion: [] as number[], snapshot: [] as number[] };
    const connexions: Record<Chemin, number[]> = { reseau: [], webcrypto: [] };
    const requetes: number[] = [];
    for (let i = 0; i <= MESURES; i++) {
      for (const chemin of CHEMINS) {
        const page = await nouvelle_page(navigateur, 390, 844);
        const url = chemin === 'webcrypto' ? `http://127.0.0.1:${maitre.port}/` : adresse;
        let t = performance.now();
        await page.goto(url);
        await page.getByRole('heading', { name: "Rejoindre l'équipe" }).waitFor();
        const chargement = performance.now() - t;
        const securise = await page.evaluate(() => window.isSecureContext);
        if (securise !== (chemin === 'webcrypto')) {
          throw new Error(`Contexte ${securise ? '' : 'non '}sécurisé inattendu pour ${url}.`);
        }
        if (!(await page.evaluate(WEBASSEMBLY_UTILISABLE))) throw new Error(`WebAssembly ne s'instancie pas sur ${url}.`);

        await page.getByRole('tab', { name: 'Connexion directe' }).click();
        await page.locator('#rejoindre-identifiant').fill(COMPTE.identifiant);
        await page.locator('#rejoindre-mot-de-passe').fill(COMPTE.mot_de_passe);
        await page.locator('#rejoindre-pin').fill(COMPTE.pin);
        t = performance.now();
        await page.getByRole('button', { name: "Se connecter à l'équipe" }).click();
        await page.getByRole('heading', { name: /^Tableau de bord — / }).waitFor({ timeout: 120_000 });
        const connexion = performance.now() - t;
        if (i > 0) connexions[chemin].push(connexion); // the first round warms the caches up
        if (chemin !== 'reseau') {
          await page.close();
          continue;
        }
        t = performance.now();
        await page
          .locator('.velkor-indicateur-valeur')
          .first()
          .filter({ hasText: new RegExp(`^${total}$`) })
          .waitFor({ timeout: 120_000 });
        const snapshot = performance.now() - t;
        // The same request outside the browser: what the server and the transfer take by themselves.
        const jeton = await page.evaluate(() => sessionStorage.getItem('velkor-wifi-secondary-token'));
        t = performance.now();
        const r = await fetch(`http://127.0.0.1:${maitre.port}/api/wifi/snapshot`, { headers: { Authorization: `Bearer ${jeton}` } });
        await r.arrayBuffer();
        const requete = performance.now() - t;
        await page.close();
        if (i === 0) continue;
        mesures.chargement.push(chargement);
        mesures.connexion.push(connexion);
        mesures.snapshot.push(snapshot);
        requetes.push(requete);
      }
    }

    const ligne = (libelle: string, cle: keyof typeof mesures) => {
      const m = mediane(mesures[cle]);
      const objectif = OBJECTIFS[cle];
      return `${libelle.padEnd(44)} ${m.toFixed(0).padStart(6)} ms   ${objectifAuPlus(m, objectif, 'ms')}`;
    };
    console.log(
      [
        '',
        `Page collaborateur (Chromium 390×844, ${adresse}, contexte non sécurisé), médiane de ${MESURES} mesures`,
        `Données : ${PAR_MODULE} fiches × ${MODULES.length} modules, snapshot poussé de ${(octets / 1e6).toFixed(1)} Mo`,
        ligne('Chargement jusqu’à l’écran « Rejoindre »', 'chargement'),
        ligne('Connexion (PBKDF2 WebAssembly ×2 compris)', 'connexion'),
        ligne('Premier snapshot appliqué (compteurs)', 'snapshot'),
        `  dont la requête seule hors navigateur (serveur + transfert) : ${mediane(requetes).toFixed(0)} ms`,
        ...lignesRapport(connexions),
        `Charge de la machine pendant la mesure (moyenne 1 min) : ${loadavg()[0].toFixed(1)} pour ${cpus().length} cœurs`,
        '',
      ].join('\n'),
    );
  } finally {
    await navigateur.fermer();
    await maitre.fermer();
  }
});

/** What a poll sent and received on the wire (headers included, the body as it travelled). */
async function echange(requete: Request): Promise<{ envoyes: number; recus: number }> {
  const t = await requete.sizes();
  return { envoyes: t.requestHeadersSize + t.requestBodySize, recus: t.responseHeadersSize + t.responseBodySize };
}

/** The answer of a snapshot request, as the page's fetch reads it; kind, revision and server run. */
interface Releve {
  ms: number;
  genre: string;
  revision: unknown;
  instance: unknown;
  envoyes: number;
  recus: number;
}

/** One snapshot request from the page (request and JSON read timed there), with its bytes on the wire. */
async function releve(page: Page, jeton: string, chemin: string): Promise<Releve> {
  const [requete, mesure] = await Promise.all([
    page.waitForEvent('requestfinished', { predicate: (r) => r.url().includes('/api/wifi/snapshot'), timeout: 300_000 }),
    page.evaluate(
      async ({ jeton, chemin }) => {
        const t = performance.now();
        const r = await fetch(chemin, { headers: { Accept: 'application/json', Authorization: 'Bearer ' + jeton }, cache: 'no-store' });
        const corps = (await r.json()) as Record<string, unknown>;
        const ms = performance.now() - t;
        const genre = corps.inchange === true ? 'inchange' : corps.delta === true ? 'delta' : corps.tables ? 'complet' : String(r.status);
        return { ms, genre, revision: corps.revision, instance: corps.instance };
      },
      { jeton, chemin },
    ),
  ]);
  return { ...mesure, ...(await echange(requete)) };
}

const OBJECTIF_RELEVE_OCTETS = 300;
/** Every load of the page downloaded this before the static files were compressed and cached. */
const CHARGEMENT_AVANT_OCTETS = 378_000;
const RELEVES = Number(process.env.RELEVES ?? 10);

const verdict = (atteint: boolean) => (atteint ? 'objectif atteint' : 'objectif non atteint');
const ko = (octets: number) => `${(octets / 1000).toFixed(1)} Ko`;

it('collaborator polls and page loads on the wire', async () => {
  const { maitre, octets } = await maitreGarni();
  const navigateur = await lancer_chromium([`--host-resolver-rules=MAP ${NOM} 127.0.0.1`]).catch(async (e: unknown) => {
    await maitre.fermer();
    throw e;
  });
  try {
    const adresse = `http://${NOM}:${maitre.port}/`;
    const total = String(PAR_MODULE * MODULES.length);

    // First load: the profile is new, its cache empty.
    const page = await nouvelle_page(navigateur, 390, 844);
    const premiereEcoute = await ecouterReceptions(page);
    await page.goto(adresse);
    await page.getByRole('heading', { name: "Rejoindre l'équipe" }).waitFor();
    await page.waitForLoadState('networkidle');
    const premierChargement = premiereEcoute.total();
    await premiereEcoute.arreter();

    // The login, then the polls of the page's own timer.
    const pollsDuMinuteur: Array<Promise<{ url: string; envoyes: number; recus: number }>> = [];
    page.on('requestfinished', (r) => {
      if (r.url().includes('/api/wifi/snapshot')) pollsDuMinuteur.push(echange(r).then((e) => ({ url: r.url(), ...e })));
    });
    await seConnecter(page);
    await page
      .locator('.velkor-indicateur-valeur')
      .first()
      .filter({ hasText: new RegExp(`^${total}$`) })
      .waitFor({ timeout: 300_000 });
    const limite = Date.now() + 60_000;
    while (pollsDuMinuteur.length < 4 && Date.now() < limite) await page.waitForTimeout(500);
    const [connexion, ...suivants] = await Promise.all(pollsDuMinuteur);
    const jeton = (await page.evaluate(() => sessionStorage.getItem('velkor-wifi-secondary-token')))!;
    await page.close();

    // Second load: another tab of the same browser, as when the phone opens the link again.
    const seconde = await nouvelle_page(navigateur, 390, 844);
    const secondeEcoute = await ecouterReceptions(seconde);
    await seconde.goto(adresse);
    await seconde.getByRole('heading', { name: "Rejoindre l'équipe" }).waitFor();
    await seconde.waitForLoadState('networkidle');
    const secondChargement = secondeEcoute.total();
    const requetesSeconde = secondeEcoute.receptions.length;
    const sansOctet = secondeEcoute.receptions.filter((r) => r.octets === 0).length;
    await secondeEcoute.arreter();

    // The old path in the same run: no cache, nothing compressed.
    const ancienne = await nouvelle_page(navigateur, 390, 844);
    const ancienneEcoute = await ecouterReceptions(ancienne, true);
    await ancienne.goto(adresse);
    await ancienne.getByRole('heading', { name: "Rejoindre l'équipe" }).waitFor();
    await ancienne.waitForLoadState('networkidle');
    const chargementCommeAvant = ancienneEcoute.total();
    await ancienneEcoute.arreter();
    await ancienne.close();

    // The old path (the whole snapshot at each poll) and the new one (the revision held named), in turn.
    const complets: Releve[] = [];
    const inchanges: Releve[] = [];
    await releve(seconde, jeton, '/api/wifi/snapshot'); // warms the page and the host up
    for (let i = 0; i < RELEVES; i++) {
      const complet = await releve(seconde, jeton, '/api/wifi/snapshot');
      const chemin = `/api/wifi/snapshot?depuis=${String(complet.revision)}&instance=${encodeURIComponent(String(complet.instance ?? ''))}`;
      const inchange = await releve(seconde, jeton, chemin);
      if (i === 0 && complet.instance === undefined) console.log('  (hôte sans « instance » : il ne sait pas encore répondre par écarts)');
      complets.push(complet);
      inchanges.push(inchange);
    }
    await seconde.close();

    const med = (r: Releve[], cle: 'ms' | 'recus' | 'envoyes') => mediane(r.map((x) => x[cle]));
    const recusInchange = med(inchanges, 'recus');
    const genres = (r: Releve[]) => [...new Set(r.map((x) => x.genre))].join(', ');
    const recusMinuteur = suivants.map((p) => p.recus);
    const minuteurParRevision = suivants.every((p) => p.url.includes('depuis='));
    console.log(
      [
        '',
        `Relevés du collaborateur (Chromium 390×844, ${adresse}), ${PAR_MODULE} fiches × ${MODULES.length} modules (snapshot poussé de ${(octets / 1e6).toFixed(1)} Mo), médiane de ${RELEVES} relevés`,
        `  relevé sans changement (révision tenue nommée ; réponse : ${genres(inchanges)})`,
        `    reçus ${recusInchange.toFixed(0).padStart(9)} o (en-têtes compris), envoyés ${med(inchanges, 'envoyes').toFixed(0)} o, ${med(inchanges, 'ms').toFixed(1)} ms (requête + lecture JSON dans la page)`,
        `    objectif : réponse ≤ ${OBJECTIF_RELEVE_OCTETS} o sur le réseau — ${verdict(recusInchange <= OBJECTIF_RELEVE_OCTETS)}`,
        `  relevé complet, le chemin d'avant (réponse : ${genres(complets)})`,
        `    reçus ${med(complets, 'recus').toFixed(0).padStart(9)} o, envoyés ${med(complets, 'envoyes').toFixed(0)} o, ${med(complets, 'ms').toFixed(1)} ms`,
        `  relevés du minuteur de la page après la connexion : ${suivants.length} ${minuteurParRevision ? '(tous par révision)' : '(PAS tous par révision)'}, ` +
          `reçus ${recusMinuteur.map(String).join(' / ')} o ; la connexion a lu le snapshot complet : ${ko(connexion?.recus ?? 0)}`,
        `Chargements de la page (octets reçus sur le réseau, en-têtes compris), face aux ${ko(CHARGEMENT_AVANT_OCTETS)} de chaque chargement d'avant :`,
        `  sans cache ni compression (le chemin d'avant)     ${ko(chargementCommeAvant).padStart(10)}`,
        `  premier chargement (cache vide)                  ${ko(premierChargement).padStart(10)}   objectif < ${ko(CHARGEMENT_AVANT_OCTETS)} — ${verdict(premierChargement < CHARGEMENT_AVANT_OCTETS)}`,
        `  second chargement (autre onglet, cache du navigateur) ${ko(secondChargement).padStart(10)}   objectif < ${ko(CHARGEMENT_AVANT_OCTETS)} — ${verdict(secondChargement < CHARGEMENT_AVANT_OCTETS)}` +
          ` (${requetesSeconde} requêtes, ${sansOctet} sans octet reçu)`,
        `Charge de la machine pendant la mesure (moyenne 1 min) : ${loadavg()[0].toFixed(1)} pour ${cpus().length} cœurs`,
        '',
      ].join('\n'),
    );
  } finally {
    await navigateur.fermer();
    await maitre.fermer();
  }
});
