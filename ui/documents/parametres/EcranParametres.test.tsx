// @vitest-environment happy-dom
// The settings screen over a real record store (in memory): what each card stores, journals and says.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { lireStructure } from '../index';
import { lireJournal, ouvrirBase, type Base } from '../../store';
import { attendre, bouton, choisir, cliquer, jusqua, saisir } from '../../workspace/outilsEssai';
import { EcranParametres } from './EcranParametres';
import { servicesParametresMagasin } from './servicesParametres';
import { structureParDefaut, type Structure } from '../../commun/identite';

const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0]);

let base: Base;
let racine: HTMLElement;
let page: HTMLElement;
let structure: Structure;
let exemples: string[];

async function monter(options: { phone?: boolean; services?: ReturnType<typeof servicesParametresMagasin> } = {}) {
  const services = options.services ?? servicesParametresMagasin(async () => base);
  const dessiner = () =>
    render(
      <EcranParametres
        structure={structure}
        onStructure={(s) => {
          structure = s;
          dessiner();
        }}
        services={services}
        utilisateur="patron"
        telephone={options.phone ?? false}
        idCompte="compte-1"
        stockage={localStorage}
        racine={page}
        genererExemples={async () => {
          exemples.push('generer');
          return 15;
        }}
        effacerExemples={async () => {
          exemples.push('effacer');
          return services.effacerExemples('patron');
        }}
      />,
      racine,
    );
  await act(dessiner);
  await attendre();
}

const message = () => racine.querySelector('.velkor-parametres > .velkor-message p')?.textContent ?? '';
const champ = (libelle: string) =>
  [...racine.querySelectorAll('label')]
    .find((l) => l.querySelector('span')?.textContent === libelle)
    ?.querySelector('input, select, textarea') ?? null;
const interrupteur = (texte: string) =>
  [...racine.querySelectorAll('label.velkor-interrupteur')].find((l) => l.textContent === texte)!.querySelector('input')!;

async function importer(libelle: string, octets: Uint8Array<ArrayBuffer>, type: string) {
  const input = racine.querySelector<HTMLInputElement>(`input[type="file"][aria-label="${libelle}"]`)!;
  expect(input.accept).toBe('image/png,image/jpeg,image/webp');
  Object.defineProperty(input, 'files', { value: [new File([octets], 'visuel', { type })], configurable: true });
  await act(() => void input.dispatchEvent(new Event('change', { bubbles: true })));
}

beforeEach(async () => {
  base = await ouvrirBase({ fabrique: new IDBFactory() });
  structure = structureParDefaut();
  exemples = [];
  localStorage.clear();
  racine = document.createElement('div');
  page = document.createElement('div');
  document.body.appendChild(racine);
});
afterEach(() => {
  render(null, racine);
  racine.remove();
});

describe('identity card', () => {
  it('applies edits at once, rewrites the mentions for a country, and stores the identity audited', async () => {
    await monter();
    await saisir(champ('Entreprise *'), 'Atelier Kibangou');
    expect(structure.nomOrganisme).toBe('Atelier Kibangou');
    await saisir(champ('Mentions en-tête A4'), 'Mentions tapées');
    await choisir(champ('Pays & devise'), 'CD');
    expect(structure).toMatchObject({
      paysCode: 'CD',
      devise: 'CDF',
      mentionsDroite: 'République démocratique du Congo\nDevise : CDF (CDF)',
    });
    expect((champ('Pays & devise') as HTMLSelectElement).selectedOptions[0].textContent).toBe(
      'République démocratique du Congo (+243 — CDF)',
    );
    expect(await lireStructure(base)).toEqual(structureParDefaut()); // nothing stored before the button

    await cliquer(bouton(racine, "Enregistrer l'identité"));
    await jusqua(() => message() !== '');
    expect(message()).toBe('Identité et préférences documentaires enregistrées.');
    expect(await lireStructure(base)).toEqual(structure);
    const derniere = (await lireJournal(base)).at(-1)!;
    expect(derniere).toMatchObject({ action: 'MAJ_PARAMETRES', cible: 'structure', details: 'Atelier Kibangou', utilisateur: 'patron' });

    await cliquer(bouton(racine, 'Fermer'));
    expect(racine.querySelector('.velkor-parametres > .velkor-message')).toBeNull();
  });

  it('stores an empty name as typed', async () => {
    await monter();
    await saisir(champ('Entreprise *'), '');
    await cliquer(bouton(racine, "Enregistrer l'identité"));
    await jusqua(() => message() !== '');
    expect((await lireStructure(base)).nomOrganisme).toBe('');
  });

  it('a store that cannot be opened says why and keeps the identity in memory', async () => {
    const services = servicesParametresMagasin(async () => {
      throw new Error('Base locale indisponible.');
    });
    await monter({ services });
    await saisir(champ('Entreprise *'), 'Atelier Kibangou');
    await cliquer(bouton(racine, "Enregistrer l'identité"));
    await jusqua(() => message() !== '');
    expect(message()).toBe('Base locale indisponible.');
    expect(structure.nomOrganisme).toBe('Atelier Kibangou');
  });
});

