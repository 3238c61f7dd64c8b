// The collaborator's login in WebKitGTK (the system's MiniBrowser driven by WebKitWebDriver under
// Xvfb) against the real host, on a name resolved to loopback (plain HTTP, not a secure context:
// the pure-JS digests) and on http://127.0.0.1 (a secure context: Web Crypto), turn and turn about
// in the same browser and the same run. Then the bytes of the page's first load (empty cache) and of
// its second (the browser's cache), as the page's Resource Timing counts them (headers included).
import { existsSync } from 'node:fs';
import { it } from 'vitest';
import { AppareilMaitre, compteHache, portLibre } from '../../e2e/support/appareil_maitre';
import { ouvrir_fenetre_bureau } from '../../e2e/support/webdriver_bureau';
import type { SessionWebDriver } from '../../e2e/support/webdriver';
import { mediane } from '../support/statistiques';
import { BORNE, COMPTE, WEBASSEMBLY_UTILISABLE, ligneObjectifRapport } from './connexionCollaborateur';

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const MESURES = Number(process.env.MESURES ?? 3);

/**
 * A name that this machine resolves to a loopback address (an /etc/hosts line such as
 * "127.0.0.1 velkor-atelier.test"), given in VELKOR_NOM_NON_SECURISE: a LAN-like, non-secure origin.
 * The bench never aims at the machine's network addresses: its traffic stays on loopback.
 */
function adresseReseau(): string | undefined {
  const nom = process.env.VELKOR_NOM_NON_SECURISE?.trim();
  return nom ? nom : undefined;
}

/** Runs `script` (which leaves the page) and waits until the next page has loaded. */
async function naviguer(wd: SessionWebDriver, script: string, ...args: unknown[]): Promise<void> {
  await wd.executer(`window.__pageQuittee = true; ${script}`, ...args);
  const limite = Date.now() + 60_000;
  for (;;) {
    const chargee = await wd
      .executer<boolean>("return window.__pageQuittee === undefined && document.readyState === 'complete';")
      .catch(() => false);
    if (chargee) return;
    if (Date.now() > limite) throw new Error('La page ne se charge pas.');
    await new Promise((r) => setTimeout(r, 50));
  }
}

/** From the join screen of `url` to the home screen: the login's duration in ms. */
async function connexion(wd: SessionWebDriver, url: string, securiseAttendu: boolean): Promise<number> {
  // One tab for every login: the session of the previous one at this origin is forgotten first.
  await naviguer(wd, 'location.href = arguments[0];', url);
  await naviguer(wd, 'sessionStorage.clear(); location.reload();');
  await wd.trouver({ xpath: '//h1[normalize-space()="Rejoindre l\'équipe"] | //h2[normalize-space()="Rejoindre l\'équipe"]' }, 60_000);
  const securise = await wd.executer<boolean>('return window.isSecureContext;');
  if (securise !== securiseAttendu) throw new Error(`Contexte ${securise ? '' : 'non '}sécurisé inattendu pour ${url}.`);
  const wasm = await wd.executer<boolean>(`return (${WEBASSEMBLY_UTILISABLE.toString()})();`);
  if (!wasm) throw new Error(`WebAssembly ne s'instancie pas sur ${url}.`);
  await wd.cliquer(await wd.trouver({ xpath: "//*[@role='tab'][normalize-space()='Connexion directe']" }));
  await wd.saisir(await wd.trouver({ css: '#rejoindre-identifiant' }), COMPTE.identifiant);
  await wd.saisir(await wd.trouver({ css: '#rejoindre-mot-de-passe' }), COMPTE.mot_de_passe);
  await wd.saisir(await wd.trouver({ css: '#rejoindre-pin' }), COMPTE.pin);
  const bouton = await wd.trouver({ xpath: '//button[normalize-space()="Se connecter à l\'équipe"]' });
  const t = performance.now();
  await wd.cliquer(bouton);
  await wd.trouver({ xpath: "//*[self::h1 or self::h2][starts-with(normalize-space(), 'Tableau de bord — ')]" }, 120_000);
  return performance.now() - t;
}

