// Encrypted backup: the file format, both crypto engines, and the all-or-nothing restore.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { MODULES } from '../catalogue';
import {
  CLE_STRUCTURE,
  STORE_PARAMETRES,
  ecrireDirect,
  lireEnregistrements,
  lireJournal,
  ouvrirBase,
  type Base,
  type Enregistrement,
} from '../store';
import { chiffrerAesGcm, dechiffrerAesGcm, deriverCle } from './chiffrement';
import { texteUtf8 } from './octetsJson';
import { exporterSauvegarde, messageRestauration, restaurerDepuisFichier } from './operationsSauvegarde';
import {
  ERREUR_PHRASE_COURTE,
  ITERATIONS_SAUVEGARDE,
  chiffrerSauvegarde,
  dechiffrerSauvegarde,
  iterationsDuFichier,
  nomFichierSauvegarde,
  serialiserSauvegarde,
  type FichierSauvegarde,
} from './sauvegarde';

const PHRASE = 'forge-123 été';
/** Few iterations where the count itself is not what a test is about. */
const RAPIDE = 1_000;
const [COMMANDES, CATALOGUE, STOCKS] = MODULES.map((m) => m.table);
const SUBTLE = globalThis.crypto.subtle;

const base_vide = () => ouvrirBase({ fabrique: new IDBFactory() });

function fiche(id: string, champs: Record<string, unknown> = {}): Enregistrement {
  return {
    id,
    op_uuid: `op-${id}`,
    version_enregistrement: 1,
    cree_le: '2026-01-02T03:04:05.006Z',
    modifie_le: '2026-01-02T03:04:05.006Z',
    est_exemple: false,
    est_formation: false,
    ...champs,
  };
}

async function base_remplie(): Promise<Base> {
  const base = await base_vide();
  await ecrireDirect(base, COMMANDES, [fiche('c1', { nom_client: 'Mme Okemba' }), fiche('c2', { nom_client: 'M. Ngoma' })]);
  await ecrireDirect(base, STOCKS, [fiche('s1', { designation: 'Tube carré 40' })]);
  await base.put(STORE_PARAMETRES, { cle: CLE_STRUCTURE, valeur: { nomOrganisme: 'Atelier local' } });
  return base;
}

/** What a restore may change: every module table, the identity and the journal. */
async function etat(base: Base) {
  const tables: Record<string, unknown> = {};
  for (const m of MODULES) tables[m.table] = await lireEnregistrements(base, m.table);
  return { tables, structure: await base.get(STORE_PARAMETRES, CLE_STRUCTURE), journal: (await lireJournal(base)).length };
}

function texteDuFichier(f: FichierSauvegarde): string {
  return texteUtf8(serialiserSauvegarde(f));
}

const CONTENU = {
  application: 'com.velkor.ferlando',
  exporte_le: '2026-03-01T08:15:42.123Z',
  structure: { nomOrganisme: 'Ferronnerie du Plateau' },
  [COMMANDES]: [fiche('r1', { nom_client: 'Élodie', montant_total: 90000 }), fiche('r2')],
  [CATALOGUE]: [],
};

