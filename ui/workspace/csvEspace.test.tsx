// @vitest-environment happy-dom
// The CSV buttons of the list tools, with the host stood in for: what "CSV" saves from the list as
// shown, and what "Importer CSV" does with a chosen file (progress, one reload, the messages).
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { moduleParId, aujourdhui } from '../catalogue';
import type { EnvironnementSortie } from '../documents';
import { oublierEtatsListe } from './memoireEtatListe';
import { oublierListes } from './memoireListes';
import type { LigneListe } from './rechercheListe';
import { bouton, cliquer, jusqua, monter, premieresCellules, saisir, SourceMemoire, type Montage } from './outilsEssai';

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
beforeEach(() => {
  oublierEtatsListe();
  oublierListes();
  appels.length = 0;
});
afterEach(() => {
  montage?.demonter();
  montage = null;
});

async function ouvrir(options: { role?: string; phone?: boolean; trainingMode?: boolean; source?: SourceMemoire } = {}) {
  const source = options.source ?? new SourceMemoire();
  source.ajouterExemples(m1);
  montage = await monter(m1, { ...options, source, props: { sortieDocuments: hote } });
  await jusqua(() => premieresCellules(montage!.racine).length === 3);
  return montage;
}

const message = () => montage!.racine.querySelector('.velkor-message p')?.textContent ?? '';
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
  override async enregistrer(table: string, e: LigneListe, utilisateur: string, formation: boolean) {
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

    const progression = () => m.racine.querySelector('.velkor-progression-import span')?.textContent ?? '';
    await jusqua(() => source.liberations.length === 1);
    expect(bouton(m.racine, 'Importer CSV')!.disabled).toBe(true);
    source.liberations.shift()!();
    await jusqua(() => progression() === 'Import CSV : 1 / 2');
    await jusqua(() => source.liberations.length === 1);
    source.liberations.shift()!();
    await jusqua(() => message() === '2 ligne(s) importée(s) depuis le fichier CSV.');

    expect(m.racine.querySelector('.velkor-progression-import')).toBeNull();
    expect(bouton(m.racine, 'Importer CSV')!.disabled).toBe(false);
    expect(premieresCellules(m.racine)).toHaveLength(5);
    expect(m.changements).toBe(changementsAvant + 1);
    expect(source.sauvegardes.map((s) => [s.enregistrement.numero_commande, s.enregistrement.montant_total, s.utilisateur, s.formation])).toEqual([
      ['IMP-1', 90000, 'patron', false],
      ['IMP-2', 10000, 'patron', false],
    ]);
  });

  it('in training mode sends the lines to the training space', async () => {
    const source = new SourceMemoire();
    montage = await monter(m1, { source, trainingMode: true, props: { sortieDocuments: hote } });
    await choisirFichier('nom_client\nApprenti');
    await jusqua(() => message() === '1 ligne(s) importée(s) depuis le fichier CSV.');
    expect(source.sauvegardes.at(-1)).toMatchObject({ formation: true });
    expect(premieresCellules(montage.racine)).toHaveLength(1);
  });

  it('reports a failure part-way with the lines already saved, and an empty file', async () => {
    const source = new SourceMemoire();
    const m = await ouvrir({ source });
    await choisirFichier('N° devis / commande\n');
    await jusqua(() => message() === 'Le fichier CSV ne contient aucune donnée à importer.');

    let n = 0;
    const enregistrer = source.enregistrer.bind(source);
    source.enregistrer = async (...a) => {
      if (++n === 2) throw new Error('Écriture impossible');
      return enregistrer(...a);
    };
    await choisirFichier('nom_client\nA\nB\nC');
    await jusqua(() => message().startsWith('Impossible'));
    expect(message()).toBe("Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes. 1 ligne(s) importée(s) avant l'erreur.");
    await jusqua(() => premieresCellules(m.racine).length === 4);
  });
});