describe('visuals card', () => {
  it('imports an image (switch on, thumbnail), refuses another file, toggles, and returns to the handwritten block', async () => {
    await monter();
    await importer('Importer ma signature', new TextEncoder().encode('pas une image'), 'image/png');
    await jusqua(() => message() !== '');
    expect(message()).toBe('Impossible de charger ce fichier image.');
    expect(await lireStructure(base)).toEqual(structureParDefaut());

    await importer('Importer ma signature', PNG, 'image/png');
    await jusqua(() => message() === 'Visuel importé et activé pour vos documents A4.');
    expect(interrupteur(' Apposer ma signature').checked).toBe(true);
    expect(racine.querySelector<HTMLImageElement>('img.velkor-miniature-visuel')?.src).toMatch(/^data:image\/png;base64,/);
    expect(await lireStructure(base)).toMatchObject({
      apposerSignature: true,
      signatureDataUrl: expect.stringMatching(/^data:image\/png;base64,/),
    });

    await cliquer(bouton(racine, 'Fermer'));
    await act(() => interrupteur(' Apposer mon cachet').click());
    await jusqua(() => message() === 'Identité et préférences documentaires enregistrées.');
    expect((await lireStructure(base)).apposerCachet).toBe(true);

    await cliquer(bouton(racine, 'Retour au manuscrit'));
    await jusqua(() => message().startsWith('Retour au manuscrit'));
    expect(message()).toBe('Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle.');
    const stockee = await lireStructure(base);
    expect(stockee).toMatchObject({ apposerSignature: false, apposerCachet: false });
    expect(stockee.signatureDataUrl).toMatch(/^data:image\/png/);
    expect((await lireJournal(base)).filter((e) => e.action === 'MAJ_PARAMETRES')).toHaveLength(3);
  });
});

describe('orientation card', () => {
  it('stores each choice at once with its message, then restores the recommendations', async () => {
    await monter();
    const ligne = (nom: string) => racine.querySelector(`[role="group"][aria-label="${nom}"]`)!;
    expect(ligne('Fiches individuelles').textContent).toContain('(Recommandé : Portrait)');
    expect(ligne('États récapitulatifs & tableaux').textContent).toContain('(Recommandé : Paysage)');
    await cliquer(bouton(ligne('Fiches individuelles'), 'Paysage'));
    expect(message()).toBe('Orientation des fiches individuelles enregistrée : Paysage.');
    await cliquer(bouton(ligne('Fiches vierges terrain (PDF)'), 'Portrait'));
    expect(message()).toBe('Orientation des fiches vierges enregistrée : Portrait.');
    expect(JSON.parse(localStorage.getItem('velkor-doc-orientation-v1')!)).toEqual({
      fiche: 'landscape',
      liste: 'landscape',
      vierge: 'portrait',
      contrat: 'portrait',
      derniere: 'portrait',
    });
    expect(bouton(ligne('Fiches individuelles'), 'Paysage')?.getAttribute('aria-checked')).toBe('true');

    await cliquer(bouton(racine, 'Rétablir les recommandations (Portrait / Paysage)'));
    expect(message()).toBe('Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).');
    expect(localStorage.getItem('velkor-doc-orientation-v1')).toBeNull();
    expect(bouton(ligne('Fiches individuelles'), 'Portrait')?.getAttribute('aria-checked')).toBe('true');
  });
});

describe('"Affichage" card', () => {
  it('applies the sliders at once, in px on wide screens, and resets to the class defaults', async () => {
    await monter();
    const [hauteur, ecart] = [...racine.querySelectorAll<HTMLInputElement>('input[type="range"]')];
    expect([hauteur.min, hauteur.max, ecart.min, ecart.max]).toEqual(['40', '56', '2', '16']);
    await saisir(hauteur, '52');
    await saisir(ecart, '12');
    expect(racine.textContent).toContain('Hauteur (52 px)');
    expect(racine.textContent).toContain('Écart libellé (12 px)');
    expect(page.style.getPropertyValue('--velkor-form-hauteur-champ')).toBe('52px');
    expect(page.style.getPropertyValue('--velkor-form-ecart-libelle')).toBe('12px');
    expect(JSON.parse(localStorage.getItem('velkor-form-affichage-compte-1')!)).toEqual({
      hauteurChampPx: 52,
      espacementLibellePx: 12,
      personnaliseParUtilisateur: false,
      versionSchema: 2,
    });
    expect((champ('Exemple de libellé') as HTMLInputElement).value).toBe('Saisie confortable 16 px — hauteur et espacement appliqués');
    await cliquer(bouton(racine, 'Rétablir les valeurs par défaut'));
    expect(racine.textContent).toContain('Hauteur (44 px)');
    expect(page.style.getPropertyValue('--velkor-form-hauteur-champ')).toBe('44px');
  });

  it('speaks in dp on a phone and reports the examples created and removed', async () => {
    await monter({ phone: true });
    expect(racine.textContent).toContain('Hauteur (40 dp)');
    expect(racine.textContent).toContain('Écart libellé (2 dp)');
    expect(bouton(racine, 'Rétablir par défaut (40 dp / 2 dp)')).not.toBeNull();
    expect([...racine.querySelectorAll('.velkor-onglets-parametres a')].map((a) => a.textContent)).toEqual([
      'Identité',
      'Visuels A4',
      'Orientation',
      'Affichage',
    ]);
    await cliquer(bouton(racine, 'Générer des exemples'));
    expect(message()).toBe('15 exemples créés.');
    await cliquer(bouton(racine, 'Effacer les exemples'));
    await jusqua(() => message().includes('supprimés'));
    expect(message()).toBe('0 exemples supprimés (vos fiches réelles sont préservées).');
    expect(exemples).toEqual(['generer', 'effacer']);
  });
});
