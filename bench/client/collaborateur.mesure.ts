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
import { randomUUID } from 'node:crypto';
import { cpus, loadavg } from 'node:os';
import type { Page } from 'playwright-core';
import { it } from 'vitest';
import { MODULES } from '../../ui/catalogue';
import { AppareilMaitre, compteHache, portLibre } from '../../e2e/support/appareil_maitre';
import { lancer_chromium, nouvelle_page } from '../../e2e/support/chromium';
import { objectifAuPlus } from '../support/objectif.mjs';
import { mediane } from '../support/statistiques';
import { BORNE, COMPTE, WEBASSEMBLY_UTILISABLE, ligneObjectifRapport } from './connexionCollaborateur';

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
    id: randomUUID(), op_uuid: randomUUID(), version_enregistrement: 1 + (n % 3),
    cree_le: '2026-01-05T08:00:00.000Z', modifie_le: new Date(Date.UTC(2026, 0, 5) + n * 60_000).toISOString(),
    est_exemple: false, est_formation: false,
  };
  for (const champ of module.champs) {
    switch (champ.type) {
      case 'date': e[champ.cle] = `${String(1 + (n % 28)).padStart(2, '0')}/0${1 + (n % 9)}/2026`; break;
      case 'select': case 'statut': e[champ.cle] = champ.options?.[n % (champ.options.length || 1)] ?? ''; break;
      case 'entier': e[champ.cle] = 1 + (n % 12); break;
      case 'montant': case 'calcule': e[champ.cle] = 1000 * (5 + (n % 400)); break;
      case 'textarea': e[champ.cle] = `Observation ${n} : soudure à l'arc, finition antirouille`; break;
      default: e[champ.cle] = `${champ.libelle.slice(0, 12)} ${n}`;
    }
  }
  return e;
}

it('collaborator page figures', async () => {
  const maitre = await AppareilMaitre.lancer([NOM]);
  const navigateur = await lancer_chromium([`--host-resolver-rules=MAP ${NOM} 127.0.0.1`]);
  try {
    maitre.comptes = [await compteHache(COMPTE)];
    for (const m of MODULES) for (let n = 0; n < PAR_MODULE; n++) maitre.tables[m.table].push(enregistrement(m, n));
    const octets = Buffer.byteLength(maitre.snapshot());
    await maitre.demarrer(await portLibre());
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
        await page.locator('.velkor-indicateur-valeur').first().filter({ hasText: new RegExp(`^${total}$`) }).waitFor({ timeout: 120_000 });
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
    console.log([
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
    ].join('\n'));
  } finally {
    await navigateur.fermer();
    await maitre.fermer();
  }
});