describe('backup file', { timeout: 60_000 }, () => {
  it('round-trips through the written file, with fresh salt and IV, and is written as indented JSON', async () => {
    const a = await chiffrerSauvegarde(CONTENU, PHRASE, RAPIDE);
    const b = await chiffrerSauvegarde(CONTENU, PHRASE, RAPIDE);
    expect(Object.keys(a)).toEqual(['version', 'algorithme', 'kdf', 'iterations', 'sel', 'iv', 'donnees']);
    expect(a).toMatchObject({ version: 1, algorithme: 'AES-256-GCM', kdf: 'PBKDF2-SHA-256', iterations: RAPIDE });
    expect([a.sel.length, a.iv.length]).toEqual([16, 12]);
    expect(a.sel).not.toEqual(b.sel);
    expect(a.iv).not.toEqual(b.iv);
    // ciphertext + 16-byte tag over the compact JSON of the content
    expect(a.donnees.length).toBe(new TextEncoder().encode(JSON.stringify(CONTENU)).length + 16);

    const texte = texteDuFichier(a);
    expect(texte).toBe(JSON.stringify(a, null, 2));
    expect(await dechiffrerSauvegarde(JSON.parse(texte), PHRASE)).toEqual(CONTENU);
  });

  it('writes byte arrays exactly as the generic writer, for every byte value and an empty list', () => {
    const tous = Array.from({ length: 256 }, (_, i) => i);
    const f = {
      version: 1,
      algorithme: 'AES-256-GCM',
      kdf: 'PBKDF2-SHA-256',
      iterations: 7,
      sel: [],
      iv: [0],
      donnees: tous,
    } as unknown as FichierSauvegarde;
    expect(texteDuFichier(f)).toBe(JSON.stringify(f, null, 2));
  });

  it('uses the default 600 000 iterations, and opens a file made with another count with that count', async () => {
    const defaut = await chiffrerSauvegarde(CONTENU, PHRASE);
    expect(defaut.iterations).toBe(ITERATIONS_SAUVEGARDE);
    expect(await dechiffrerSauvegarde(defaut, PHRASE)).toEqual(CONTENU);
    // a file whose count is absent or 0 is read with 600 000
    expect(await dechiffrerSauvegarde({ ...defaut, iterations: 0 }, PHRASE)).toEqual(CONTENU);
    const { iterations: _, ...sansIterations } = defaut;
    expect(await dechiffrerSauvegarde(sansIterations, PHRASE)).toEqual(CONTENU);

    const autre = await chiffrerSauvegarde(CONTENU, PHRASE, 12_345);
    expect(await dechiffrerSauvegarde(autre, PHRASE)).toEqual(CONTENU);
    await expect(dechiffrerSauvegarde({ ...autre, iterations: 12_346 }, PHRASE)).rejects.toThrow();
  });

  it.each([
    ['above the ceiling', 10_000_001],
    ['negative', -5],
    ['fractional', 1000.5],
    ['a text', '600000'],
  ])('refuses an iteration count %s before deriving anything', async (_, iterations) => {
    expect(() => iterationsDuFichier(iterations)).toThrow();
    const f = await chiffrerSauvegarde(CONTENU, PHRASE, RAPIDE);
    await expect(dechiffrerSauvegarde({ ...f, iterations }, PHRASE)).rejects.toThrow();
  });

  it('accepts a passphrase of exactly 6 characters and refuses 5', async () => {
    await expect(chiffrerSauvegarde(CONTENU, 'abcdé', RAPIDE)).rejects.toThrow(ERREUR_PHRASE_COURTE);
    const f = await chiffrerSauvegarde(CONTENU, 'abcdéf', RAPIDE);
    expect(await dechiffrerSauvegarde(f, 'abcdéf')).toEqual(CONTENU);
    // as typed: neither trimmed nor normalised
    await expect(dechiffrerSauvegarde(f, 'abcdéf ')).rejects.toThrow();
  });

  it('refuses a wrong passphrase and a plaintext that is not JSON', async () => {
    const f = await chiffrerSauvegarde(CONTENU, PHRASE, RAPIDE);
    await expect(dechiffrerSauvegarde(f, PHRASE + 'x')).rejects.toThrow('Phrase secrète incorrecte');

    const sel = new Uint8Array(16).fill(7);
    const iv = new Uint8Array(12).fill(9);
    const cle = await deriverCle(PHRASE, sel, RAPIDE);
    const donnees = await chiffrerAesGcm(cle, iv, new TextEncoder().encode('pas du JSON'));
    const bricole = { ...f, sel: [...sel], iv: [...iv], donnees: [...donnees] };
    await expect(dechiffrerSauvegarde(bricole, PHRASE)).rejects.toThrow('illisible');
  });

  it('names the file after the export time', () => {
    expect(nomFichierSauvegarde(1764590400000)).toBe('zqv-sauvegarde-1764590400000.velkor.json');
  });
});

