// @vitest-environment happy-dom
// The backup dialog, the sync package buttons and the conflict dialog, as a person uses them, and
// their place in the shell (above every screen, closed by the back action in the right order).
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { render, type ComponentChild } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { MODULES } from '../catalogue';
import { App } from '../shell/App';
import { chargerTousLesEcrans } from '../shell/ecransDifferes';
import type { ServicesEcrans } from '../shell/servicesEcrans';
import { ecrireDirect, lireEnregistrement, lireJournal, ouvrirBase, type Base, type Enregistrement } from '../store';
import { attendre, bouton, cliquer, jusqua, parLibelle, saisir } from '../workspace/outilsEssai';
import { BoutonsSauvegarde } from './BoutonsSauvegarde';
import { CarteSynchronisation } from './CarteSynchronisation';
import {
  ajouterConflits,
  definirReporteurWifi,
  definirResolveurWifi,
  lireConflits,
  viderConflits,
  type ChoixConflit,
  type ElementConflit,
} from './conflits';
import type { DecisionConflit } from './resolution';
import { DialogueConflit } from './DialogueConflit';
import type { ResultatRestaurationSauvegarde } from './sauvegarde';
import { chiffrerSauvegarde, serialiserSauvegarde } from './sauvegarde';
import { texteUtf8 } from './octetsJson';
import { servicesSyncMagasin, type ServicesSync } from './servicesSync';

const [COMMANDES, CATALOGUE] = MODULES.map((m) => m.table);

let base: Base;
let racine: HTMLElement;
let messages: string[];

function fiche(id: string, version: number | undefined, champs: Record<string, unknown> = {}): Enregistrement {
  return {
    id,
    op_uuid: `op-${id}`,
    version_enregistrement: version,
    cree_le: '2026-01-01T00:00:00.000Z',
    modifie_le: '2026-01-01T00:00:00.000Z',
    est_exemple: false,
    est_formation: false,
    ...champs,
  } as Enregistrement;
}

async function monter(vue: ComponentChild) {
  await act(() => render(vue, racine));
  await attendre();
}

/** Chooses `texte` as the file of the chooser named `libelle`. */
async function choisirFichier(libelle: string, texte: string) {
  const input = racine.querySelector<HTMLInputElement>(`input[type="file"][aria-label="${libelle}"]`)!;
  Object.defineProperty(input, 'files', { value: [new File([texte], 'fichier.json', { type: 'application/json' })], configurable: true });
  await act(() => void input.dispatchEvent(new Event('change', { bubbles: true })));
  await attendre();
  return input;
}

const dialogue = (nom: string) => racine.querySelector(`[role="dialog"][aria-label="${nom}"]`);
const erreurDialogue = () => racine.querySelector('[role="dialog"] .velkor-erreur')?.textContent ?? '';

beforeEach(async () => {
  base = await ouvrirBase({ fabrique: new IDBFactory() });
  messages = [];
  viderConflits();
  definirResolveurWifi(null);
  definirReporteurWifi(null);
  racine = document.createElement('div');
  document.body.appendChild(racine);
});
afterEach(() => {
  render(null, racine);
  racine.remove();
  viderConflits();
});

