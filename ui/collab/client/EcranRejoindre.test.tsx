// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, expect, it } from 'vitest';
import type { ObjetJson } from './apiWifi';
import { EcranRejoindre } from './EcranRejoindre';
import { nouvelleRacine, retirerRacine } from '../../test-support/racineRendu';

let racine: HTMLElement;
beforeEach(() => {
  racine = nouvelleRacine();
});
afterEach(() => retirerRacine(racine));

async function attendre() {
  for (let i = 0; i < 5; i++) await act(() => new Promise((r) => setTimeout(r, 0)));
}
const champ = (id: string) => racine.querySelector<HTMLInputElement>('#' + id);
const titre = () => racine.querySelector('h2')?.textContent;
async function cliquer(texte: string) {
  const b = [...racine.querySelectorAll('button')].find((x) => x.textContent?.trim() === texte);
  if (!b) throw new Error('Bouton absent : ' + texte);
  await act(() => b.click());
  await attendre();
}
async function saisir(id: string, texte: string) {
  await act(() => {
    champ(id)!.value = texte;
    champ(id)!.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

function monter(invite: string, appels: unknown[] = []) {
  const api = {
    rejoindre: async (code: string) => (
      appels.push(['rejoindre', code]),
      { ok: true, identifiant: 'aide1', nom_complet: 'Aimé', sel_hex: 'ab', a_mot_de_passe: true, premier_acces: true } as ObjetJson
    ),
    sel: async () => ({}),
    login: async () => ({}),
  };
  render(
    <EcranRejoindre
      applicationName="VELKOR Ferlando Pro"
      structureNom=""
      invite={invite}
      messageInitial="Votre session a été révoquée ou a expiré."
      api={api}
      deviceLabel="x"
      onConnecte={() => undefined}
    />,
    racine,
  );
}

it('prefills the invitation, redeems it and opens the first-access login; "Connexion directe" starts afresh', async () => {
  const appels: unknown[] = [];
  monter(' 0429-17 88', appels);
  expect(titre()).toBe("Rejoindre l'équipe");
  expect(racine.textContent).toContain("VELKOR Ferlando Pro · Réseau Wi-Fi local de l'équipe");
  expect(racine.querySelector('[role="alert"]')?.textContent).toBe('Votre session a été révoquée ou a expiré.');
  expect(champ('rejoindre-code')!.value).toBe('042917');
  await saisir('rejoindre-code', '12a3456789');
  expect(champ('rejoindre-code')!.value).toBe('123456');

  await cliquer("Valider le code d'invitation");
  expect(appels).toEqual([['rejoindre', '123456']]);
  expect(titre()).toBe('Connexion collaborateur');
  expect(racine.querySelector('[role="alert"]')).toBeNull();
  expect(racine.textContent).toContain('Collaborateur : Aimé');
  expect(champ('rejoindre-identifiant')!.readOnly).toBe(true);
  expect(racine.querySelector('label[for="rejoindre-mot-de-passe"]')?.textContent).toBe(
    'Mot de passe initial (remis par le Propriétaire) *',
  );
  expect(racine.textContent).toContain('Premier accès — Personnalisation obligatoire');
  expect([...racine.querySelectorAll('button')].some((b) => b.textContent === "Enregistrer mes accès et ouvrir l'application")).toBe(true);

  await cliquer('Connexion directe');
  expect(champ('rejoindre-identifiant')!.readOnly).toBe(false);
  expect(racine.textContent).not.toContain('Premier accès');
  expect(racine.querySelector('label[for="rejoindre-pin"]')?.textContent).toBe('Code PIN personnel à 6 chiffres *');
  expect(champ('rejoindre-nouveau-pin')).toBeNull();
});

it('a direct login sends what was typed', async () => {
  const appels: unknown[] = [];
  const api = {
    rejoindre: async () => ({}),
    sel: async (id: string) => (
      appels.push(['sel', id]),
      { ok: false, erreur: "Identifiant collaborateur introuvable sur l'appareil maître." }
    ),
    login: async () => ({}),
  };
  render(
    <EcranRejoindre
      applicationName="A"
      structureNom="B"
      invite=""
      messageInitial=""
      api={api}
      deviceLabel="x"
      onConnecte={() => undefined}
    />,
    racine,
  );
  await cliquer('Connexion directe');
  // The code field's limits must not carry over to the identifier field.
  expect(champ('rejoindre-identifiant')!.maxLength).not.toBe(0);
  expect(champ('rejoindre-identifiant')!.getAttribute('maxlength')).toBeNull();
  await saisir('rejoindre-identifiant', 'Chef1');
  await saisir('rejoindre-mot-de-passe', 'atelier-77');
  await saisir('rejoindre-pin', '246813');
  await cliquer("Se connecter à l'équipe");
  expect(appels).toEqual([['sel', 'chef1']]);
  expect(racine.querySelector('[role="alert"]')?.textContent).toBe("Identifiant collaborateur introuvable sur l'appareil maître.");
});
