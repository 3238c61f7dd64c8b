// @vitest-environment happy-dom
// The team screen over the real team services (fake-indexeddb): the form, the invitation shown,
// the copy fallback, the accounts table and the places left for the sharing and sync cards.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { ouvrirBase, STORE_COMPTES, type Base } from '../store';
import type { Compte } from './compte';
import { EcranEquipe, MESSAGE_INVITATION_COPIEE, MESSAGE_LIEN_COPIE } from './EcranEquipe';
import { InvitationAffichee } from './invitationAffichee';
import { lireComptes } from './depotComptes';
import { copierTexte } from './pressePapiers';
import { hacherSecret } from './secret';
import { servicesEquipeMagasin } from './servicesEquipe';

const PROPRIETAIRE: Compte = {
  id: '0-proprio', identifiant: 'Atelier', nom_affiche: 'Atelier', nom_complet: 'Jean Mfilou', role: 'proprietaire',
  sel_hex: '00'.repeat(16), pin_hash_hex: 'a'.repeat(64), actif: true, cree_le: '2026-01-01T00:00:00.000Z',
};
const ADRESSE = 'http://192.168.1.20:47820';

let racine: HTMLElement;
let base: Base;
beforeEach(async () => {
  racine = document.createElement('div');
  document.body.append(racine);
  base = await ouvrirBase({ fabrique: new IDBFactory() });
  await base.put(STORE_COMPTES, PROPRIETAIRE);
});
afterEach(() => {
  render(null, racine);
  racine.remove();
});

async function attendre() {
  for (let i = 0; i < 20; i++) await act(() => new Promise((r) => setTimeout(r, 0)));
}
async function saisir(id: string, texte: string) {
  const c = racine.querySelector<HTMLInputElement>('#' + id)!;
  await act(() => {
    c.value = texte;
    c.dispatchEvent(new Event('input', { bubbles: true }));
  });
}
function boutons(texte: string): HTMLButtonElement[] {
  return [...racine.querySelectorAll('button')].filter((x) => x.textContent?.trim() === texte);
}
async function cliquer(texte: string, n = 0) {
  const b = boutons(texte)[n];
  if (!b) throw new Error('Bouton absent : ' + texte);
  await act(() => b.click());
  await attendre();
}
const message = () => racine.querySelector('[role="status"]')?.textContent ?? '';
const ligne = (identifiant: string) =>
  [...racine.querySelectorAll(`tr[data-identifiant="${identifiant}"] td`)].map((td) => td.textContent?.trim());

async function monter() {
  const copies: string[] = [];
  const whatsapp: [string, string][] = [];
  const poussees: string[] = [];
  const invitationAffichee = new InvitationAffichee();
  await act(() => {
    render(
      <EcranEquipe
        services={servicesEquipeMagasin(async () => base, { hacher: (s, sel) => hacherSecret(s, sel, 1_000) })}
        nomApplication="VELKOR Ferlando Pro"
        utilisateur="Atelier"
        nomProprietaire="Jean Mfilou"
        prefixeTelephone="+242 "
        invitationAffichee={invitationAffichee}
        partage={{ adresseBase: () => ADRESSE, pousser: () => poussees.push('pousser'), synchroniser: (revoque) => poussees.push(revoque ? 'synchroniser et retirer ' + revoque : 'synchroniser') }}
        carteWifi={(afficher) => <button type="button" onClick={() => afficher('depuis la carte Wi-Fi')}>Carte Wi-Fi</button>}
        carteSync={() => <p id="carte-sync">Paquets de synchronisation</p>}
        copier={async (t) => void copies.push(t)}
        envoyerWhatsApp={async (t, d) => void whatsapp.push([t, d])}
      />,
      racine,
    );
  });
  await attendre();
  return { copies, whatsapp, poussees, invitationAffichee };
}

