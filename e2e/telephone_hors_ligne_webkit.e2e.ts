// The phone's page in WebKit (the system's MiniBrowser driven by WebKitWebDriver under Xvfb) on a
// plain-HTTP LAN name, reached through a loopback proxy (WebKitGTK has no host-resolver switch):
// the page runs in a non-secure context, goes offline when the main device stops, and then keeps
// itself: the reload shortcuts check the connection instead of reloading, and its banner, queued
// change, last data and images stay. (The automation session of MiniBrowser is ephemeral, without
// an HTTP disk cache: the ways back that rest on the browser's cache are checked in Chromium.)
import { existsSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { MODULES } from '../ui/catalogue';
import type { AppareilMaitre, ObjetJson } from './support/appareil_maitre';
import { EXECUTABLE_HOTE } from './support/hote_stdio';
import { mandataire_lan, type MandataireLan } from './support/mandataire_lan';
import { ouvrir_fenetre_bureau, type FenetreBureau } from './support/webdriver_bureau';
import { CHEF, NOM_ATELIER, commande_enregistree, maitre_demarre } from './support/telephone_collaborateur';

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const ABSENT = !existsSync(EXECUTABLE_HOTE) ? EXECUTABLE_HOTE : !existsSync(MINIBROWSER) ? MINIBROWSER : '';
if (ABSENT) console.warn(`${ABSENT} introuvable : la page du téléphone hors ligne n'est pas vérifiée dans WebKit.`);

const TABLE = MODULES[0].table;
const LONG = 240_000;
/** WebDriver's codes of F5 and Control. */
const F5 = '\uE035';
const CONTROLE = '\uE009';

describe.skipIf(ABSENT !== '')("the phone's page kept offline in WebKit, on a plain-HTTP LAN name", () => {
  let maitre: AppareilMaitre;
  let mandataire: MandataireLan;
  let fenetre: FenetreBureau;
  let base: string;

  const wd = () => fenetre.session;
  const envoyer = (methode: 'GET' | 'POST' | 'DELETE', chemin: string, corps?: unknown) => wd().envoyer(methode, chemin, corps);

  async function attendre<T>(lire: () => Promise<T>, accepte: (v: T) => boolean, message: string, ms = 30_000): Promise<T> {
    const limite = Date.now() + ms;
    for (;;) {
      const valeur = await lire();
      if (accepte(valeur)) return valeur;
      if (Date.now() > limite) throw new Error(`${message} (dernière valeur : ${JSON.stringify(valeur)})`);
      await new Promise((r) => setTimeout(r, 200));
    }
  }

  const banniere = () => wd().executer<string | null>("return document.querySelector('.velkor-banniere-wifi')?.innerText ?? null;");

  async function raccourci(touches: string[]) {
    const actions = [
      ...touches.map((value) => ({ type: 'keyDown', value })),
      ...[...touches].reverse().map((value) => ({ type: 'keyUp', value })),
    ];
    await envoyer('POST', '/actions', { actions: [{ type: 'key', id: 'clavier', actions }] });
    await envoyer('DELETE', '/actions');
  }

  beforeAll(async () => {
    maitre = await maitre_demarre([CHEF], (m) => m.tables[TABLE].push(commande_enregistree('COM-2025-0042', 'Mme Okemba')));
    mandataire = await mandataire_lan(NOM_ATELIER);
    fenetre = await ouvrir_fenetre_bureau(MINIBROWSER, ['--automation'], { proxy: { proxyType: 'manual', httpProxy: mandataire.adresse } });
    base = `http://${NOM_ATELIER}:${maitre.port}`;
  }, LONG);

  afterAll(async () => {
    await fenetre?.fermer();
    await mandataire?.fermer();
    await maitre?.fermer();
  });

  it(
    'offline, F5 and Ctrl+R keep the app with its banner, queued change, last data and images',
    async () => {
      // A phone's width, where the browser lets its window be sized.
      await envoyer('POST', '/window/rect', { width: 390, height: 844 }).catch(() => undefined);
      await envoyer('POST', '/url', { url: `${base}/` });
      await wd().cliquer(await wd().trouver({ xpath: "//*[@role='tab'][normalize-space()='Connexion directe']" }, 60_000));
      expect(await wd().executer<boolean>('return window.isSecureContext;')).toBe(false);
      await wd().saisir(await wd().trouver({ css: '#rejoindre-identifiant' }), CHEF.identifiant);
      await wd().saisir(await wd().trouver({ css: '#rejoindre-mot-de-passe' }), CHEF.mot_de_passe);
      await wd().saisir(await wd().trouver({ css: '#rejoindre-pin' }), CHEF.pin);
      await wd().cliquer(await wd().trouver({ xpath: '//button[normalize-space()="Se connecter à l\'équipe"]' }));
      await attendre(banniere, (t) => (t ?? '').startsWith('Connecté au Wi-Fi équipe'), 'Connexion', 120_000);

      await maitre.arreter();
      await wd().cliquer(await wd().trouver({ xpath: `(//button[contains(normalize-space(), '${MODULES[0].nomCourt}')])[1]` }));
      await wd().cliquer(
        await wd().trouver({
          xpath: "//button[@aria-label='Ajouter Commande ferronnerie' or normalize-space()='Ajouter Commande ferronnerie']",
        }),
      );
      const numero = (await wd().propriete(await wd().trouver({ css: '#velkor-champ-module1-numero_commande' }), 'value')) as string;
      await wd().saisir(await wd().trouver({ css: '#velkor-champ-module1-nom_client' }), 'Sans réseau');
      await wd().saisir(await wd().trouver({ css: '#velkor-champ-module1-quantite' }), '2');
      await wd().saisir(await wd().trouver({ css: '#velkor-champ-module1-prix_unitaire' }), '45000');
      await wd().saisir(await wd().trouver({ css: '#velkor-champ-module1-montant_verse' }), '50000');
      await wd().cliquer(await wd().trouver({ xpath: "//button[normalize-space()='Enregistrer']" }));
      await attendre(
        banniere,
        (t) => (t ?? '').includes('Hors ligne (brouillons locaux actifs)') && (t ?? '').includes('1 opération(s) en attente'),
        'Hors ligne',
      );

      await wd().executer(`
      window.__gardee = true;
      window.__raccourcis = [];
      window.addEventListener('keydown', (e) => {
        if (!['Control', 'Shift', 'Meta', 'Alt'].includes(e.key)) window.__raccourcis.push([e.key, e.defaultPrevented]);
      }, true);`);
      await raccourci([F5]);
      await raccourci([CONTROLE, 'r']);
      await new Promise((r) => setTimeout(r, 2_000));

      const etat = await wd().executer<{
        gardee: boolean;
        raccourcis: [string, boolean][];
        lignes: string;
        cassees: string[];
        complete: boolean;
      }>(`
      return {
        gardee: window.__gardee === true,
        raccourcis: window.__raccourcis,
        lignes: [...document.querySelectorAll('table tbody tr')].map((l) => l.textContent).join('|'),
        cassees: [...document.images].filter((i) => i.complete && i.naturalWidth === 0).map((i) => i.src.slice(0, 80)),
        complete: [...document.images].every((i) => i.complete),
      };`);
      expect(etat.raccourcis).toEqual([
        ['F5', true],
        ['r', true],
      ]);
      expect(etat.gardee).toBe(true);
      expect(etat.lignes).toContain('COM-2025-0042');
      expect(etat.lignes).toContain(numero);
      expect(etat.complete).toBe(true);
      expect(etat.cassees).toEqual([]);
      expect(await banniere()).toContain('Hors ligne (brouillons locaux actifs)');

      await maitre.demarrer();
      await attendre(banniere, (t) => (t ?? '').startsWith('Connecté au Wi-Fi équipe'), 'Retour en ligne');
      const recues: ObjetJson[] = await attendre(
        () => maitre.tirer(),
        (m) => m.length > 0,
        'Opération reçue',
      );
      expect(recues.map((m) => (m.record as ObjetJson).nom_client)).toEqual(['Sans réseau']);
    },
    LONG,
  );
});
