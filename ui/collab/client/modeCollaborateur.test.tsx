// @vitest-environment happy-dom
// The shell in collaborator mode: join screen, banner, counts from the shared tables, log-out and
// the five-minute inactivity close.
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, expect, it, vi } from 'vitest';
import { MODULES } from '../../catalogue';
import { StockageMemoire } from '../../platform/stockageEssai';
import { App } from '../../shell/App';
import { chargerTousLesEcrans } from '../../shell/ecransDifferes';
import type { ServicesEcrans } from '../../shell/servicesEcrans';
import { ClientCollaborateur } from './clientCollaborateur';
import { FauxMaitre } from './fauxMaitre';

const AIME = { id: 'c-aime', identifiant: 'aime', nom_complet: 'Aimé Nkounkou', role: 'operateur' };

/** Services of the browser's own record store: never used in collaborator mode. */
const magasinInterdit: ServicesEcrans = {
  ouvrir: async () => {
    throw new Error('magasin ouvert');
  },
  compterFiches: async () => {
    throw new Error('magasin ouvert');
  },
  genererExemples: async () => 0,
  journalRecent: async () => [],
  verifierJournal: async () => ({ intact: true, total: 0 }),
};

let racine: HTMLElement;
let maitre: FauxMaitre;
let client: ClientCollaborateur;

async function attendre() {
  for (let i = 0; i < 5; i++) await act(() => new Promise((r) => setTimeout(r, 0)));
}
const texte = () => racine.textContent ?? '';
function bouton(nom: string): HTMLButtonElement {
  const b = [...racine.querySelectorAll('button')].find((x) => (x.getAttribute('aria-label') ?? x.textContent?.trim()) === nom);
  if (!b) throw new Error('Bouton absent : ' + nom);
  return b;
}

// The screens fetched apart are fetched once here, so that each step sees its screen at once.
beforeAll(() => chargerTousLesEcrans());

beforeEach(async () => {
  (window as unknown as { happyDOM: { setViewport(v: object): void } }).happyDOM.setViewport({ width: 1280, height: 800 });
  racine = document.createElement('div');
  document.body.append(racine);
  maitre = new FauxMaitre();
  maitre.tables = { [MODULES[0].table]: [{ id: 'a' }, { id: 'b', est_formation: true }], [MODULES[3].table]: [{ id: 'c' }] };
  client = new ClientCollaborateur({
    api: maitre,
    session: new StockageMemoire(),
    local: new StockageMemoire(),
    libelleAppareil: 'x',
    conflits: {
      ajouter: () => undefined,
      lire: () => [],
      retirer: () => undefined,
      definirResolveur: () => undefined,
      definirReporteur: () => undefined,
    },
    minuterie: { repeter: () => () => undefined },
  });
  const detecter = () => client.demarrer({ pathname: '/rejoindre-equipe', search: '' }, false, false);
  await act(() =>
    render(<App services={magasinInterdit} crochets={{ detecterModeCollaborateur: detecter }} collaborateur={client} />, racine),
  );
  await attendre();
});

afterEach(() => {
  render(null, racine);
  racine.remove();
  vi.useRealTimers();
});

it('shows the join screen, then the application with the banner and the shared counts; "Déconnexion" returns to the join screen', async () => {
  expect(texte()).toContain("Rejoindre l'équipe");
  expect(texte()).toContain('VELKOR Ferlando Pro · Atelier');

  await act(() => client.ouvrirSession({ token: maitre.ouvrirSession(AIME), compte: AIME }));
  await attendre();
  expect(texte()).toContain('Connecté au Wi-Fi équipe · Aimé Nkounkou (Opérateur)');
  expect(texte()).toContain('Wi-Fi synchronisé');
  const total = [...racine.querySelectorAll('[role="group"]')].find((g) => g.textContent?.startsWith('Total enregistrements'));
  expect(total?.textContent).toBe('Total enregistrements2');
  // The owner's screens are never offered, whatever the role.
  expect(texte()).not.toContain('Paramètres');
  expect(bouton('Déconnecter la session Wi-Fi').title).toBe('Déconnexion (aime)');

  await act(() => bouton('Déconnexion').click());
  await attendre();
  expect(texte()).toContain("Rejoindre l'équipe");
  expect(racine.querySelector('[role="alert"]')?.textContent).toBe("Vous avez été déconnecté de l'équipe.");
});

it('closes the session after five minutes without input, with its message', async () => {
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] });
  await act(() => client.ouvrirSession({ token: maitre.ouvrirSession(AIME), compte: AIME }));
  await attendre();
  expect(texte()).toContain('Connecté au Wi-Fi équipe');
  await act(() => {
    vi.advanceTimersByTime(4 * 60_000);
  });
  expect(texte()).toContain('Connecté au Wi-Fi équipe');
  await act(() => {
    vi.advanceTimersByTime(60_000 + 15_000);
  });
  await attendre();
  expect(racine.querySelector('[role="alert"]')?.textContent).toBe("Session Wi-Fi expirée après 5 minutes d'inactivité.");
  expect([...maitre.sessions.values()][0].revoquee).toBe(true);
});
