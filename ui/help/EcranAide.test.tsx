// @vitest-environment happy-dom
// The help generated from the catalogue, and the About screen.
import { render } from 'preact';
import { afterEach, describe, expect, it } from 'vitest';
import { act } from 'preact/test-utils';
import { APPLICATION, MODULES } from '../catalogue';
import { EDITEUR } from '../training';
import { MEDIAS_EDITEUR } from '../commun/mediasEditeur';
import { bouton, cliquer } from '../workspace/outilsEssai';
import { champsAide } from './aide';
import { EcranAide } from './EcranAide';
import { EcranAPropos } from './EcranAPropos';

const racine = document.createElement('div');
document.body.appendChild(racine);
afterEach(() => render(null, racine));

const onglets = () => [...racine.querySelectorAll('[role="tab"]')];
const ongletChoisi = () => onglets().find((o) => o.getAttribute('aria-selected') === 'true')?.textContent;
const panneau = () => racine.querySelector('[role="tabpanel"]')!.textContent!.replace(/\s+/g, ' ');

async function monterAide() {
  const ouverts: string[] = [];
  let formation = 0;
  await act(() =>
    render(<EcranAide modules={MODULES} onOuvrirModule={(id) => ouverts.push(id)} onOuvrirFormation={() => formation++} />, racine),
  );
  return { ouverts, formation: () => formation };
}

describe('help screen', () => {
  it('opens on "Prise en main", with one tab per module in catalogue order', async () => {
    await monterAide();
    expect(racine.querySelector('h2')!.textContent).toBe(`Aide interactive hors ligne — ${APPLICATION.nom}`);
    expect(racine.textContent).toContain(`Assistance WhatsApp : ${EDITEUR.assistance}`);
    expect(onglets().map((o) => o.textContent)).toEqual(['Prise en main', ...MODULES.map((m) => m.nomCourt)]);
    expect(ongletChoisi()).toBe('Prise en main');
    expect(panneau()).toContain('1. Travail 100 % hors ligne et données locales');
    expect(panneau()).toContain('2. Sauvegardes chiffrées et sécurité');
  });

  it('"Prise en main" explains the CSV format a spreadsheet must keep', async () => {
    await monterAide();
    const carte = racine.querySelector('[aria-labelledby="velkor-aide-csv-titre"]')!.textContent!.replace(/\s+/g, ' ');
    for (const attendu of [
      'Format des fichiers CSV',
      'UTF-8',
      'le point-virgule « ; »',
      'séparé par des virgules est aussi accepté',
      'libellés des champs du module',
      'ou leurs clés',
      'JJ/MM/AAAA',
      'JJ/MM/AA',
      'AAAA-MM-JJ',
      'nombres entiers de FCFA',
      '« 115 000 FCFA »',
      "précéder d'une apostrophe « ' »",
      'formule',
    ]) {
      expect(carte, attendu).toContain(attendu);
    }
  });

  it('module 1: its eleven required fields and its document, then its own button', async () => {
    const { ouverts } = await monterAide();
    await cliquer(onglets()[1]);
    expect(ongletChoisi()).toBe('Commandes & Devis');
    const texte = panneau();
    expect(texte).toContain(`Module : ${MODULES[0].nom}`);
    expect(texte).toContain(
      'Objet géré : Commande ferronnerie · Document associé : Devis officiel et bon de commande ferronnerie-soudure A4.',
    );
    expect(texte).toContain(
      'Renseignez les champs obligatoires : N° devis / commande, Date commande, Date pose / livraison, Client / Propriétaire, ' +
        'Ouvrage métallique, Profilés & Tôle, Nb ouvrages, Prix unitaire ouvrage, Avance reçue, Paiement, Avancement atelier.',
    );
    expect(racine.querySelectorAll('[role="tabpanel"] ol > li')).toHaveLength(4);
    await cliquer(bouton(racine, `Ouvrir ${MODULES[0].nom}`));
    expect(ouverts).toEqual(['module1']);
  });

  it('a module without required fields lists its first four', () => {
    const m = { ...MODULES[1], champs: MODULES[1].champs.map((c) => ({ ...c, obligatoire: false })) };
    expect(champsAide(m)).toEqual(MODULES[1].champs.slice(0, 4).map((c) => c.libelle));
  });

  it('switching tabs keeps the screen; reopening it selects "Prise en main" again', async () => {
    const { formation } = await monterAide();
    await cliquer(onglets()[5]);
    expect(ongletChoisi()).toBe(MODULES[4].nomCourt);
    await cliquer(bouton(racine, 'Ouvrir la Formation'));
    expect(formation()).toBe(1);
    await act(() => render(null, racine));
    await monterAide();
    expect(ongletChoisi()).toBe('Prise en main');
  });
});

describe('About screen', () => {
  it('names the application, its version, purpose, support, portal and publisher', async () => {
    await act(() => render(<EcranAPropos />, racine));
    const texte = racine.textContent!.replace(/\s+/g, ' ');
    expect(racine.querySelector('h2')!.textContent).toBe(`À propos — ${APPLICATION.nom}`);
    expect(texte).toContain('Version publique 1.0.1');
    expect(texte).toContain(APPLICATION.finalite);
    expect(texte).toContain(`Assistance officielle VELKOR (WhatsApp) : ${EDITEUR.assistance}`);
    expect(texte).toContain(`Portail officiel : ${EDITEUR.portail}`);
    const carte = racine.querySelector('[aria-label="Éditeur officiel"]')!;
    expect(carte.textContent).toContain(EDITEUR.slogan);
    expect(carte.textContent).toContain('POUR VELKOR');
    expect(carte.textContent).toContain(EDITEUR.nomSignataire);
    // The publisher's images are drawn from the script itself: none waits for (or misses) the network.
    expect([...carte.querySelectorAll('img')].map((i) => i.getAttribute('src'))).toEqual([MEDIAS_EDITEUR.signature, MEDIAS_EDITEUR.cachet]);
    expect([MEDIAS_EDITEUR.signature, MEDIAS_EDITEUR.cachet].every((a) => a.startsWith('data:image/png;base64,'))).toBe(true);
  });
});