describe('engines where crypto.subtle is missing (WebAssembly key, pure-JS AES)', { timeout: 60_000 }, () => {
  it('derives the same key and produces the same bytes as Web Crypto, each opening the other’s output', async () => {
    const sel = Uint8Array.from({ length: 16 }, (_, i) => i * 11);
    const iv = Uint8Array.from({ length: 12 }, (_, i) => 200 - i);
    const clair = new TextEncoder().encode(JSON.stringify(CONTENU));
    const [cleWeb, cleJs] = await Promise.all([deriverCle(PHRASE, sel, RAPIDE, SUBTLE), deriverCle(PHRASE, sel, RAPIDE, undefined)]);
    expect(cleJs).toEqual(cleWeb);
    const web = await chiffrerAesGcm(cleWeb, iv, clair, SUBTLE);
    const js = await chiffrerAesGcm(cleJs, iv, clair, undefined);
    expect(js).toEqual(web);
    expect(await dechiffrerAesGcm(cleWeb, iv, js, SUBTLE)).toEqual(clair);
    expect(await dechiffrerAesGcm(cleJs, iv, web, undefined)).toEqual(clair);

    const parJs = await chiffrerSauvegarde(CONTENU, PHRASE, RAPIDE, undefined);
    expect(await dechiffrerSauvegarde(parJs, PHRASE, SUBTLE)).toEqual(CONTENU);
    const altere = { ...parJs, donnees: parJs.donnees.map((o, i) => (i === 3 ? o ^ 1 : o)) };
    await expect(dechiffrerSauvegarde(altere, PHRASE, undefined)).rejects.toThrow();
  });
});

describe('restore', { timeout: 60_000 }, () => {
  it('replaces the listed tables, empties and counts an empty one, stores the identity and journals once', async () => {
    const base = await base_remplie();
    await ecrireDirect(base, CATALOGUE, [fiche('k1', { version_enregistrement: 9 })]);
    const f = await chiffrerSauvegarde(CONTENU, PHRASE, RAPIDE);
    const r = await restaurerDepuisFichier(base, texteDuFichier(f), PHRASE, 'patron');
    expect(r).toEqual({ tablesRestaurees: 2, lignesRestaurees: 2, structure: CONTENU.structure });
    expect(messageRestauration(r)).toBe('Sauvegarde restaurée : 2 module(s), 2 fiche(s).');
    expect(await lireEnregistrements(base, COMMANDES)).toEqual(CONTENU[COMMANDES]);
    // the catalogue, listed empty, is emptied even though its local record has a higher version
    expect(await lireEnregistrements(base, CATALOGUE)).toEqual([]);
    // a table absent from the backup stays
    expect((await lireEnregistrements(base, STOCKS)).map((e) => e.id)).toEqual(['s1']);
    expect(await base.get(STORE_PARAMETRES, CLE_STRUCTURE)).toEqual({ cle: CLE_STRUCTURE, valeur: CONTENU.structure });
    const journal = await lireJournal(base);
    expect(journal.map((e) => [e.utilisateur, e.action, e.cible, e.details])).toEqual([
      ['patron', 'RESTAURATION_SAUVEGARDE', 'base_locale', 'tables=2;lignes=2'],
    ]);
  });

  it('leaves the stored identity alone when the content has no structure', async () => {
    const base = await base_remplie();
    const { structure: _, ...sansStructure } = CONTENU;
    const f = await chiffrerSauvegarde(sansStructure, PHRASE, RAPIDE);
    const r = await restaurerDepuisFichier(base, texteDuFichier(f), PHRASE, 'patron');
    expect(r.structure).toBeNull();
    expect((await base.get(STORE_PARAMETRES, CLE_STRUCTURE)).valeur).toEqual({ nomOrganisme: 'Atelier local' });
  });

  const modifier = (liste: number[], position: number) => liste.map((o, i) => (i === position ? (o + 1) % 256 : o));
  it.each([
    ['a byte of donnees changed', (f: FichierSauvegarde) => ({ ...f, donnees: modifier(f.donnees, 5) })],
    ['the tag changed', (f: FichierSauvegarde) => ({ ...f, donnees: modifier(f.donnees, f.donnees.length - 1) })],
    ['a byte of iv changed', (f: FichierSauvegarde) => ({ ...f, iv: modifier(f.iv, 0) })],
    ['a byte of sel changed', (f: FichierSauvegarde) => ({ ...f, sel: modifier(f.sel, 15) })],
    ['a wrong passphrase', (f: FichierSauvegarde) => f],
  ])('fails with %s and writes nothing', async (cas, alterer) => {
    const base = await base_remplie();
    const avant = await etat(base);
    const f = alterer(await chiffrerSauvegarde(CONTENU, PHRASE, RAPIDE));
    const phrase = cas === 'a wrong passphrase' ? 'autre phrase' : PHRASE;
    await expect(restaurerDepuisFichier(base, texteDuFichier(f), phrase, 'patron')).rejects.toThrow();
    expect(await etat(base)).toEqual(avant);
  });

  it('refuses a file that is not JSON, or a content with a record lacking its id, leaving every table as before', async () => {
    const base = await base_remplie();
    const avant = await etat(base);
    await expect(restaurerDepuisFichier(base, '{ pas du json', PHRASE, 'patron')).rejects.toThrow();
    // the first listed table is valid, the second holds a record without id: nothing of either is written
    const mauvais = { ...CONTENU, [CATALOGUE]: [fiche('k9'), { designation: 'sans identifiant' }] };
    const f = await chiffrerSauvegarde(mauvais, PHRASE, RAPIDE);
    await expect(restaurerDepuisFichier(base, texteDuFichier(f), PHRASE, 'patron')).rejects.toThrow();
    expect(await etat(base)).toEqual(avant);
  });
});