it('collaborator login in WebKitGTK', async () => {
  const reseau = adresseReseau();
  if (!existsSync(MINIBROWSER) || !reseau) {
    console.log(
      `\nWebKitGTK : non mesuré (${!reseau ? 'VELKOR_NOM_NON_SECURISE non défini : un nom résolu vers 127.0.0.1 dans /etc/hosts' : MINIBROWSER + ' introuvable'})\n`,
    );
    return;
  }
  const maitre = await AppareilMaitre.lancer();
  const fenetre = await ouvrir_fenetre_bureau(MINIBROWSER, ['--automation']);
  try {
    maitre.comptes = [await compteHache(COMPTE)];
    await maitre.demarrer(await portLibre());
    const chemins = {
      reseau: { url: `http://${reseau}:${maitre.port}/`, securise: false, mesures: [] as number[] },
      webcrypto: { url: `http://127.0.0.1:${maitre.port}/`, securise: true, mesures: [] as number[] },
    };
    for (let i = 0; i <= MESURES; i++) {
      for (const chemin of Object.values(chemins)) {
        const ms = await connexion(fenetre.session, chemin.url, chemin.securise);
        if (i > 0) chemin.mesures.push(ms); // the first round warms the caches up
      }
    }
    const surReseau = mediane(chemins.reseau.mesures);
    const webCrypto = mediane(chemins.webcrypto.mesures);
    const rapport = surReseau / webCrypto;
    console.log(
      [
        '',
        `Connexion collaborateur dans WebKitGTK (MiniBrowser), même navigateur, même passage, médiane de ${MESURES} mesures :`,
        `  origine sécurisée http://127.0.0.1 (Web Crypto)             ${webCrypto.toFixed(0).padStart(6)} ms`,
        `  origine non sécurisée ${chemins.reseau.url} (pur JS)   ${surReseau.toFixed(0).padStart(6)} ms   × ${rapport.toFixed(2)}`,
        ligneObjectifRapport(rapport),
        '  ' + BORNE,
        '',
      ].join('\n'),
    );
  } finally {
    await fenetre.fermer();
    await maitre.fermer();
  }
});

/** Bytes the page's document and its resources came with (Resource Timing), or null where the engine does not tell. */
const OCTETS_DU_CHARGEMENT = `
  const entrees = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
  if (entrees.some((e) => typeof e.transferSize !== 'number')) return null;
  return { octets: entrees.reduce((s, e) => s + e.transferSize, 0), requetes: entrees.length,
    depuisCache: entrees.filter((e) => e.transferSize === 0).length };`;

/** Every load of the page downloaded this before the static files were compressed and cached. */
const CHARGEMENT_AVANT_OCTETS = 378_000;

it('collaborator page loads in WebKitGTK', async () => {
  if (!existsSync(MINIBROWSER)) {
    console.log(`\nWebKitGTK : chargements non mesurés (${MINIBROWSER} introuvable)\n`);
    return;
  }
  const maitre = await AppareilMaitre.lancer();
  const fenetre = await ouvrir_fenetre_bureau(MINIBROWSER, ['--automation']);
  try {
    maitre.comptes = [await compteHache(COMPTE)];
    await maitre.demarrer(await portLibre());
    // The bytes do not depend on the origin being secure: the loopback address is enough here.
    const url = `${adresseReseau() ? `http://${adresseReseau()}` : 'http://127.0.0.1'}:${maitre.port}/`;
    type Chargement = { octets: number; requetes: number; depuisCache: number } | null;
    const charger = async (): Promise<Chargement> => {
      await naviguer(fenetre.session, 'location.href = arguments[0];', url);
      await fenetre.session.trouver(
        { xpath: '//h1[normalize-space()="Rejoindre l\'équipe"] | //h2[normalize-space()="Rejoindre l\'équipe"]' },
        60_000,
      );
      // The chunks the page asks for after its first paint: counted once no request came for a second.
      let vues = -1;
      for (let stables = 0, essais = 0; stables < 4 && essais < 40; essais++) {
        const n = await fenetre.session.executer<number>("return performance.getEntriesByType('resource').length;");
        stables = n === vues ? stables + 1 : 0;
        vues = n;
        await new Promise((r) => setTimeout(r, 250));
      }
      return fenetre.session.executer<Chargement>(OCTETS_DU_CHARGEMENT);
    };
    const premier = await charger();
    const second = await charger();
    const ligne = (libelle: string, c: Chargement) =>
      c === null
        ? `  ${libelle.padEnd(44)} non mesurable (Resource Timing sans transferSize)`
        : `  ${libelle.padEnd(44)} ${(c.octets / 1000).toFixed(1).padStart(8)} Ko (${c.requetes} requêtes, ${c.depuisCache} sans octet reçu)   ` +
          `objectif < ${CHARGEMENT_AVANT_OCTETS / 1000} Ko — ${c.octets < CHARGEMENT_AVANT_OCTETS ? 'objectif atteint' : 'objectif non atteint'}`;
    console.log(
      [
        '',
        `Chargements de la page collaborateur dans WebKitGTK (MiniBrowser, ${url}), face aux ${CHARGEMENT_AVANT_OCTETS / 1000} Ko de chaque chargement d'avant :`,
        ligne('premier chargement (cache vide)', premier),
        ligne('second chargement (cache du navigateur)', second),
        '',
      ].join('\n'),
    );
  } finally {
    await fenetre.fermer();
    await maitre.fermer();
  }
});
