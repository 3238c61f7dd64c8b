// Encrypted backup: the file (PBKDF2-SHA-256 + AES-256-GCM, bytes as JSON arrays of numbers), the
// content it carries (the five module tables and the organisation identity) and its restore.
import { APPLICATION, MODULES } from '../catalogue';
import { lireTables, restaurerTablesModules, type Base } from '../store';
import { chiffrerAesGcm, dechiffrerAesGcm, deriverCle, moteurDeLaPage, octetsAleatoires } from './chiffrement';
import { ERREUR_CONTENU_ILLISIBLE, ErreurContenuSauvegarde, verifierContenuSauvegarde } from './controleContenuSauvegarde';
import { jsonIndenteAvecOctets, lireJsonAvecOctets, octetsUtf8, texteUtf8 } from './octetsJson';

export const ITERATIONS_SAUVEGARDE = 600_000;
/**
 * Highest iteration count a file may ask for. A crafted file could otherwise ask for billions and
 * freeze the program for hours before the tag can even be checked.
 */
export const ITERATIONS_MAX = 10_000_000;
export const LONGUEUR_MIN_PHRASE = 6;
export const OCTETS_SEL = 16;
export const OCTETS_IV = 12;
const OCTETS_TAG = 16;
export const TYPE_JSON = 'application/json';

export const ERREUR_PHRASE_COURTE = 'La phrase de sauvegarde doit contenir au moins 6 caractères.';

/** The backup file, keys in the order they are written. */
export interface FichierSauvegarde {
  version: 1;
  algorithme: 'AES-256-GCM';
  kdf: 'PBKDF2-SHA-256';
  iterations: number;
  sel: number[];
  iv: number[];
  donnees: number[];
}

/** The same file with its bytes kept as bytes: what export writes and restore reads, fast. */
export interface FichierSauvegardeOctets extends Omit<FichierSauvegarde, 'sel' | 'iv' | 'donnees'> {
  sel: Uint8Array;
  iv: Uint8Array;
  donnees: Uint8Array;
}

/** The decrypted content: `application`, `exporte_le`, `structure`, then one list per module table. */
export type ContenuSauvegarde = Record<string, unknown>;

export interface ResultatRestaurationSauvegarde {
  tablesRestaurees: number;
  lignesRestaurees: number;
  /** The identity the backup carried, or null. */
  structure: Record<string, unknown> | null;
}

/** A backup that cannot be made or opened; the message is French. */
export class ErreurSauvegarde extends Error {
  constructor(message: string, options?: { cause?: unknown }) {
    super(message, options);
    this.name = 'ErreurSauvegarde';
  }
}

/** Length as a person counts characters (an accented letter or an emoji is one). */
export function longueurPhrase(phrase: string): number {
  return Array.from(phrase).length;
}

/** "zqv-sauvegarde-1764590400000.velkor.json" */
export function nomFichierSauvegarde(maintenantMs: number = Date.now()): string {
  return `zqv-sauvegarde-${maintenantMs}.velkor.json`;
}

/** Every record of the five tables as stored (examples and training records included) and the identity in use. */
export async function construireContenuSauvegarde(
  base: Base,
  structure: Record<string, unknown>,
  maintenant: Date = new Date(),
): Promise<ContenuSauvegarde> {
  const contenu: ContenuSauvegarde = {
    application: APPLICATION.identifiantPaquet,
    exporte_le: maintenant.toISOString(),
    structure,
  };
  // one transaction: the five tables as they stood at one moment
  const listes = await lireTables(
    base,
    MODULES.map((m) => m.table),
  );
  MODULES.forEach((m, i) => (contenu[m.table] = listes[i]));
  return contenu;
}

/** Encrypts a content into a file whose salt, IV and key were drawn and derived beforehand. */
export type Chiffreur = (contenu: ContenuSauvegarde) => Promise<FichierSauvegardeOctets>;

/**
 * Draws a fresh salt and IV and starts deriving the key from `phrase` at once, so that the
 * derivation (which Web Crypto runs off the page's thread) overlaps the reading of the tables;
 * answers the encryption step. Refuses a short passphrase before anything starts.
 */
export function preparerChiffrement(
  phrase: string,
  iterations: number = ITERATIONS_SAUVEGARDE,
  subtle: SubtleCrypto | undefined = moteurDeLaPage(),
): Chiffreur {
  if (typeof phrase !== 'string' || longueurPhrase(phrase) < LONGUEUR_MIN_PHRASE) throw new ErreurSauvegarde(ERREUR_PHRASE_COURTE);
  const sel = octetsAleatoires(OCTETS_SEL);
  const iv = octetsAleatoires(OCTETS_IV);
  const cle = deriverCle(phrase, sel, iterations, subtle);
  // a caller that fails before encrypting never waits on the key: its failure is not this one
  cle.catch(() => undefined);
  return async (contenu) => {
    const donnees = await chiffrerAesGcm(await cle, iv, octetsUtf8(JSON.stringify(contenu)), subtle);
    return { version: 1, algorithme: 'AES-256-GCM', kdf: 'PBKDF2-SHA-256', iterations, sel, iv, donnees };
  };
}

/** Encrypts `contenu` under `phrase`, with a fresh salt and IV; the bytes stay bytes. */
export async function chiffrerEnOctets(
  contenu: ContenuSauvegarde,
  phrase: string,
  iterations: number = ITERATIONS_SAUVEGARDE,
  subtle: SubtleCrypto | undefined = moteurDeLaPage(),
): Promise<FichierSauvegardeOctets> {
  return preparerChiffrement(phrase, iterations, subtle)(contenu);
}

