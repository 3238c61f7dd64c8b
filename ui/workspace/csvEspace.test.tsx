// @vitest-environment happy-dom
// The CSV buttons of the list tools, with the host stood in for: what "CSV" saves from the list as
// shown, and what "Importer CSV" does with a chosen file (the question about ignored columns,
// progress, one reload, the outcome kept by the shell's notice even once the module is left).
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { moduleParId, aujourdhui } from '../catalogue';
import { oublierEtatsListe } from './memoireEtatListe';
import { oublierListes } from './memoireListes';
import { bouton, cliquer, jusqua, monter, premieresCellules, saisir, SourceMemoire, type Montage } from './outilsEssai';
import { AvisImportCsv } from './AvisImportCsv';
import { lireJournal, ouvrirBase } from '../store';
import type { SourceEnregistrements } from '../store/sourceEnregistrements';
import { sourceMagasin } from './sourceMagasin';
import { SUIVI_IMPORT_CSV } from './csv';
import type { ValeursChamps } from '../catalogue';
import type { EnvironnementSortie } from '../commun/environnement';

const m1 = moduleParId('module1')!;
const appels: Record<string, unknown>[] = [];
const hote: EnvironnementSortie = {
  hotePresent: () => true,
  invoquer: async <T,>(_: string, args: Record<string, unknown>) => {
    appels.push(args);
    return `/home/a/Documents/VELKOR Ferlando Pro/${String(args.nomFichier)}` as T;
  },
  URL,
  attendre: () => undefined,
};

let montage: Montage | null = null;
/** Where the shell would show the import notices: outside the module screen. */
let coquille: HTMLElement;
beforeEach(async () => {
  oublierEtatsListe();
  oublierListes();
  appels.length = 0;
  coquille = document.createElement('div');
  document.body.appendChild(coquille);
  await act(() => render(<AvisImportCsv />, coquille));
});
afterEach(async () => {
  montage?.demonter();
  montage = null;
  for (const a of SUIVI_IMPORT_CSV.avis) SUIVI_IMPORT_CSV.fermerAvis(a.numero);
  await act(() => render(null, coquille));
  coquille.remove();
});

async function ouvrir(options: { role?: string; phone?: boolean; trainingMode?: boolean; source?: SourceMemoire } = {}) {
  const source = options.source ?? new SourceMemoire();
  source.ajouterExemples(m1);
  montage = await monter(m1, { ...options, source, props: { sortieDocuments: hote } });
  await jusqua(() => premieresCellules(montage!.racine).length === 3);
  return montage;
}

const message = () => montage!.racine.querySelector('.velkor-message p')?.textContent ?? '';
/** The last import notice the shell shows, and its refused lines. */
const avis = () => [...coquille.querySelectorAll('.velkor-avis-import-message')].at(-1)?.textContent ?? '';
const detailsAvis = () => [...coquille.querySelectorAll('.velkor-avis-import-details li')].map((li) => li.textContent);
const progression = () => coquille.querySelector('.velkor-progression-import span')?.textContent ?? '';
const champFichier = () => montage!.racine.querySelector<HTMLInputElement>('input[type="file"]');
const contenu = (args: Record<string, unknown>) => Buffer.from(String(args.contenuBase64), 'base64').toString('utf8');

/** Chooses `texte` as the picker's file, as the browser does: files set, then "change". */
async function choisirFichier(texte: string) {
  const champ = champFichier()!;
  const fichier = new File([texte], 'commandes.csv', { type: 'text/csv' });
  Object.defineProperty(champ, 'files', { value: [fichier], configurable: true });
  Object.defineProperty(champ, 'value', { value: 'C:\\fakepath\\commandes.csv', writable: true, configurable: true });
  await act(() => void champ.dispatchEvent(new Event('change', { bubbles: true })));
}

/** A store whose saves wait until the test lets each one through. */
class SourceRetenue extends SourceMemoire {
  liberations: (() => void)[] = [];
  override async enregistrer(table: string, e: ValeursChamps, utilisateur: string, formation: boolean) {
    await new Promise<void>((ok) => this.liberations.push(ok));
    return super.enregistrer(table, e, utilisateur, formation);
  }
}

