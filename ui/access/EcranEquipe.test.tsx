// @vitest-environment happy-dom
// The team screen over the real team services (fake-indexeddb): the form, the invitation shown,
// the copy fallback, the accounts table and the places left for the sharing and sync cards.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { ouvrirBase, STORE_COMPTES, STORE_JOURNAL, type Base } from '../store';
import type { Compte } from './compte';
import { MESSAGE_PARTAGE_ARRETE } from './BlocInvitation';
import { EcranEquipe, MESSAGE_INVITATION_COPIEE, MESSAGE_LIEN_COPIE } from './EcranEquipe';
import { InvitationAffichee } from './invitationAffichee';
import { lireComptes } from './depotComptes';
import { copierTexte } from './pressePapiers';
import { hacherSecret } from '../commun/secret';
import { servicesEquipeMagasin } from './servicesEquipe';

const PROPRIETAIRE: Compte = {
  id: '0-proprio',
  identifiant: 'Atelier',
  nom_affiche: 'Atelier',
  nom_complet: 'Jean Mfilou',
  role: 'proprietaire',
  sel_hex: '00'.repeat(16),
  pin_hash_hex: 'a'.repeat(64),
  actif: true,
  cree_le: '2026-01-01T00:00:00.000Z',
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
/** The collaborator "aide1" created through the form, with an invitation. */
async function creerAide1() {
  await saisir('equipe-nom', 'Aimé Nkounkou');
  await saisir('equipe-identifiant', 'aide1');
  await saisir('equipe-mot-de-passe', 'soudure42');
  await saisir('equipe-pin', '135790');
  await cliquer('Créer collaborateur & invitation 15 min');
}
/** A row's cells as read on screen (a list shows its chosen option). */
const ligne = (identifiant: string) =>
  [...racine.querySelectorAll(`tr[data-identifiant="${identifiant}"] td`)].map((td) => {
    const liste = td.querySelector('select');
    return liste ? liste.selectedOptions[0]?.textContent?.trim() : td.textContent?.trim();
  });

/** The sharing server as the team screen sees it: its address and state can change while it is shown. */
class PartageEssai {
  adresse = ADRESSE;
  enMarche = true;
  readonly poussees: string[] = [];
  private readonly abonnes = new Set<() => void>();
  readonly interface = {
    adresseBase: () => this.adresse,
    pousser: () => void this.poussees.push('pousser'),
    synchroniser: (revoque?: string) => void this.poussees.push(revoque ? 'synchroniser et retirer ' + revoque : 'synchroniser'),
    actif: () => this.enMarche,
    abonner: (rappel: () => void) => (this.abonnes.add(rappel), () => void this.abonnes.delete(rappel)),
  };
  async changer(adresse: string, enMarche: boolean) {
    this.adresse = adresse;
    this.enMarche = enMarche;
    await act(() => this.abonnes.forEach((r) => r()));
    await attendre();
  }
}

async function monter(partage = new PartageEssai()) {
  const copies: string[] = [];
  const whatsapp: [string, string][] = [];
  const poussees = partage.poussees;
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
        partage={partage.interface}
        carteWifi={(afficher) => (
          <button type="button" onClick={() => afficher('depuis la carte Wi-Fi')}>
            Carte Wi-Fi
          </button>
        )}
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
    await creerAide1();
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

  it("the owner changes a collaborator's role from the table: stored, journaled, pushed; the owner's own role stays text", async () => {
    const { poussees } = await monter();
    await creerAide1();
    expect(racine.querySelector('select[aria-label="Rôle de Atelier"]')).toBeNull();
    const role = racine.querySelector<HTMLSelectElement>('select[aria-label="Rôle de aide1"]')!;
    expect([...role.options].map((o) => o.value)).toEqual(['gestionnaire', 'operateur', 'lecteur']);
    await act(() => {
      role.value = 'lecteur';
      role.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await attendre();
    expect(message()).toBe('Rôle de aide1 : Lecteur.');
    expect(ligne('aide1')[2]).toBe('Lecteur');
    expect(poussees).toEqual(['pousser', 'pousser']);
    const stocke = (await base.getAll(STORE_COMPTES)).find((c) => c.identifiant === 'aide1');
    expect(stocke).toMatchObject({ role: 'lecteur', actif: true });
    const changements = (await base.getAll(STORE_JOURNAL)).filter((e) => e.action === 'CHANGEMENT_ROLE_COLLAB');
    expect(changements).toEqual([expect.objectContaining({ utilisateur: 'Atelier', cible: 'aide1', details: 'operateur->lecteur' })]);
  });

  it('an invitation made while sharing is off says its link cannot work yet, then carries the LAN address once sharing runs', async () => {
    const partage = new PartageEssai();
    partage.adresse = 'http://127.0.0.1:47820';
    partage.enMarche = false;
    const { copies } = await monter(partage);
    await creerAide1();
    const code = /Invitation (\d{6})/.exec(message())![1];
    const avertissement = () => racine.querySelector('.velkor-equipe-avertissement')?.textContent ?? null;
    expect(avertissement()).toBe(MESSAGE_PARTAGE_ARRETE);
    const qrAvant = racine.querySelector<HTMLImageElement>(`img[alt="QR Code invitation ${code}"]`)!.getAttribute('src');

    await partage.changer(ADRESSE, true);
    const lien = `${ADRESSE}/rejoindre-equipe?invite=${code}`;
    expect(avertissement()).toBeNull();
    expect(racine.querySelector('.velkor-equipe-lien')!.textContent).toBe(lien);
    expect(racine.querySelector('pre')!.textContent).toContain(lien);
    expect(racine.querySelector<HTMLImageElement>(`img[alt="QR Code invitation ${code}"]`)!.getAttribute('src')).not.toBe(qrAvant);
    await cliquer('Copier le lien');
    await cliquer("Copier l'invitation");
    expect(copies[0]).toBe(lien);
    expect(copies[1]).toContain(lien);
    expect(copies.join('\n')).not.toContain('127.0.0.1');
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