describe('backup dialog', () => {
  function services(exporter?: ServicesSync['exporterSauvegarde']): ServicesSync {
    const reels = servicesSyncMagasin(async () => base);
    return { ...reels, exporterSauvegarde: exporter ?? reels.exporterSauvegarde };
  }

  async function monterBoutons(s: ServicesSync, restaurees: ResultatRestaurationSauvegarde[] = []) {
    await monter(
      <BoutonsSauvegarde
        services={s}
        structure={{ nomOrganisme: 'Atelier' }}
        utilisateur="patron"
        onMessage={(m) => messages.push(m)}
        onRestauree={(r) => restaurees.push(r)}
      />,
    );
  }

  it('refuses 5 characters in the dialog, clears the error on typing, and exports with 6', async () => {
    const phrases: string[] = [];
    await monterBoutons(
      services(async (_, phrase) => {
        phrases.push(phrase);
        return { succes: true, message: 'Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : /d/f.json' };
      }),
    );
    await cliquer(bouton(racine, 'Exporter sauvegarde AES-256-GCM'));
    expect(dialogue('Sauvegarde chiffrée AES-256-GCM')?.querySelector('h2')?.textContent).toBe('Exporter une sauvegarde chiffrée');
    const champ = parLibelle(racine, 'Phrase secrète *')!;
    expect([champ.type, champ.placeholder]).toEqual(['password', '6 caractères minimum']);
    await saisir(champ, 'abcde');
    await cliquer(bouton(racine, 'Chiffrer et enregistrer'));
    expect(erreurDialogue()).toBe('La phrase secrète doit contenir au moins 6 caractères.');
    expect(phrases).toEqual([]);
    await saisir(champ, 'abcdef');
    expect(erreurDialogue()).toBe('');
    await cliquer(bouton(racine, 'Chiffrer et enregistrer'));
    await jusqua(() => messages.length > 0);
    expect(phrases).toEqual(['abcdef']);
    expect(messages).toEqual(['Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : /d/f.json']);
    expect(dialogue('Sauvegarde chiffrée AES-256-GCM')).toBeNull();
  });

  it('keeps an encryption error in the dialog, and closes on a failed save with its message alone', async () => {
    let echec: 'chiffrement' | 'enregistrement' = 'chiffrement';
    await monterBoutons(
      services(async () => {
        if (echec === 'chiffrement') throw new Error('');
        return { succes: false, message: "Échec d'enregistrement Windows : disque plein" };
      }),
    );
    await cliquer(bouton(racine, 'Exporter sauvegarde AES-256-GCM'));
    await saisir(parLibelle(racine, 'Phrase secrète *'), 'phrase-longue');
    await cliquer(bouton(racine, 'Chiffrer et enregistrer'));
    await jusqua(() => erreurDialogue() !== '');
    expect(erreurDialogue()).toBe('Échec de la sauvegarde.');
    echec = 'enregistrement';
    await cliquer(bouton(racine, 'Chiffrer et enregistrer'));
    await jusqua(() => messages.length > 0);
    expect(messages).toEqual(["Échec d'enregistrement Windows : disque plein"]);
    expect(dialogue('Sauvegarde chiffrée AES-256-GCM')).toBeNull();
  });

  it('restores a chosen file: a wrong phrase keeps the dialog with the fixed message, the right one restores', async () => {
    const contenu = {
      application: 'com.velkor.ferlando',
      exporte_le: '2026-01-01T00:00:00.000Z',
      structure: { nomOrganisme: 'Restaurée' },
      [COMMANDES]: [fiche('r1', 2)],
    };
    const texte = texteUtf8(serialiserSauvegarde(await chiffrerSauvegarde(contenu, 'bonne phrase', 1000)));
    const restaurees: ResultatRestaurationSauvegarde[] = [];
    await monterBoutons(services(), restaurees);
    const input = await choisirFichier('Fichier de sauvegarde à restaurer', texte);
    expect(input.accept).toBe('application/json,.json');
    expect(input.value).toBe('');
    expect(dialogue('Sauvegarde chiffrée AES-256-GCM')?.querySelector('h2')?.textContent).toBe('Restaurer une sauvegarde chiffrée');

    await saisir(parLibelle(racine, 'Phrase secrète *'), 'mauvaise phrase');
    await cliquer(bouton(racine, 'Déchiffrer et restaurer'));
    await jusqua(() => erreurDialogue() !== '');
    expect(erreurDialogue()).toBe('Phrase secrète incorrecte ou fichier de sauvegarde invalide.');
    expect(await lireEnregistrement(base, COMMANDES, 'r1')).toBeUndefined();

    await saisir(parLibelle(racine, 'Phrase secrète *'), 'bonne phrase');
    await cliquer(bouton(racine, 'Déchiffrer et restaurer'));
    await jusqua(() => messages.length > 0);
    expect(messages).toEqual(['Sauvegarde restaurée : 1 module(s), 1 fiche(s).']);
    expect(restaurees).toEqual([{ tablesRestaurees: 1, lignesRestaurees: 1, structure: { nomOrganisme: 'Restaurée' } }]);
    expect(await lireEnregistrement(base, COMMANDES, 'r1')).toEqual(fiche('r1', 2));
    expect(dialogue('Sauvegarde chiffrée AES-256-GCM')).toBeNull();
  });

  it('"Annuler" closes and does nothing', async () => {
    const appels: string[] = [];
    await monterBoutons(
      services(async (_, phrase) => {
        appels.push(phrase);
        return { succes: true, message: '' };
      }),
    );
    await cliquer(bouton(racine, 'Exporter sauvegarde AES-256-GCM'));
    await saisir(parLibelle(racine, 'Phrase secrète *'), 'abcdefgh');
    await cliquer(bouton(racine, 'Annuler'));
    expect(dialogue('Sauvegarde chiffrée AES-256-GCM')).toBeNull();
    expect([appels, messages]).toEqual([[], []]);
  });
});