describe('CSV export', () => {
  it('saves the rows the list shows, in its order, and reports the count with the save message', async () => {
    const m = await ouvrir();
    await saisir(m.racine.querySelector('input[type="search"]'), 'espece');
    await jusqua(() => premieresCellules(m.racine).length === 2);
    await cliquer(bouton(m.racine, 'CSV'));
    await jusqua(() => message() !== '');
    const nom = `module1-${aujourdhui().replaceAll('/', '-')}.csv`;
    expect(appels).toHaveLength(1);
    expect(appels[0]).toMatchObject({ nomFichier: nom, ouvrirApres: false });
    const lignes = contenu(appels[0]).split('\r\n');
    expect(lignes).toHaveLength(3);
    expect(lignes.slice(1).map((l) => l.split(';')[0])).toEqual(['FER-ZQV-003', 'FER-ZQV-002']);
    expect(message()).toBe(`2 ligne(s) CSV exportée(s). Fichier enregistré dans : /home/a/Documents/VELKOR Ferlando Pro/${nom}`);

    await saisir(m.racine.querySelector('input[type="search"]'), 'aucune commande de ce nom');
    await jusqua(() => premieresCellules(m.racine).length === 0);
    expect(bouton(m.racine, 'CSV')!.disabled).toBe(true);
  });

  it('is offered to a reader, who gets no import button nor picker', async () => {
    const m = await ouvrir({ role: 'lecteur' });
    expect(bouton(m.racine, 'CSV')!.disabled).toBe(false);
    expect(bouton(m.racine, 'Importer CSV')).toBeNull();
    expect(champFichier()).toBeNull();
  });

  it('closes the phone tools menu when used', async () => {
    const m = await ouvrir({ phone: true });
    await cliquer(bouton(m.racine, /^Outils/));
    await cliquer(bouton(m.racine, 'CSV'));
    await jusqua(() => message() !== '');
    expect(bouton(m.racine, 'CSV')).toBeNull();
    expect(appels).toHaveLength(1);
  });
});

