// @vitest-environment happy-dom
// The sharing card's device table: one row per device, and "Révoquer cet appareil" shuts out every
// session of the device of its row, and only those.
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, expect, it } from 'vitest';
import { CartePartage } from './CartePartage';
import type { ControleurPartage } from './controleurPartage';
import type { SessionWifi, StatutServeur } from './hoteWifi';
import { nouvelleRacine, retirerRacine } from '../test-support/racineRendu';

let racine: HTMLElement;
beforeEach(() => {
  racine = nouvelleRacine();
});
afterEach(() => retirerRacine(racine));

const session = (token: string, compte: string, appareil: string, activite: number): SessionWifi => ({
  token,
  compte_id: compte,
  identifiant: compte,
  nom_complet: compte.toUpperCase(),
  role: 'operateur',
  device_label: appareil,
  derniere_activite_ms: activite,
});

/** The controller's side the card uses: its status, and revocation removing the session from it. */
function faux(sessions: SessionWifi[], refusees: string[] = []) {
  let statut: StatutServeur = {
    actif: true,
    ip: '192.168.1.20',
    port: 47820,
    url_base: 'http://192.168.1.20:47820',
    sessions,
    revision: 1,
  };
  const abonnes = new Set<(s: StatutServeur) => void>();
  const revoquees: string[] = [];
  const controleur = {
    get statut() {
      return statut;
    },
    abonner(a: (s: StatutServeur) => void) {
      abonnes.add(a);
      return () => abonnes.delete(a);
    },
    async basculer() {
      return '';
    },
    async revoquerAppareil(s: SessionWifi) {
      if (refusees.includes(s.token)) return `Révocation de l'appareil « ${s.identifiant} » impossible : refus`;
      revoquees.push(s.token);
      statut = { ...statut, sessions: statut.sessions.filter((x) => x.token !== s.token) };
      for (const a of abonnes) a(statut);
      return `Appareil « ${s.identifiant} (${s.device_label}) » déconnecté et révoqué immédiatement.`;
    },
  };
  return { controleur: controleur as unknown as ControleurPartage, revoquees };
}

async function monter(controleur: ControleurPartage) {
  const messages: string[] = [];
  await act(() => render(<CartePartage controleur={controleur} onMessage={(m) => messages.push(m)} />, racine));
  return messages;
}
const lignes = () => [...racine.querySelectorAll('tbody tr')].map((tr) => tr.querySelector('td')?.textContent);
async function revoquerLigne(n: number) {
  const bouton = racine.querySelectorAll<HTMLButtonElement>('tbody tr button')[n];
  await act(async () => {
    bouton.click();
    await new Promise((r) => setTimeout(r, 0));
  });
}

it("lists one row per device, newest first, and revokes every session of the row's device only", async () => {
  const { controleur, revoquees } = faux([
    session('ancienne', 'aide', 'Téléphone / Tablette Android', 1),
    session('chef', 'chef', 'Ordinateur Windows', 5),
    session('recente', 'aide', 'Téléphone / Tablette Android', 9),
  ]);
  const messages = await monter(controleur);
  expect(racine.querySelector('h4')?.textContent).toBe('Appareils secondaires connectés (2)');
  expect(lignes()).toEqual(['AIDE (aide)', 'CHEF (chef)']);

  await revoquerLigne(0);
  expect(revoquees).toEqual(['recente', 'ancienne']);
  expect(messages).toEqual(['Appareil « aide (Téléphone / Tablette Android) » déconnecté et révoqué immédiatement.']);
  expect(lignes()).toEqual(['CHEF (chef)']);
});

it("a session that could not be revoked stops the row's revocation and its failure is the message", async () => {
  const { controleur, revoquees } = faux([session('a', 'aide', 'Android', 9), session('b', 'aide', 'Android', 1)], ['a']);
  const messages = await monter(controleur);
  await revoquerLigne(0);
  expect(revoquees).toEqual([]);
  expect(messages).toEqual(["Révocation de l'appareil « aide » impossible : refus"]);
  expect(lignes()).toEqual(['AIDE (aide)']);
});
