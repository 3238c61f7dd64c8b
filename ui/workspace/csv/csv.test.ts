// The CSV dialect end to end in Node: the writer, the reader, the header mapping, the numeric
// conversion and the import over the real record store (fake-indexeddb).
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { calculerChamps, exemplesDuModule, MODULES, moduleParId, aujourdhui, type DefinitionModule } from '../../catalogue';
import { lireEnregistrements, lireJournal, ouvrirBase, type Base } from '../../store';
import { RefusSource, type SourceEnregistrements } from '../../store/sourceEnregistrements';
import { sourceMagasin } from '../sourceMagasin';
import {
  champCsv,
  decoderCsv,
  ecrireCsv,
  exporterCsv,
  importerCsv,
  lireCsv,
  MESSAGE_AUCUNE_DONNEE,
  MESSAGE_CSV_ILLISIBLE,
  MESSAGE_IMPORT_ANNULE,
  MESSAGE_IMPORT_REFUSE,
  messageImportInterrompu,
  nomFichierCsv,
  texteValeur,
} from './index';
import { relireAvecPython } from './test-support/relecturePython';
import type { ValeursChamps } from '../../catalogue';

const m1 = moduleParId('module1') as DefinitionModule;
const m4 = moduleParId('module4') as DefinitionModule;
const AUJOURDHUI = aujourdhui();

/** The module's exemplesDuModule as stored: computed fields filled in. */
const exemplesStockes = (m: DefinitionModule): ValeursChamps[] => exemplesDuModule(m).map((e) => calculerChamps(m, { ...e }));

/** A field of a record the reader gives back, by label. */
function colonne(lignes: string[][], libelle: string): string[] {
  const i = lignes[0].indexOf(libelle);
  return lignes.slice(1).map((l) => l[i]);
}