describe('CSV import', () => {
  it('shows "n / total" while saving line by line, then reloads once and reports the count', async () => {
    const source = new SourceRetenue();
    const m = await ouvrir({ source });
    const changementsAvant = m.changements;
    await choisirFichier('numero_commande;nom_client;quantite;prix_unitaire\nIMP-1;Mme Une;2;45 000\nIMP-2;M. Deux;1;10000\n');
    // The picker is emptied at once, so the same file can be chosen again.
    expect(champFichier()!.value).toBe('');

    await jusqua(() => source.liberations.length === 1);
    expect(bouton(m.racine, 'Importer CSV')!.disabled).toBe(true);
    source.liberations.shift()!();
    await jusqua(() => progression() === 'Import CSV : 1 / 2');
    await jusqua(() => source.liberations.length === 1);
    source.liberations.shift()!();
    await jusqua(() => avis() === '2 ligne(s) importée(s) depuis le fichier CSV.');

    expect(coquille.querySelector('.velkor-progression-import')).toBeNull();
    expect(bouton(m.racine, 'Importer CSV')!.disabled).toBe(false);
    await jusqua(() => premieresCellules(m.racine).length === 5);
    expect(m.changements).toBe(changementsAvant + 1);
    expect(
      source.sauvegardes.map((s) => [s.enregistrement.numero_commande, s.enregistrement.montant_total, s.utilisateur, s.formation]),
    ).toEqual([
      ['IMP-1', 90000, 'patron', false],
      ['IMP-2', 10000, 'patron', false],
    ]);
  });

  it('over the real store, staying in the module: lines saved in batches, the list read once, at the end', async () => {
    const base = await ouvrirBase({ fabrique: new IDBFactory(), nom: 'essai-import-espace' });
    try {
      const magasin = sourceMagasin(async () => base);
      let lectures = 0;
      const source: SourceEnregistrements = {
        ...magasin,
        lireTout: (table) => {
          lectures++;
          return magasin.lireTout(table);
        },
      };
      const m = await monter(m1, { source, props: { sortieDocuments: hote } });
      montage = m as unknown as Montage;
      await jusqua(() => lectures === 1 && m.racine.querySelector('.velkor-espace-entete p')?.textContent === '0 élément');
      const clients = Array.from({ length: 1200 }, (_, i) => `Client ${i}`);
      await choisirFichier(['nom_client', ...clients].join('\n'));
      await jusqua(() => avis() === '1200 ligne(s) importée(s) depuis le fichier CSV.', 20_000);
      await jusqua(() => m.racine.querySelector('.velkor-espace-entete p')?.textContent === '1200 éléments');
      await new Promise((r) => setTimeout(r, 100));
      expect(lectures).toBe(2);
      expect((await lireJournal(base)).filter((e) => e.action === 'CREATION')).toHaveLength(1200);
    } finally {
      montage?.demonter();
      montage = null;
      base.close();
    }
  }, 30_000);

  it('keeps the outcome on screen once the module is left, until it is closed', async () => {
    const source = new SourceRetenue();
    await ouvrir({ source });
    await choisirFichier('nom_client;Date commande\nMme Une;24/11/26\nM. Deux;31/11/26\n');
    await jusqua(() => source.liberations.length === 1);
    montage!.demonter();
    montage = null;
    source.liberations.shift()!();
    await jusqua(() => avis() !== '');
    expect(avis()).toBe('1 ligne(s) importée(s) depuis le fichier CSV, 1 ligne(s) refusée(s).');
    expect(detailsAvis()).toEqual(["Ligne 3 : « Date commande » : « 31/11/26 » — La date 31/11/2026 n'existe pas dans le calendrier."]);
    expect(source.sauvegardes.map((s) => s.enregistrement.date_commande)).toEqual(['24/11/2026']);

    // Opening the module again shows the record; the notice stays until "Fermer".
    montage = await monter(m1, { source, props: { sortieDocuments: hote } });
    await jusqua(() => premieresCellules(montage!.racine).length === 4);
    expect(avis()).not.toBe('');
    await cliquer(bouton(coquille, "Fermer l'avis d'import CSV"));
    expect(avis()).toBe('');
  });

  it('asks before importing when columns are ignored: "Annuler" writes nothing, "Importer sans ces colonnes" imports', async () => {
    const source = new SourceMemoire();
    const m = await ouvrir({ source });
    const texte = 'Client / Proprietaire;nom_client;Nb ouvrages\nM. Typo;M. Juste;2\n';
    await choisirFichier(texte);
    await jusqua(() => m.racine.querySelector('[role="alertdialog"]') !== null);
    const dialogue = m.racine.querySelector('[role="alertdialog"]')!;
    expect([...dialogue.querySelectorAll('li')].map((li) => li.textContent)).toEqual(['« Client / Proprietaire »']);
    expect(bouton(m.racine, 'Importer CSV')!.disabled).toBe(true);
    await cliquer(bouton(dialogue, 'Annuler'));
    await jusqua(() => avis() === 'Import CSV annulé : aucune ligne importée.');
    expect(source.sauvegardes).toHaveLength(0);

    await choisirFichier(texte);
    await jusqua(() => m.racine.querySelector('[role="alertdialog"]') !== null);
    await cliquer(bouton(m.racine, 'Importer sans ces colonnes'));
    await jusqua(() => avis() === '1 ligne(s) importée(s) depuis le fichier CSV.');
    expect(source.sauvegardes.map((s) => [s.enregistrement.nom_client, s.enregistrement.quantite])).toEqual([['M. Juste', 2]]);
    expect(m.racine.querySelector('[role="alertdialog"]')).toBeNull();
  });

  it('in training mode sends the lines to the training space', async () => {
    const source = new SourceMemoire();
    montage = await monter(m1, { source, trainingMode: true, props: { sortieDocuments: hote } });
    await choisirFichier('nom_client\nApprenti');
    await jusqua(() => avis() === '1 ligne(s) importée(s) depuis le fichier CSV.');
    expect(source.sauvegardes.at(-1)).toMatchObject({ formation: true });
    await jusqua(() => premieresCellules(montage!.racine).length === 1);
  });

  it('reports a failure part-way with the lines already saved, an empty file and a header for another module', async () => {
    const source = new SourceMemoire();
    const m = await ouvrir({ source });
    await choisirFichier('N° devis / commande\n');
    await jusqua(() => avis() === 'Le fichier CSV ne contient aucune donnée à importer.');
    await choisirFichier('Code fiche;Statut\nCLI-1;Client fidèle\n');
    await jusqua(() => avis().startsWith('La colonne « Client / Propriétaire » manque'));
    expect(source.sauvegardes).toHaveLength(0);

    let n = 0;
    const enregistrer = source.enregistrer.bind(source);
    source.enregistrer = async (...a) => {
      if (++n === 2) throw new Error('Écriture impossible');
      return enregistrer(...a);
    };
    await choisirFichier('nom_client\nA\nB\nC');
    await jusqua(() => avis().startsWith('Impossible'));
    expect(avis()).toBe(
      "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes. 1 ligne(s) importée(s) avant l'erreur.",
    );
    await jusqua(() => premieresCellules(m.racine).length === 4);
  });
});