describe('sync package buttons', () => {
  const monterCarte = (droit: boolean, recomptes: string[] = []) =>
    monter(
      <CarteSynchronisation
        services={servicesSyncMagasin(async () => base)}
        droits={{ peutGererEquipe: droit }}
        utilisateur="patron"
        onMessage={(m) => messages.push(m)}
        onDonneesModifiees={() => recomptes.push('recompte')}
      />,
    );

  it('are absent without the right to manage the team', async () => {
    await monterCarte(false);
    expect(bouton(racine, 'Exporter paquet sync (.json)')).toBeNull();
    expect(bouton(racine, 'Importer paquet sync (.json)')).toBeNull();
  });

  it('import a package, queue its conflicts, recount and report; a bad file changes nothing', async () => {
    await ecrireDirect(base, COMMANDES, [fiche('c1', 2, { nom_client: 'ici' })]);
    const recomptes: string[] = [];
    await monterCarte(true, recomptes);
    const paquet = JSON.stringify({ tables: { [COMMANDES]: [fiche('c1', 2, { nom_client: 'là-bas' }), fiche('c2', 1)] }, tombstones: [] });
    const input = await choisirFichier('Paquet de synchronisation à importer', paquet);
    await jusqua(() => messages.length > 0);
    expect(input.accept).toBe('application/json');
    expect(messages).toEqual(['Synchronisation : 1 ajouté(s), 0 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.']);
    expect(recomptes).toEqual(['recompte']);
    expect(lireConflits().map((c) => [c.id, c.source, c.distant.nom_client])).toEqual([['c1', 'paquet', 'là-bas']]);

    await choisirFichier('Paquet de synchronisation à importer', '{"tables": {');
    await jusqua(() => messages.length > 1);
    expect(messages[1]).toBe('Fichier de synchronisation invalide.');
    expect(lireConflits()).toHaveLength(1);
  });
});