describe('team screen', () => {
  it('creates a collaborator, shows the invitation with its QR code and empties the secrets but not the role', async () => {
    const { copies, whatsapp, poussees } = await monter();
    expect(racine.querySelector<HTMLInputElement>('#equipe-whatsapp')!.value).toBe('+242 ');
    await saisir('equipe-nom', 'Aimé Nkounkou');
    await saisir('equipe-identifiant', 'Aide1');
    await saisir('equipe-mot-de-passe', 'soudure42');
    await saisir('equipe-pin', '13a5790');
    expect(racine.querySelector<HTMLInputElement>('#equipe-pin')!.value).toBe('135790');
    await act(() => {
      const role = racine.querySelector<HTMLSelectElement>('#equipe-role')!;
      role.value = 'lecteur';
      role.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await cliquer('Créer collaborateur & invitation 15 min');

    const code = /Invitation (\d{6}) valable 15 minutes prête\./.exec(message())![1];
    expect(ligne('aide1')).toEqual(['aide1', 'Aimé Nkounkou', 'Lecteur', 'À personnaliser', 'Actif', 'Inviter (15 min)Révoquer']);
    expect(ligne('Atelier')).toEqual(['Atelier', 'Jean Mfilou', 'Propriétaire', '—', 'Actif', 'Maître']);
    expect(poussees).toEqual(['pousser']);
    for (const id of ['equipe-nom', 'equipe-identifiant', 'equipe-mot-de-passe', 'equipe-pin']) {
      expect(racine.querySelector<HTMLInputElement>('#' + id)!.value).toBe('');
    }
    expect(racine.querySelector<HTMLSelectElement>('#equipe-role')!.value).toBe('lecteur');

    const lien = `${ADRESSE}/rejoindre-equipe?invite=${code}`;
    expect(racine.querySelector('.velkor-equipe-lien')!.textContent).toBe(lien);
    const qr = racine.querySelector<HTMLImageElement>(`img[alt="QR Code invitation ${code}"]`)!;
    expect([qr.getAttribute('width'), qr.getAttribute('height')]).toEqual(['176', '176']);
    expect(qr.getAttribute('src')).toMatch(/^data:image\/svg\+xml;charset=utf-8,%3Csvg/);
    const texte = racine.querySelector('pre')!.textContent!;
    expect(texte.split('\n')).toHaveLength(18);
    expect(texte).toContain('Connectez votre appareil à Wi-Fi Équipe.');

    await cliquer('Copier le lien');
    expect(message()).toBe(MESSAGE_LIEN_COPIE);
    await cliquer("Copier l'invitation");
    expect(message()).toBe(MESSAGE_INVITATION_COPIEE);
    await cliquer('Envoyer sur WhatsApp');
    expect(copies).toEqual([lien, texte]);
    expect(whatsapp).toEqual([[texte, '+242']]);
  });

  it('revokes and reactivates from the table (a revoked row offers only "Réactiver"), and checks a code by hand', async () => {
    const { poussees } = await monter();
    await saisir('equipe-nom', 'Aimé Nkounkou');
    await saisir('equipe-identifiant', 'aide1');
    await saisir('equipe-mot-de-passe', 'soudure42');
    await saisir('equipe-pin', '135790');
    await cliquer('Créer collaborateur & invitation 15 min');
    const code = /Invitation (\d{6})/.exec(message())![1];

    await cliquer('Révoquer');
    expect(message()).toBe('Accès de aide1 révoqué immédiatement.');
    expect(ligne('aide1').slice(4)).toEqual(['Révoqué', 'Réactiver']);
    await cliquer('Réactiver');
    expect(message()).toBe('Compte aide1 réactivé.');
    // The revocation names the account, so that the server refuses it at once; the reactivation does not.
    const id = (await lireComptes(base)).find((c) => c.identifiant === 'aide1')!.id;
    expect(poussees).toEqual(['pousser', 'synchroniser et retirer ' + id, 'synchroniser']);

    const champCode = racine.querySelector<HTMLInputElement>('input[placeholder="Code à 6 chiffres"]')!;
    await act(() => {
      champCode.value = code;
      champCode.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await cliquer("Valider l'invitation");
    expect(message()).toBe(`Invitation ${code} vérifiée et validée pour Aimé Nkounkou (aide1). Ce collaborateur peut se connecter.`);
    expect(champCode.value).toBe('');
  });

  it('shows the mounted cards, and their messages in the one message box', async () => {
    await monter();
    expect(racine.querySelector('#carte-sync')!.textContent).toBe('Paquets de synchronisation');
    await cliquer('Carte Wi-Fi');
    expect(message()).toBe('depuis la carte Wi-Fi');
  });
});

describe('copying without the clipboard API', () => {
  it('falls back to selecting the text in a hidden field', async () => {
    const navigateur = globalThis.navigator as { clipboard?: unknown };
    const presse = Object.getOwnPropertyDescriptor(navigateur, 'clipboard');
    Object.defineProperty(navigateur, 'clipboard', { value: undefined, configurable: true });
    const copies: string[] = [];
    const avant = document.execCommand;
    document.execCommand = ((commande: string) => {
      const champ = document.activeElement as HTMLTextAreaElement | null;
      copies.push(`${commande}:${champ?.value ?? document.querySelector('textarea')?.value}`);
      return true;
    }) as typeof document.execCommand;
    try {
      await copierTexte('http://192.168.1.20:47820/rejoindre-equipe?invite=004217');
      expect(copies).toEqual(['copy:http://192.168.1.20:47820/rejoindre-equipe?invite=004217']);
      expect(document.querySelector('textarea')).toBeNull();
    } finally {
      document.execCommand = avant;
      if (presse) Object.defineProperty(navigateur, 'clipboard', presse);
    }
  });
});
