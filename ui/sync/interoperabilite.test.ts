// The backup format against an independent implementation: OpenSSL's libcrypto, driven by a short
// Python script, opens the program's file, and the program restores a file that script made.
import 'fake-indexeddb/auto';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { IDBFactory } from 'fake-indexeddb';
import { afterAll, describe, expect, it } from 'vitest';
import { MODULES } from '../catalogue';
import { CLE_STRUCTURE, STORE_PARAMETRES, lireEnregistrements, ouvrirBase } from '../store';
import { texteUtf8 } from './octetsJson';
import { restaurerDepuisFichier } from './operationsSauvegarde';
import { chiffrerSauvegarde, dechiffrerSauvegarde, serialiserSauvegarde } from './sauvegarde';

const SCRIPT = join(import.meta.dirname, 'test-support', 'openssl_sauvegarde.py');
const PHRASE = 'Soudure à l’arc 2026 !';
const dossier = mkdtempSync(join(tmpdir(), 'velkor-interop-'));
afterAll(() => rmSync(dossier, { recursive: true, force: true }));

const [COMMANDES, CATALOGUE] = MODULES.map((m) => m.table);
const CONTENU = {
  application: 'com.velkor.ferlando',
  exporte_le: '2026-04-05T06:07:08.009Z',
  structure: { nomOrganisme: 'Forge de Poto-Poto', mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)' },
  [COMMANDES]: [
    {
      id: 'c1',
      op_uuid: 'op-c1',
      version_enregistrement: 3,
      nom_client: 'Mme Loubaki',
      montant_total: 125000,
      est_exemple: false,
      est_formation: false,
    },
  ],
  [CATALOGUE]: [],
};

function python(args: string[], entree?: string): string {
  return execFileSync('python3', [SCRIPT, ...args], { input: entree, encoding: 'utf8', timeout: 60_000 });
}

describe('backup file and OpenSSL', { timeout: 120_000 }, () => {
  it('OpenSSL decrypts a backup made by the program', async () => {
    const fichier = join(dossier, 'programme.velkor.json');
    writeFileSync(fichier, serialiserSauvegarde(await chiffrerSauvegarde(CONTENU, PHRASE)));
    expect(JSON.parse(python(['dechiffrer', fichier, PHRASE]))).toEqual(CONTENU);
    expect(() => execFileSync('python3', [SCRIPT, 'dechiffrer', fichier, PHRASE + ' '], { stdio: 'pipe' })).toThrow();
  });

  it('the program restores a file encrypted by OpenSSL, with either engine', async () => {
    const texte = python(['chiffrer', PHRASE, '600000'], JSON.stringify(CONTENU));
    const base = await ouvrirBase({ fabrique: new IDBFactory() });
    const r = await restaurerDepuisFichier(base, texte, PHRASE, 'patron');
    expect(r).toEqual({ tablesRestaurees: 2, lignesRestaurees: 1, structure: CONTENU.structure });
    expect(await lireEnregistrements(base, COMMANDES)).toEqual(CONTENU[COMMANDES]);
    expect((await base.get(STORE_PARAMETRES, CLE_STRUCTURE)).valeur).toEqual(CONTENU.structure);
    // the same file layout as the program's own writer
    expect(texteUtf8(serialiserSauvegarde(JSON.parse(texte)))).toBe(texte);

    // fewer iterations keep the pure-JS run short; the count travels in the file
    const leger = python(['chiffrer', PHRASE, '20000'], JSON.stringify(CONTENU));
    expect(await dechiffrerSauvegarde(JSON.parse(leger), PHRASE, undefined)).toEqual(CONTENU);
  });
});