describe('writer', () => {
  it('writes the three exemplesDuModule of module 1 as four CR LF lines after the byte order mark', () => {
    const texte = ecrireCsv(m1, exemplesStockes(m1));
    expect(texte.startsWith('\uFEFFN° devis / commande;Date commande;Date pose / livraison;')).toBe(true);
    expect(texte.split('\r\n')).toHaveLength(4);
    expect(texte.endsWith('\r\n')).toBe(false);
    expect(texte.replace(/\r\n/g, '').includes('\n')).toBe(false);
    const lignes = lireCsv(texte);
    expect(lignes[0]).toEqual(m1.champs.map((c) => c.libelle));
    expect(colonne(lignes, 'Prix unitaire ouvrage')).toEqual(['380000', '45000', '115000']);
    expect(colonne(lignes, 'Total commande')).toEqual(['380000', '270000', '115000']);
  });

  it.each([
    ['a semicolon is quoted', 'Pose; serrure', '"Pose; serrure"'],
    ['a double quote is doubled inside quotes', 'Tube 5" galva', '"Tube 5"" galva"'],
    ['commas alone stay bare', 'L 120, H 200, serrure', 'L 120, H 200, serrure'],
    ['a line feed is quoted', 'L1\nL2', '"L1\nL2"'],
    ['a carriage return is quoted', 'L1\rL2', '"L1\rL2"'],
  ])('%s', (_, valeur, ecrit) => {
    expect(champCsv(texteValeur(valeur))).toBe(ecrit);
  });

  it.each<[string, unknown, string]>([
    ['a formula is marked as text', '=HYPERLINK("http://x";"y")', `"'=HYPERLINK(""http://x"";""y"")"`],
    ['so is a text starting with +, -, @, a tab or a CR', '-5 cm', "'-5 cm"],
    ['…@', '@SUM(A1)', "'@SUM(A1)"],
    ['…tab', '\tx', "'\tx"],
    ['…CR (quoted too)', '\rx', `"'\rx"`],
    ['a negative number stays a number', -45000, '-45000'],
    ['a decimal keeps its dot', 12.5, '12.5'],
    ['an absent value is empty', undefined, ''],
    ['an apostrophe before ordinary text is left alone', "'abc", "'abc"],
  ])('%s', (_, valeur, ecrit) => {
    expect(champCsv(texteValeur(valeur))).toBe(ecrit);
  });

  it.each(['=1', "'=1", "''+x", "'abc", "''", '-', "'", 'a=b'])('the guard round-trips %j exactly', (valeur) => {
    expect(lireCsv(ecrireCsv(m4, [{ nom_complet: valeur }]))[1][1]).toBe(valeur);
  });

  it('names the file after the module and the local date', () => {
    expect(nomFichierCsv('module1', new Date(2026, 11, 1, 23, 30))).toBe('module1-01-12-2026.csv');
  });

  it('saves through the save routine and reports the lines written, or nothing for an empty list', async () => {
    const appels: Record<string, unknown>[] = [];
    const env = {
      hotePresent: () => true,
      invoquer: async <T>(_: string, args: Record<string, unknown>) => {
        appels.push(args);
        return '/home/a/Documents/VELKOR Ferlando Pro/module1-01-12-2026.csv' as T;
      },
      URL,
      attendre: () => undefined,
    };
    const r = await exporterCsv(m1, exemplesStockes(m1), env, new Date(2026, 11, 1));
    expect(r).toEqual({
      succes: true,
      message: '3 ligne(s) CSV exportée(s). Fichier enregistré dans : /home/a/Documents/VELKOR Ferlando Pro/module1-01-12-2026.csv',
    });
    expect(appels[0]).toMatchObject({ nomFichier: 'module1-01-12-2026.csv', ouvrirApres: false });
    const octets = Buffer.from(String(appels[0].contenuBase64), 'base64');
    expect([...octets.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(octets.toString('utf8')).toBe(ecrireCsv(m1, exemplesStockes(m1)));

    const echec = await exporterCsv(m1, exemplesStockes(m1), { ...env, invoquer: async () => Promise.reject(new Error('disque plein')) });
    expect(echec).toEqual({ succes: false, message: "Échec d'enregistrement Windows : disque plein" });
    expect(await exporterCsv(m1, [], env)).toBeNull();
  });
});

describe('reader', () => {
  it.each<[string, string, string[][]]>([
    [
      'one BOM dropped, CR LF and LF, blank lines dropped',
      '\uFEFFa;b\r\n\r\n  \n1;2\n3;4\r\n',
      [
        ['a', 'b'],
        ['1', '2'],
        ['3', '4'],
      ],
    ],
    [
      '"," when the first line holds no semicolon',
      '\n\na,b\n1,2',
      [
        ['a', 'b'],
        ['1', '2'],
      ],
    ],
    [
      '";" when it does, commas then being text',
      'a;b,c\n1,5;2',
      [
        ['a', 'b,c'],
        ['1,5', '2'],
      ],
    ],
    [
      'fields trimmed',
      '  a ;\tb  \n 1 ; 2 ',
      [
        ['a', 'b'],
        ['1', '2'],
      ],
    ],
    ['a quote opens a stretch wherever it stands', 'ab"c;d"e;f', [['abc;de', 'f']]],
    ['two quotes inside a stretch stand for one', '"il a dit ""oui""";x', [['il a dit "oui"', 'x']]],
    [
      'a quoted line break stays in its field',
      'x;"L1\r\nL2\nL3";y\r\nz;w',
      [
        ['x', 'L1\r\nL2\nL3', 'y'],
        ['z', 'w'],
      ],
    ],
    ['a quote opened inside a field ends with its line', 'Tube 5" galva;12\nb;c', [['Tube 5 galva;12'], ['b', 'c']]],
    [
      'a quote left open to the end of the file ends with its line',
      'a;"b\nc;d',
      [
        ['a', 'b'],
        ['c', 'd'],
      ],
    ],
    ['empty cells kept, short lines kept short', 'a;b;c\n1;;\n2', [['a', 'b', 'c'], ['1', '', ''], ['2']]],
    ["the formula guard's apostrophe removed once", "'=1+1;'-5;'abc;''=x;'@a", [['=1+1', '-5', "'abc", "'=x", '@a']]],
  ])('%s', (_, texte, attendu) => {
    expect(lireCsv(texte)).toEqual(attendu);
  });

  it('refuses bytes that are not UTF-8 (a Latin-1 file) and keeps the byte order mark for the reader', () => {
    expect(() => decoderCsv(new Uint8Array([0x43, 0x61, 0x66, 0xe9]))).toThrow();
    expect(decoderCsv(new TextEncoder().encode('\uFEFFa;b'))).toBe('\uFEFFa;b');
  });
});

describe('import over the record store', () => {
  let base: Base;
  let source: SourceEnregistrements;
  beforeEach(async () => {
    base = await ouvrirBase({ fabrique: new IDBFactory(), nom: 'essai-csv' });
    source = sourceMagasin(async () => base);
  });
  afterEach(() => base.close());

  const importer = (module: DefinitionModule, texte: string, options: Partial<Parameters<typeof importerCsv>[0]> = {}) =>
    importerCsv({
      module,
      source,
      utilisateur: 'patron',
      formation: false,
      peutEcrire: true,
      lire: async () => texte,
      ceder: async () => undefined,
      ...options,
    });

  const stockes = async (m: DefinitionModule) => lireEnregistrements(base, m.table);

  it.each<[string, DefinitionModule, string, ValeursChamps[]]>([
    [
      'a comma file with keys: missing dates take aujourdhui, the total is 0 without a quantity',
      m1,
      'numero_commande,nom_client,prix_unitaire\nCOM-X,Client A,45000',
      [
        {
          numero_commande: 'COM-X',
          nom_client: 'Client A',
          prix_unitaire: 45000,
          date_commande: AUJOURDHUI,
          date_livraison: AUJOURDHUI,
          montant_total: 0,
          reste_a_payer: 0,
        },
      ],
    ],
    [
      'amount cells: grouped with spaces or no-break spaces, a comma decimal, a currency, empty',
      m1,
      'N° devis / commande;Client / Propriétaire;Nb ouvrages;Prix unitaire ouvrage\nA;a;2;1 250 000\nB;b;2;1\u00a0250\u00a0000\nC;c;2;12,5\nD;d;2;12 500 FCFA\nE;e;2;',
      [
        { numero_commande: 'A', prix_unitaire: 1250000, montant_total: 2500000 },
        { numero_commande: 'B', prix_unitaire: 1250000, montant_total: 2500000 },
        { numero_commande: 'C', prix_unitaire: 12.5, montant_total: 25 },
        { numero_commande: 'D', prix_unitaire: 12500, montant_total: 25000 },
        { numero_commande: 'E', prix_unitaire: 0, montant_total: 0 },
      ],
    ],
    [
      'a short row leaves its missing fields to their defaults or absent',
      m1,
      'Client / Propriétaire;Date commande;Paiement;N° devis / commande\nMme Court;03/02/2026',
      [{ nom_client: 'Mme Court', date_commande: '03/02/2026', date_livraison: AUJOURDHUI, mode_paiement: undefined }],
    ],
    [
      'module 4: "Téléphone" is not the label "Téléphone / WhatsApp"; the code takes its numbering',
      m4,
      'Nom / Raison sociale;Téléphone\nDépôt Central;+242 06 000 00 00',
      [{ nom_complet: 'Dépôt Central', telephone: undefined }],
    ],
    [
      'keys and labels in any case; accents and spaces count',
      m1,
      'NOM_CLIENT;nb OUVRAGES;Date pose/livraison\nM. Casse;3;09/09/2026',
      [{ nom_client: 'M. Casse', quantite: 3, date_livraison: AUJOURDHUI }],
    ],
  ])('%s', async (_, module, texte, attendus) => {
    const r = await importer(module, texte);
    expect(r).toEqual({
      message: `${attendus.length} ligne(s) importée(s) depuis le fichier CSV.`,
      importees: attendus.length,
      refusees: [],
    });
    const lus = (await stockes(module)).sort((a, b) => String(a.numero_commande).localeCompare(String(b.numero_commande)));
    expect(lus).toHaveLength(attendus.length);
    lus.forEach((e, i) => {
      for (const [cle, valeur] of Object.entries(attendus[i])) expect(e[cle], cle).toEqual(valeur);
      expect(e).toMatchObject({ est_exemple: false, est_formation: false, version_enregistrement: 1 });
    });
    if (module === m4) expect(lus[0].code_contact).toMatch(/^CLI-\d{4}-\d{4}$/);
    if (module === m1 && 'nom_client' in attendus[0] && attendus[0].nom_client === 'Mme Court') {
      expect(lus[0].numero_commande).toMatch(/^COM-\d{4}-\d{4}$/);
    }
  });

  it('round trip of module 1: new records, not exemplesDuModule, totals recomputed, awkward texts kept', async () => {
    const exemples: ValeursChamps[] = exemplesStockes(m1).map((e) => ({ ...e, id: 'ancien', est_exemple: true }));
    exemples[0] = { ...exemples[0], montant_total: 1, reste_a_payer: 999, observations: 'Pose; serrure "3 points"\r\n2e ligne' };
    exemples[1] = { ...exemples[1], nom_client: '=HYPERLINK("http://x";"clic")', observations: '-2+3' };
    const r = await importer(m1, ecrireCsv(m1, exemples));
    expect(r.importees).toBe(3);
    const lus = await stockes(m1);
    const parNumero = new Map(lus.map((e) => [e.numero_commande, e]));
    expect(parNumero.get('FER-ZQV-001')).toMatchObject({
      montant_total: 380000,
      reste_a_payer: 160000,
      est_exemple: false,
      observations: 'Pose; serrure "3 points"\r\n2e ligne',
    });
    expect(parNumero.get('FER-ZQV-002')).toMatchObject({
      montant_total: 270000,
      reste_a_payer: 120000,
      nom_client: '=HYPERLINK("http://x";"clic")',
      observations: '-2+3',
    });
    expect(parNumero.get('FER-ZQV-003')).toMatchObject({ montant_total: 115000, reste_a_payer: 0 });
    expect(new Set(lus.map((e) => e.id)).size).toBe(3);
    expect(lus.every((e) => e.id !== 'ancien')).toBe(true);
    // One transaction per line, each with its creation entry.
    expect((await lireJournal(base)).filter((j) => j.action === 'CREATION')).toHaveLength(3);
    // Exporting what was imported gives the same file again.
    const ordre = ['FER-ZQV-001', 'FER-ZQV-002', 'FER-ZQV-003'].map((n) => parNumero.get(n)!);
    const recalcules = exemples.map((e) => calculerChamps(m1, e));
    expect(ecrireCsv(m1, ordre)).toBe(ecrireCsv(m1, recalcules));
  });

  it('answers the empty file, the header alone, an unreadable file and a reader role', async () => {
    expect((await importer(m1, '')).message).toBe(MESSAGE_AUCUNE_DONNEE);
    expect((await importer(m1, '\uFEFFN° devis / commande;Date commande\r\n\r\n')).message).toBe(MESSAGE_AUCUNE_DONNEE);
    const illisible = await importer(m1, '', { lire: async () => decoderCsv(new Uint8Array([0x41, 0xe9, 0x3b])) });
    expect(illisible).toEqual({ message: MESSAGE_CSV_ILLISIBLE, importees: 0, refusees: [] });
    let lu = false;
    const refuse = await importer(m1, 'a;b\n1;2', { peutEcrire: false, lire: async () => ((lu = true), 'a;b\n1;2') });
    expect(refuse).toEqual({ message: MESSAGE_IMPORT_REFUSE, importees: 0, refusees: [] });
    expect(lu).toBe(false);
    expect(await stockes(m1)).toHaveLength(0);
  });

  it('in training mode saves into the training space without audit entries', async () => {
    const r = await importer(m1, 'nom_client\nApprenti 1\nApprenti 2', { formation: true });
    expect(r.importees).toBe(2);
    expect((await stockes(m1)).every((e) => e.est_formation === true)).toBe(true);
    expect((await lireJournal(base)).filter((j) => j.action === 'CREATION')).toHaveLength(0);
  });

  it('one record at a time where the source has no batch save: stops at a failing save, keeps what was saved, reports a refused line', async () => {
    let appel = 0;
    const capricieuse: SourceEnregistrements = {
      lireTout: (table) => source.lireTout(table),
      supprimerGroupe: (table, ids, utilisateur) => source.supprimerGroupe(table, ids, utilisateur),
      async enregistrer(table, e, utilisateur, formation) {
        appel++;
        if (appel === 2) throw new RefusSource('Refusé par l’appareil maître.');
        if (appel === 4) throw new Error('quota dépassé');
        return source.enregistrer(table, e, utilisateur, formation);
      },
    };
    const progression: string[] = [];
    const r = await importer(m1, 'nom_client\nA\nB\nC\nD\nE', {
      source: capricieuse,
      surProgression: (n, total) => progression.push(`${n} / ${total}`),
    });
    expect(r).toEqual({
      message: messageImportInterrompu(2),
      importees: 2,
      refusees: [{ numero: 3, raison: 'Refusé par l’appareil maître.' }],
    });
    expect(r.message).toBe(
      "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes. 2 ligne(s) importée(s) avant l'erreur.",
    );
    expect((await stockes(m1)).map((e) => e.nom_client).sort()).toEqual(['A', 'C']);
    expect(progression).toEqual(['1 / 5', '2 / 5', '3 / 5']);
  });

  it('saves in batches of one transaction each, yielding between batches and not after the last', async () => {
    const lots: number[] = [];
    const evenements: string[] = [];
    const espion: SourceEnregistrements = {
      ...source,
      enregistrerLot: (table, liste, utilisateur, formation) => {
        lots.push(liste.length);
        return source.enregistrerLot!(table, liste, utilisateur, formation);
      },
    };
    const lignes = Array.from({ length: 7 }, (_, i) => `Client ${i}`);
    const r = await importer(m1, ['nom_client', ...lignes].join('\n'), {
      source: espion,
      tailleLot: 3,
      ceder: async () => void evenements.push('cède'),
      surProgression: (n, total) => evenements.push(`${n} / ${total}`),
    });
    expect(r.importees).toBe(7);
    expect(lots).toEqual([3, 3, 1]);
    expect(evenements).toEqual(['3 / 7', 'cède', '6 / 7', 'cède', '7 / 7']);
    expect((await lireJournal(base)).filter((j) => j.action === 'CREATION')).toHaveLength(7);
    expect((await stockes(m1)).map((e) => e.nom_client).sort()).toEqual(lignes);
  });

  it('a batch the store refuses stops the import: the batches before it stay, none of it is written', async () => {
    let n = 0;
    const pleine: SourceEnregistrements = {
      ...source,
      enregistrerLot: async (table, liste, utilisateur, formation) => {
        if (++n === 2) throw new Error('quota dépassé');
        return source.enregistrerLot!(table, liste, utilisateur, formation);
      },
    };
    const r = await importer(m1, 'nom_client\nA\nB\nC\nD\nE', { source: pleine, tailleLot: 2 });
    expect(r).toEqual({ message: messageImportInterrompu(2), importees: 2, refusees: [] });
    expect((await stockes(m1)).map((e) => e.nom_client).sort()).toEqual(['A', 'B']);
  });

  it('refuses each unreadable line with its line number and reason, and imports the others as written', async () => {
    const texte = [
      'Client / Propriétaire;Date commande;Prix unitaire ouvrage;Paiement;Nb ouvrages',
      'Mme Bonne;24/11/26;115\u202f000 FCFA;especes;2',
      '',
      'M. Date;31/02/26;1000;Espèces;1',
      '"M. Deux',
      'lignes";2026-11-24;12 500 USD;Chèque;1,5',
      ';01/01/2027;1000;Wave;1',
      'Mme ISO;2026-11-29;1 000 000,00;Wave;3',
    ].join('\r\n');
    const r = await importer(m1, texte);
    expect(r.message).toBe('2 ligne(s) importée(s) depuis le fichier CSV, 3 ligne(s) refusée(s).');
    expect(r.refusees).toEqual([
      { numero: 4, raison: "« Date commande » : « 31/02/26 » — La date 31/02/2026 n'existe pas dans le calendrier." },
      {
        numero: 5,
        raison:
          "« Prix unitaire ouvrage » : « 12 500 USD » n'est pas un montant lisible (ex. 115 000 ou 115 000 FCFA). ; " +
          `« Paiement » : « Chèque » n'est pas un choix de la liste (${m1.champs.find((c) => c.cle === 'mode_paiement')!.options!.join(' ; ')}). ; ` +
          "« Nb ouvrages » : « 1,5 » n'est pas un nombre entier.",
      },
      { numero: 7, raison: '« Client / Propriétaire » est vide.' },
    ]);
    const lus = (await stockes(m1)).sort((a, b) => String(a.nom_client).localeCompare(String(b.nom_client)));
    expect(lus.map((e) => [e.nom_client, e.date_commande, e.prix_unitaire, e.mode_paiement, e.quantite, e.montant_total])).toEqual([
      ['Mme Bonne', '24/11/2026', 115000, 'Espèces', 2, 230000],
      ['Mme ISO', '29/11/2026', 1000000, 'Wave', 3, 3000000],
    ]);
  });

  it('asks before importing when columns are ignored: a "no" writes nothing, a "yes" imports without them', async () => {
    const texte = 'Client / Proprietaire;Client / Propriétaire;Nb ouvrages;;Remarque\nM. Typo;M. Juste;2;;à voir\nM. B;;1;;\n';
    const questions: unknown[] = [];
    const non = await importer(m1, texte, { confirmerColonnesIgnorees: async (q) => (questions.push(q), false) });
    expect(non).toEqual({ message: MESSAGE_IMPORT_ANNULE, importees: 0, refusees: [] });
    expect(await stockes(m1)).toHaveLength(0);
    expect(questions).toEqual([{ ignorees: ['Client / Proprietaire', 'Remarque'], aImporter: 1, refusees: 1 }]);

    const oui = await importer(m1, texte, { confirmerColonnesIgnorees: async () => true });
    expect(oui.message).toBe('1 ligne(s) importée(s) depuis le fichier CSV, 1 ligne(s) refusée(s).');
    expect((await stockes(m1)).map((e) => [e.nom_client, e.quantite])).toEqual([['M. Juste', 2]]);
  });

  it('refuses a header that does not fit the module before writing anything, naming the columns expected', async () => {
    const clients = ecrireCsv(m4, exemplesStockes(m4));
    const r = await importer(m1, clients, { confirmerColonnesIgnorees: async () => true });
    expect(r.importees).toBe(0);
    expect(r.message).toMatch(
      /^La colonne « Client \/ Propriétaire » manque dans ce fichier : rien n'a été importé dans « Commandes & Devis »\. Colonnes attendues \(1re ligne\) : « N° devis \/ commande », /,
    );
    expect(await stockes(m1)).toHaveLength(0);
    expect((await lireJournal(base)).length).toBe(0);
  });
});

it('an independent reader (Python csv) sees the cells written, in every module', () => {
  const dossier = mkdtempSync(join(tmpdir(), 'velkor-csv-'));
  try {
    const chemins: string[] = [];
    const attendus: string[][][] = [];
    for (const module of MODULES) {
      const enregistrements = exemplesStockes(module);
      const texte = module.champs.find((c) => c.type === 'textarea' || c.type === 'texte')!.cle;
      enregistrements.push({ [texte]: 'a;b "c"\r\nd, e\n=1+1', [module.champs[0].cle]: '-début' });
      const chemin = join(dossier, `${module.id}.csv`);
      writeFileSync(chemin, ecrireCsv(module, enregistrements));
      chemins.push(chemin);
      attendus.push([module.champs.map((c) => c.libelle), ...enregistrements.map((e) => module.champs.map((c) => texteValeur(e[c.cle])))]);
    }
    expect(relireAvecPython(chemins)).toEqual(attendus);
  } finally {
    rmSync(dossier, { recursive: true, force: true });
  }
});