describe('conflict dialog', () => {
  const element = (
    id: string,
    source: ElementConflit['source'],
    local: Record<string, unknown>,
    distant: Record<string, unknown>,
    table = COMMANDES,
  ): ElementConflit => ({
    table,
    id,
    source,
    local: fiche(id, 4, local),
    distant: fiche(id, 4, distant),
  });

  async function monterDialogue(resolus: [string, DecisionConflit][], echouer = false) {
    await monter(
      <DialogueConflit
        resoudre={async (e, choix) => {
          if (echouer) throw new Error('base indisponible');
          resolus.push([e.id, choix]);
          return `résolu ${e.id}`;
        }}
        onMessage={(m) => messages.push(m)}
        onResolu={() => undefined}
      />,
    );
  }

  const lignes = () =>
    [...racine.querySelectorAll('tbody tr')].map((tr) =>
      [...tr.children].map((c) => c.textContent).concat(tr.classList.contains('velkor-conflit-difference') ? ['≠'] : []),
    );

  it('asks only the fields that differ, with catalogue labels or raw unknown keys, and names the record by its number', async () => {
    const resolus: [string, DecisionConflit][] = [];
    await monterDialogue(resolus);
    expect(racine.textContent).toBe('');
    await act(() =>
      ajouterConflits([
        {
          ...element(
            '0123456789abcdef',
            'paquet',
            { numero_commande: 'FER-ZQV-001', nom_client: 'Mme Nkounkou', quantite: 2, acompte_verse: true, champ_inconnu: null },
            { numero_commande: 'FER-ZQV-001', nom_client: 'Mme Nkounkou', quantite: 3, champ_inconnu: 'x' },
          ),
          distant: fiche('0123456789abcdef', undefined, {
            numero_commande: 'FER-ZQV-001',
            nom_client: 'Mme Nkounkou',
            quantite: 3,
            champ_inconnu: 'x',
          }),
          origine: 'Appareil zqv-0badcafe',
        },
        element('b', 'wifi', { nom_client: 'a' }, { nom_client: 'b' }, 'table_inconnue'),
      ]),
    );
    await attendre();
    const d = dialogue('Résolution de conflit de synchronisation')!;
    expect(d.querySelector('h2')?.textContent).toBe('Conflit de synchronisation (2 restants)');
    expect(d.querySelector('.velkor-conflit-cible')?.textContent).toBe(
      `Module : ${MODULES[0].nom} · Fiche FER-ZQV-001 Conflit paquet local (.json)`,
    );
    // No common base known: no base column, every differing field is asked; the other side by its name.
    expect([...d.querySelectorAll('thead th')].map((th) => th.textContent)).toEqual([
      'Champ',
      'Ma version locale (v4)',
      'Appareil zqv-0badcafe (v1)',
    ]);
    const libelle = (cle: string) => MODULES[0].champs.find((c) => c.cle === cle)!.libelle;
    expect(lignes()).toEqual([
      [libelle('quantite'), '2', '3', '≠'],
      ['acompte_verse', 'true', '—', '≠'],
      ['champ_inconnu', '—', 'x', '≠'],
    ]);

    await cliquer(bouton(racine, 'Prendre la version distante'));
    await jusqua(() => resolus.length === 1);
    expect(resolus).toEqual([['0123456789abcdef', 'distant']]);
    expect(messages).toEqual(['résolu 0123456789abcdef']);
    // then the next one: unknown table shown by its name, orange Wi-Fi badge, the main device as the other side
    expect(d.querySelector('h2')?.textContent).toBe('Conflit de synchronisation (1 restant)');
    expect(d.querySelector('.velkor-conflit-cible')?.textContent).toBe('Module : table_inconnue · Fiche b Conflit Wi-Fi (HTTP 409)');
    expect([...d.querySelectorAll('thead th')].map((th) => th.textContent)).toEqual([
      'Champ',
      'Ma version locale (v4)',
      'Appareil maître (v4)',
    ]);
  });

  it('with a common base: shows base and both values of the fields changed on both sides, takes the others, and answers per field', async () => {
    const resolus: [string, DecisionConflit][] = [];
    await monterDialogue(resolus);
    const base = fiche('c', 2, {
      numero_commande: 'FER-ZQV-002',
      nom_client: 'Base',
      montant_verse: 1000,
      observations: 'base',
      date_livraison: '01/02/2026',
    });
    await act(() =>
      ajouterConflits([
        {
          table: COMMANDES,
          id: 'c',
          source: 'paquet',
          base,
          origine: 'Appareil zqv-0badcafe',
          local: { ...base, version_enregistrement: 3, nom_client: 'Local', montant_verse: 5000 } as Enregistrement,
          distant: {
            ...base,
            version_enregistrement: 4,
            nom_client: 'Distant',
            observations: 'cotes 120 × 200',
            date_livraison: '15/03/2026',
          } as Enregistrement,
        },
      ]),
    );
    await attendre();
    const d = dialogue('Résolution de conflit de synchronisation')!;
    expect([...d.querySelectorAll('thead th')].map((th) => th.textContent)).toEqual([
      'Champ',
      'Base commune (v2)',
      'Ma version locale (v3)',
      'Appareil zqv-0badcafe (v4)',
    ]);
    const libelle = (cle: string) => MODULES[0].champs.find((c) => c.cle === cle)!.libelle;
    expect(lignes()).toEqual([[libelle('nom_client'), 'Base', 'Local', 'Distant', '≠']]);
    expect(d.querySelector('.velkor-conflit-repris')?.textContent).toBe(
      `Repris sans question (modifiés d’un seul côté) : ${libelle('montant_verse')} (ma version), ${libelle('observations')} (Appareil zqv-0badcafe), ${libelle('date_livraison')} (Appareil zqv-0badcafe).`,
    );
    await cliquer(d.querySelector<HTMLInputElement>(`input[aria-label="${libelle('nom_client')} : Appareil zqv-0badcafe"]`)!);
    await cliquer(bouton(racine, 'Appliquer mes choix par champ'));
    await jusqua(() => resolus.length === 1);
    expect(resolus).toEqual([['c', { reponses: { nom_client: 'distant' } }]]);
  });

  it('Escape postpones like "Reporter"; an edit against a deletion offers to keep the deletion or restore', async () => {
    const resolus: [string, DecisionConflit][] = [];
    await monterDialogue(resolus);
    await act(() => ajouterConflits([element('a', 'paquet', { a: 1 }, { a: 2 })]));
    await act(() => void document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', cancelable: true })));
    await attendre();
    expect(lireConflits()).toEqual([]);
    expect(dialogue('Résolution de conflit de synchronisation')).toBeNull();

    const modifiee = fiche('s', 3, { numero_piece: 'CAI-ZQV-303', montant: 15000 });
    await act(() =>
      ajouterConflits([
        {
          table: MODULES[4].table,
          id: 's',
          source: 'paquet',
          suppression: 'distant',
          local: modifiee,
          distant: modifiee,
          base: null,
          origine: 'Appareil zqv-0badcafe',
        },
      ]),
    );
    await attendre();
    const d = dialogue('Résolution de conflit de synchronisation')!;
    expect(d.querySelector('.velkor-conflit-cible')?.textContent).toContain('Fiche CAI-ZQV-303');
    expect(d.querySelector('.velkor-conflit-suppression')?.textContent).toBe(
      "Fiche supprimée par : Appareil zqv-0badcafe, alors que vous l'avez modifiée (v3).",
    );
    await cliquer(bouton(racine, 'Restaurer la fiche avec la modification'));
    await jusqua(() => resolus.length === 1);
    expect(resolus).toEqual([['s', 'local']]);
  });

  it('settles "wifi" items through the collaborator resolver when one is set, others on this device', async () => {
    const resolus: [string, DecisionConflit][] = [];
    const parWifi: [string, ChoixConflit][] = [];
    definirResolveurWifi(async (e, choix) => void parWifi.push([e.id, choix]));
    await monterDialogue(resolus);
    await act(() =>
      ajouterConflits([
        element('w1', 'wifi', { a: 1 }, { a: 2 }),
        element('p1', 'paquet', { a: 1 }, { a: 2 }),
        { ...element('c1', 'collaborateur', { nom_client: 'Patron' }, { nom_client: 'Marie' }), origine: 'Collaborateur marie' },
      ]),
    );
    await cliquer(bouton(racine, 'Garder ma version locale'));
    await jusqua(() => lireConflits().length === 2);
    await cliquer(bouton(racine, 'Garder ma version locale'));
    await jusqua(() => lireConflits().length === 1);
    // A collaborator's change the main device holds back: settled here, the collaborator named.
    const d = dialogue('Résolution de conflit de synchronisation')!;
    expect(d.querySelector('.velkor-conflit-cible')?.textContent).toBe(
      `Module : ${MODULES[0].nom} · Fiche c1 Modification d'un collaborateur (Wi-Fi)`,
    );
    expect([...d.querySelectorAll('thead th')].map((th) => th.textContent)).toEqual([
      'Champ',
      'Ma version locale (v4)',
      'Collaborateur marie (v4)',
    ]);
    await cliquer(bouton(racine, 'Garder ma version locale'));
    await jusqua(() => lireConflits().length === 0);
    expect([parWifi, resolus]).toEqual([
      [['w1', 'local']],
      [
        ['p1', 'local'],
        ['c1', 'local'],
      ],
    ]);
    expect(dialogue('Résolution de conflit de synchronisation')).toBeNull();
  });

  it('keeps the item with the reason when settling fails, and "Reporter" empties the queue writing nothing', async () => {
    const reportes: string[] = [];
    definirReporteurWifi((elements) => reportes.push(...elements.map((e) => e.id)));
    await monterDialogue([], true);
    await act(() =>
      ajouterConflits([
        element('a', 'paquet', { a: 1 }, { a: 2 }),
        element('b', 'wifi', { a: 1 }, { a: 2 }),
        element('c', 'paquet', { a: 1 }, { a: 2 }),
      ]),
    );
    await cliquer(bouton(racine, 'Garder ma version locale'));
    await jusqua(() => erreurDialogue() !== '');
    expect(erreurDialogue()).toBe('Résolution impossible : base indisponible');
    expect(lireConflits()).toHaveLength(3);
    await cliquer(bouton(racine, 'Reporter'));
    expect(lireConflits()).toEqual([]);
    expect(dialogue('Résolution de conflit de synchronisation')).toBeNull();
    expect(messages).toEqual([]);
    // Only the collaborator's pending version goes back to its queue; package items are local records already.
    expect(reportes).toEqual(['b']);
  });
});

describe('in the shell', () => {
  // The screens fetched apart are ready, as they are once the page has been idle.
  beforeAll(() => chargerTousLesEcrans());

  const shell: ServicesEcrans = {
    ouvrir: async () => undefined,
    compterFiches: async () => ({}),
    genererExemples: async () => 0,
    journalRecent: async () => [],
    verifierJournal: async () => ({ intact: true, total: 0 }),
  };
  const retour = () => act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowLeft', altKey: true })));

  it('shows the dialog above the home screen, settles a package conflict as a new version, and the back action empties the queue', async () => {
    (window as unknown as { happyDOM: { setViewport(v: object): void } }).happyDOM.setViewport({ width: 1280, height: 800 });
    await ecrireDirect(base, CATALOGUE, [fiche('k1', 4, { designation: 'ici' })]);
    const sync = servicesSyncMagasin(async () => base);
    await monter(<App services={shell} sync={sync} />);
    const r = await sync.importerPaquet(
      JSON.stringify({ tables: { [CATALOGUE]: [fiche('k1', 4, { designation: 'là-bas' })] } }),
      'proprietaire',
    );
    await act(() => ajouterConflits([...r.conflits, ...r.conflits, ...r.conflits]));
    await attendre();
    expect(dialogue('Résolution de conflit de synchronisation')?.querySelector('h2')?.textContent).toBe(
      'Conflit de synchronisation (3 restants)',
    );
    await cliquer(bouton(racine, 'Prendre la version distante'));
    await jusqua(() => lireConflits().length === 2);
    expect(await lireEnregistrement(base, CATALOGUE, 'k1')).toMatchObject({ designation: 'là-bas', version_enregistrement: 5 });
    expect((await lireJournal(base)).map((e) => [e.utilisateur, e.action, e.details])).toEqual([
      ['proprietaire', 'CONFLIT_RESOLU_DISTANT', expect.stringMatching(/^version=5;origines=zqv-[0-9a-f]{8} v4 \+ Autre appareil v4$/)],
    ]);

    await retour();
    await attendre();
    expect(lireConflits()).toEqual([]);
    expect(dialogue('Résolution de conflit de synchronisation')).toBeNull();
  });

  it('closes the backup dialog on a back request before touching the queue', async () => {
    await monter(<App services={shell} sync={servicesSyncMagasin(async () => base)} parametres={{} as never} />);
    await cliquer(bouton(racine, 'Paramètres'));
    await cliquer(bouton(racine, 'Exporter sauvegarde AES-256-GCM'));
    await act(() =>
      ajouterConflits([{ table: COMMANDES, id: 'a', source: 'paquet', local: fiche('a', 1), distant: fiche('a', 1, { x: 1 }) }]),
    );
    await attendre();
    expect(dialogue('Sauvegarde chiffrée AES-256-GCM')).not.toBeNull();
    expect(dialogue('Résolution de conflit de synchronisation')).not.toBeNull();
    await retour();
    await attendre();
    expect(dialogue('Sauvegarde chiffrée AES-256-GCM')).toBeNull();
    expect(lireConflits()).toHaveLength(1);
    await retour();
    await attendre();
    expect(lireConflits()).toEqual([]);
  });
});
