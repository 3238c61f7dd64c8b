// @vitest-environment happy-dom
// The backup buttons tell their outcome where the user is: beside the buttons, brought into view,
// until dismissed; a content refused after a right passphrase keeps its own sentence in the dialog.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MODULES } from '../catalogue';
import { ecrireDirect, lireEnregistrements, ouvrirBase, type Base } from '../store';
import { attendre, bouton, cliquer, jusqua, parLibelle, saisir } from '../workspace/outilsEssai';
import { BoutonsSauvegarde } from './BoutonsSauvegarde';
import { texteUtf8 } from './octetsJson';
import { chiffrerSauvegarde, serialiserSauvegarde } from './sauvegarde';
import { servicesSyncMagasin, type ServicesSync } from './servicesSync';

const COMMANDES = MODULES[0].table;
const PHRASE = 'bonne phrase';
let base: Base;
let racine: HTMLElement;
let defilements: number;

const avis = () => racine.querySelector('.velkor-avis-sauvegarde [role="status"] p')?.textContent ?? null;
const erreurDialogue = () => racine.querySelector('[role="dialog"] .velkor-erreur')?.textContent ?? '';

async function monter(services: ServicesSync) {
  await act(() =>
    render(
      <BoutonsSauvegarde services={services} structure={{ nomOrganisme: 'Atelier' }} utilisateur="patron" onRestauree={() => {}} />,
      racine,
    ),
  );
  await attendre();
}

async function restaurer(contenu: Record<string, unknown>, phrase: string) {
  const texte = texteUtf8(serialiserSauvegarde(await chiffrerSauvegarde(contenu, PHRASE, 1000)));
  const input = racine.querySelector<HTMLInputElement>('input[type="file"]')!;
  Object.defineProperty(input, 'files', { value: [new File([texte], 'f.json', { type: 'application/json' })], configurable: true });
  await act(() => void input.dispatchEvent(new Event('change', { bubbles: true })));
  await jusqua(() => parLibelle(racine, 'Phrase secrète *') !== null);
  await saisir(parLibelle(racine, 'Phrase secrète *'), phrase);
  await cliquer(bouton(racine, 'Déchiffrer et restaurer'));
}

beforeEach(async () => {
  base = await ouvrirBase({ fabrique: new IDBFactory() });
  racine = document.createElement('div');
  document.body.appendChild(racine);
  defilements = 0;
  vi.spyOn(HTMLElement.prototype, 'scrollIntoView').mockImplementation(() => void defilements++);
});
afterEach(() => {
  render(null, racine);
  racine.remove();
  vi.restoreAllMocks();
});

describe('backup outcome notice', () => {
  it('shows each export outcome beside the buttons, brings it into view each time, and keeps it until "Fermer"', async () => {
    const reels = servicesSyncMagasin(async () => base);
    await monter({
      ...reels,
      exporterSauvegarde: async () => ({
        succes: true,
        message: 'Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : /d/f.json',
      }),
    });
    expect(avis()).toBeNull();
    for (const fois of [1, 2]) {
      await cliquer(bouton(racine, 'Exporter sauvegarde AES-256-GCM'));
      await saisir(parLibelle(racine, 'Phrase secrète *'), PHRASE);
      await cliquer(bouton(racine, 'Chiffrer et enregistrer'));
      await jusqua(() => defilements === fois);
      expect(avis()).toBe('Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : /d/f.json');
    }
    await cliquer(bouton(racine, 'Fermer le message'));
    expect(avis()).toBeNull();
  });

  it('tells a successful restore in the notice', async () => {
    await monter(servicesSyncMagasin(async () => base));
    await restaurer({ [COMMANDES]: [{ id: 'r1' }] }, PHRASE);
    await jusqua(() => avis() !== null);
    expect(avis()).toBe('Sauvegarde restaurée : 1 module(s), 1 fiche(s).');
  });

  it.each([
    [
      'a wrong passphrase',
      { [COMMANDES]: [{ id: 'r1' }] },
      'mauvaise phrase',
      'Phrase secrète incorrecte ou fichier de sauvegarde invalide.',
    ],
    [
      'another program’s content',
      { application: 'autre', notes: [{ id: 'n' }] },
      PHRASE,
      'Restauration refusée : fichier de sauvegarde invalide, il ne contient aucune table de VELKOR Ferlando Pro.',
    ],
    [
      'a record without id',
      { [COMMANDES]: [{ nom_client: 'X' }] },
      PHRASE,
      'Restauration refusée : fichier de sauvegarde invalide, la fiche n° 1 de « Commandes & Devis » n’a pas d’identifiant (id).',
    ],
    [
      'a record nested too deep',
      { [COMMANDES]: [{ id: 'r1', x: JSON.parse('['.repeat(40) + ']'.repeat(40)) }] },
      PHRASE,
      'Restauration refusée : fichier de sauvegarde invalide, la fiche n° 1 de « Commandes & Devis » est imbriquée sur plus de 32 niveaux.',
    ],
  ])('keeps the dialog open on %s with its sentence, and writes nothing', async (_, contenu, phrase, message) => {
    await ecrireDirect(base, COMMANDES, [{ id: 'garde' } as never]);
    await monter(servicesSyncMagasin(async () => base));
    await restaurer(contenu, phrase);
    await jusqua(() => erreurDialogue() !== '');
    expect(erreurDialogue()).toBe(message);
    expect(avis()).toBeNull();
    expect((await lireEnregistrements(base, COMMANDES)).map((e) => e.id)).toEqual(['garde']);
  });
});
