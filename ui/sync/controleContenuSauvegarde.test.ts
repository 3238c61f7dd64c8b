// A decrypted backup is checked before any table is touched: each unfit content has its own sentence.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { MODULES } from '../catalogue';
import { ecrireDirect, lireEnregistrements, lireJournal, ouvrirBase } from '../store';
import {
  ERREUR_CONTENU_ILLISIBLE,
  ErreurContenuSauvegarde,
  PROFONDEUR_MAX_FICHE,
  profondeur,
  verifierContenuSauvegarde,
} from './controleContenuSauvegarde';
import { texteUtf8 } from './octetsJson';
import { restaurerDepuisFichier } from './operationsSauvegarde';
import { chiffrerAesGcm, deriverCle } from './chiffrement';
import { chiffrerSauvegarde, dechiffrerSauvegarde, serialiserSauvegarde } from './sauvegarde';

const [COMMANDES, CATALOGUE] = MODULES.map((m) => m.table);
const PHRASE = 'bonne phrase';

/** `{ "n": { "n": … 1 } }`, `niveaux` objects deep. */
function imbrique(niveaux: number): unknown {
  let v: unknown = 1;
  for (let i = 0; i < niveaux; i++) v = { n: v };
  return v;
}

describe('nesting depth', () => {
  it.each([
    [1, 0],
    [null, 0],
    [{}, 1],
    [[], 1],
    [{ a: [1, { b: 'x' }] }, 3],
    [imbrique(40), 40],
  ])('of %j is %i', (valeur, attendu) => {
    expect(profondeur(valeur, 100)).toBe(attendu);
  });

  it('stops just past the limit, without recursion, on a value far deeper than the stack', () => {
    expect(profondeur(imbrique(200_000), 32)).toBe(33);
  });
});

describe('content check', () => {
  const fiche = (id: unknown, champs: Record<string, unknown> = {}) => ({ id, ...champs });
  it.each([
    [
      'no table of this program',
      { application: 'autre.programme', clients: [fiche('a')] },
      'Restauration refusée : fichier de sauvegarde invalide, il ne contient aucune table de VELKOR Ferlando Pro.',
    ],
    ['only an identity', { structure: { nomOrganisme: 'X' } }, 'aucune table de VELKOR Ferlando Pro'],
    ['a table given as an object', { [COMMANDES]: { a: fiche('a') } }, 'aucune table'],
    [
      'a record without id',
      { [COMMANDES]: [fiche('a'), { nom_client: 'sans id' }] },
      'la fiche n° 2 de « Commandes & Devis » n’a pas d’identifiant (id).',
    ],
    ['a record with a blank id', { [CATALOGUE]: [fiche('  ')] }, 'la fiche n° 1 de « Modèles & Tarifs » n’a pas d’identifiant'],
    ['a record that is a list', { [COMMANDES]: [['a']] }, 'n’a pas d’identifiant'],
    [
      'a record nested too deep',
      { [COMMANDES]: [fiche('a', { x: imbrique(PROFONDEUR_MAX_FICHE) })] },
      `la fiche n° 1 de « Commandes & Devis » est imbriquée sur plus de ${PROFONDEUR_MAX_FICHE} niveaux.`,
    ],
    [
      'an identity nested too deep',
      { [COMMANDES]: [], structure: imbrique(PROFONDEUR_MAX_FICHE + 1) },
      'l’identité de l’atelier est imbriquée',
    ],
  ])('refuses %s', (_, contenu, message) => {
    expect(() => verifierContenuSauvegarde(contenu as Record<string, unknown>)).toThrow(ErreurContenuSauvegarde);
    expect(() => verifierContenuSauvegarde(contenu as Record<string, unknown>)).toThrow(message);
  });

  it.each([
    ['one empty table', { [COMMANDES]: [] }],
    [
      'numeric ids and values nested up to the limit',
      { [COMMANDES]: [fiche(7, { x: imbrique(PROFONDEUR_MAX_FICHE - 1) })], structure: imbrique(PROFONDEUR_MAX_FICHE) },
    ],
  ])('accepts %s', (_, contenu) => {
    expect(() => verifierContenuSauvegarde(contenu as Record<string, unknown>)).not.toThrow();
  });
});

describe('restore of an unfit content opened with the right passphrase', { timeout: 60_000 }, () => {
  it.each([
    ['another program’s content', { application: 'autre.programme', notes: [{ id: 'n1' }] }, /aucune table de VELKOR Ferlando Pro/],
    ['a record without id', { [COMMANDES]: [{ id: 'r1' }, { nom_client: 'X' }] }, /fiche n° 2 .* n’a pas d’identifiant/],
    ['a record nested thousands of levels deep', { [COMMANDES]: [{ id: 'r1', x: imbrique(1000) }] }, /imbriquée sur plus de 32 niveaux/],
  ])('refuses %s with its own sentence and writes nothing', async (_, contenu, message) => {
    const base = await ouvrirBase({ fabrique: new IDBFactory() });
    await ecrireDirect(base, COMMANDES, [{ id: 'garde', version_enregistrement: 1 } as never]);
    const texte = texteUtf8(serialiserSauvegarde(await chiffrerSauvegarde(contenu, PHRASE, 1000)));
    const echec = restaurerDepuisFichier(base, texte, PHRASE, 'patron');
    await expect(echec).rejects.toThrow(ErreurContenuSauvegarde);
    await expect(echec).rejects.toThrow(message);
    expect((await lireEnregistrements(base, COMMANDES)).map((e) => e.id)).toEqual(['garde']);
    expect(await lireJournal(base)).toEqual([]);
  });

  it.each([
    ['a text that is not JSON', 'pas du JSON'],
    ['a JSON list', '[1,2]'],
  ])('says a decrypted %s is unreadable, and a wrong passphrase keeps the fixed failure', async (_, clair) => {
    const sel = new Uint8Array(16).fill(7);
    const iv = new Uint8Array(12).fill(9);
    const donnees = await chiffrerAesGcm(await deriverCle(PHRASE, sel, 1000), iv, new TextEncoder().encode(clair));
    const fichier = { version: 1, iterations: 1000, sel: [...sel], iv: [...iv], donnees: [...donnees] };
    await expect(dechiffrerSauvegarde(fichier, PHRASE)).rejects.toThrow(ERREUR_CONTENU_ILLISIBLE);
    const mauvaise = await dechiffrerSauvegarde(fichier, 'mauvaise phrase').catch((e: unknown) => e);
    expect(mauvaise).toBeInstanceOf(Error);
    expect(mauvaise).not.toBeInstanceOf(ErreurContenuSauvegarde);
  });
});