describe('export', { timeout: 60_000 }, () => {
  it('saves every record (training and examples included) and the identity in use, under the dated name', async () => {
    const base = await base_remplie();
    await ecrireDirect(base, CATALOGUE, [fiche('k1', { est_formation: true }), fiche('k2', { est_exemple: true })]);
    const enregistres: { nom: string; type: string; contenu: string }[] = [];
    const maintenant = new Date(1764590400000);
    const r = await exporterSauvegarde(
      base,
      { nomOrganisme: 'En mémoire' },
      PHRASE,
      async (nom, type, contenu) => {
        enregistres.push({ nom, type, contenu });
        return { succes: true, chemin: '/docs/' + nom, message: 'Fichier enregistré dans : /docs/' + nom };
      },
      maintenant,
    );
    expect(r).toEqual({
      succes: true,
      message: 'Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : /docs/zqv-sauvegarde-1764590400000.velkor.json',
    });
    expect(enregistres.map((e) => [e.nom, e.type])).toEqual([['zqv-sauvegarde-1764590400000.velkor.json', 'application/json']]);
    const texte = Buffer.from(enregistres[0].contenu, 'base64').toString('utf8');
    const contenu = await dechiffrerSauvegarde(JSON.parse(texte), PHRASE);
    expect(Object.keys(contenu)).toEqual(['application', 'exporte_le', 'structure', ...MODULES.map((m) => m.table)]);
    expect(contenu).toMatchObject({
      application: 'com.velkor.ferlando',
      exporte_le: '2025-12-01T12:00:00.000Z',
      structure: { nomOrganisme: 'En mémoire' },
    });
    expect((contenu[CATALOGUE] as Enregistrement[]).map((e) => e.id)).toEqual(['k1', 'k2']);
    expect((contenu[COMMANDES] as Enregistrement[]).length).toBe(2);
  });

  it('reports a failed save with its message alone', async () => {
    const base = await base_remplie();
    const r = await exporterSauvegarde(base, {}, PHRASE, async () => ({
      succes: false,
      chemin: '',
      message: "Échec d'enregistrement Windows : disque plein",
    }));
    expect(r).toEqual({ succes: false, message: "Échec d'enregistrement Windows : disque plein" });
  });
});