/** Encrypts `contenu` under `phrase`, with a fresh salt and IV: the file object, bytes as numbers. */
export async function chiffrerSauvegarde(
  contenu: ContenuSauvegarde,
  phrase: string,
  iterations: number = ITERATIONS_SAUVEGARDE,
  subtle: SubtleCrypto | undefined = moteurDeLaPage(),
): Promise<FichierSauvegarde> {
  const f = await chiffrerEnOctets(contenu, phrase, iterations, subtle);
  return { ...f, sel: Array.from(f.sel), iv: Array.from(f.iv), donnees: Array.from(f.donnees) };
}

/** The file as written: UTF-8 JSON indented by two spaces, every array element on its own line. */
export function serialiserSauvegarde(f: FichierSauvegarde | FichierSauvegardeOctets): Uint8Array {
  return jsonIndenteAvecOctets({
    version: f.version,
    algorithme: f.algorithme,
    kdf: f.kdf,
    iterations: f.iterations,
    sel: f.sel,
    iv: f.iv,
    donnees: f.donnees,
  });
}

/** Parses a backup file's bytes (or text); byte arrays come back as Uint8Array. Throws when not JSON. */
export function lireFichierSauvegarde(source: Uint8Array | string): unknown {
  return typeof source === 'string' ? JSON.parse(source) : lireJsonAvecOctets(source);
}

function octetsDe(valeur: unknown, nom: string, longueur?: { min: number }): Uint8Array {
  if (valeur instanceof Uint8Array) return verifierLongueur(valeur, nom, longueur);
  if (!Array.isArray(valeur)) throw new ErreurSauvegarde(`Fichier de sauvegarde invalide : « ${nom} » n'est pas une liste d'octets.`);
  const octets = new Uint8Array(valeur.length);
  for (let i = 0; i < valeur.length; i++) {
    const n = valeur[i];
    if (typeof n !== 'number' || !Number.isInteger(n) || n < 0 || n > 255) {
      throw new ErreurSauvegarde(`Fichier de sauvegarde invalide : « ${nom} » contient autre chose que des octets.`);
    }
    octets[i] = n;
  }
  return verifierLongueur(octets, nom, longueur);
}

function verifierLongueur(octets: Uint8Array, nom: string, longueur?: { min: number }): Uint8Array {
  if (longueur && octets.length < longueur.min) {
    throw new ErreurSauvegarde(`Fichier de sauvegarde invalide : longueur de « ${nom} » inattendue.`);
  }
  return octets;
}

/** The file's iteration count: 600 000 when absent or 0; refused when not a positive integer or above the ceiling. */
export function iterationsDuFichier(valeur: unknown): number {
  if (valeur === undefined || valeur === null || valeur === 0) return ITERATIONS_SAUVEGARDE;
  if (typeof valeur !== 'number' || !Number.isSafeInteger(valeur) || valeur < 1 || valeur > ITERATIONS_MAX) {
    throw new ErreurSauvegarde('Fichier de sauvegarde invalide : nombre d’itérations inacceptable.');
  }
  return valeur;
}

/**
 * Decrypts a backup file (already parsed, its byte arrays as numbers or as Uint8Array) with `phrase`. `version`, `algorithme` and `kdf` are not
 * examined. Fails when the tag does not verify (wrong phrase, altered file) or the plaintext is
 * not a JSON object.
 */
export async function dechiffrerSauvegarde(
  fichier: unknown,
  phrase: string,
  subtle: SubtleCrypto | undefined = moteurDeLaPage(),
): Promise<ContenuSauvegarde> {
  if (typeof fichier !== 'object' || fichier === null || Array.isArray(fichier)) {
    throw new ErreurSauvegarde('Fichier de sauvegarde invalide : un objet JSON est attendu.');
  }
  const f = fichier as Record<string, unknown>;
  const iterations = iterationsDuFichier(f.iterations);
  const sel = octetsDe(f.sel, 'sel');
  const iv = octetsDe(f.iv, 'iv', { min: 1 });
  const donnees = octetsDe(f.donnees, 'donnees', { min: OCTETS_TAG });
  const cle = await deriverCle(String(phrase), sel, iterations, subtle);
  let clair: Uint8Array;
  try {
    clair = await dechiffrerAesGcm(cle, iv, donnees, subtle);
  } catch (erreur) {
    throw new ErreurSauvegarde('Phrase secrète incorrecte ou fichier altéré.', { cause: erreur });
  }
  // the tag verified: from here on the passphrase was right, and a failure says what is wrong
  let contenu: unknown;
  try {
    contenu = JSON.parse(texteUtf8(clair));
  } catch (erreur) {
    throw new ErreurContenuSauvegarde(ERREUR_CONTENU_ILLISIBLE, { cause: erreur });
  }
  if (typeof contenu !== 'object' || contenu === null || Array.isArray(contenu)) {
    throw new ErreurContenuSauvegarde(ERREUR_CONTENU_ILLISIBLE);
  }
  return contenu as ContenuSauvegarde;
}

/**
 * Replaces every module table the content lists (a full replacement, whatever the local versions)
 * and stores its identity, all in one transaction with the "RESTAURATION_SAUVEGARDE" entry. A
 * content without any of this program's tables, with a record lacking its `id` or nested too deep
 * is refused first, and nothing is written.
 */
export async function restaurerSauvegarde(
  base: Base,
  contenu: ContenuSauvegarde,
  utilisateur: string,
): Promise<ResultatRestaurationSauvegarde> {
  verifierContenuSauvegarde(contenu);
  const r = await restaurerTablesModules(base, contenu, utilisateur);
  return { tablesRestaurees: r.tables, lignesRestaurees: r.lignes, structure: r.structure };
}
