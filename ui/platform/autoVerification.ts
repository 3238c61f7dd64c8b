// Environment probes run when the host starts with --self-check: everything the application needs
// from the web view on its custom origin (IndexedDB, Web Crypto, both storages, the asset store,
// the bridge's error path).
import { ErreurHote, invoquer } from './pont';

export interface ResultatSonde {
  nom: string;
  ok: boolean;
  detail: string;
}

const PROBE_DB = 'velkor-auto-verification';
const PROBE_STORE = 'essais';
const PROBE_KEY = 'velkor-auto-verification-v1';
const PROBE_PERSISTENT_KEY = 'velkor-auto-verification-persistance-v1';
const PROBE_TIMEOUT_MS = 10_000;

function hex(bytes: ArrayBuffer | Uint8Array): string {
  return Array.from(bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes), (b) => b.toString(16).padStart(2, '0')).join('');
}

function requestResult<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error('requête IndexedDB en échec'));
  });
}

function openProbeDb(): Promise<IDBDatabase> {
  const request = indexedDB.open(PROBE_DB, 1);
  request.onupgradeneeded = () => request.result.createObjectStore(PROBE_STORE);
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error('ouverture refusée'));
    request.onblocked = () => reject(new Error('ouverture bloquée'));
  });
}

/** Opens, writes and reads back; tells whether a value written by an earlier run was still there. */
async function probeIndexedDb(): Promise<string> {
  const db = await openProbeDb();
  try {
    const tx = db.transaction(PROBE_STORE, 'readwrite');
    const store = tx.objectStore(PROBE_STORE);
    const previous = await requestResult(store.get('derniere'));
    const written = { jeton: hex(crypto.getRandomValues(new Uint8Array(16))), le: new Date().toISOString() };
    await requestResult(store.put(written, 'derniere'));
    const readBack = (await requestResult(store.get('derniere'))) as typeof written | undefined;
    if (readBack?.jeton !== written.jeton) throw new Error('valeur relue différente de la valeur écrite');
    const earlier = previous && typeof previous === 'object' ? (previous as typeof written).le : undefined;
    return earlier ? `valeur d'une exécution précédente retrouvée (${earlier})` : 'première exécution';
  } finally {
    db.close();
  }
}

async function probeSha256(): Promise<string> {
  const digest = hex(await crypto.subtle.digest('SHA-256', new TextEncoder().encode('abc')));
  if (digest !== 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad') {
    throw new Error('empreinte inattendue ' + digest);
  }
  return 'empreinte de référence retrouvée';
}

async function probePbkdf2(): Promise<string> {
  const encoder = new TextEncoder();
  const key = await crypto.subtle.importKey('raw', encoder.encode('password'), 'PBKDF2', false, ['deriveBits']);
  const bits = await crypto.subtle.deriveBits(
    { name: 'PBKDF2', hash: 'SHA-256', salt: encoder.encode('salt'), iterations: 4096 },
    key,
    256,
  );
  const derived = hex(bits);
  if (derived !== 'c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a') {
    throw new Error('dérivation inattendue ' + derived);
  }
  return 'HMAC-SHA-256, 4096 itérations, vecteur de référence retrouvé';
}

async function probeAesGcm(): Promise<string> {
  const key = await crypto.subtle.generateKey({ name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt']);
  const iv = crypto.getRandomValues(new Uint8Array(12));
  const clear = new TextEncoder().encode('Sauvegarde VELKOR — é à ç');
  const sealed = await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, clear);
  const opened = new Uint8Array(await crypto.subtle.decrypt({ name: 'AES-GCM', iv }, key, sealed));
  if (hex(opened) !== hex(clear)) throw new Error('texte déchiffré différent');
  const tampered = new Uint8Array(sealed);
  tampered[0] ^= 1;
  const rejected = await crypto.subtle.decrypt({ name: 'AES-GCM', iv }, key, tampered).then(
    () => false,
    () => true,
  );
  if (!rejected) throw new Error('message altéré accepté');
  return 'clé 256 bits, aller-retour et altération détectée';
}

function probeStorage(storage: Storage): string {
  const value = hex(crypto.getRandomValues(new Uint8Array(8)));
  storage.setItem(PROBE_KEY, value);
  const readBack = storage.getItem(PROBE_KEY);
  storage.removeItem(PROBE_KEY);
  if (readBack !== value) throw new Error('valeur relue différente');
  return 'écriture et relecture';
}

/** Like the storage probe, plus a mark kept from one run to the next (storage survives a restart). */
function probeLocalStorage(): string {
  const written = probeStorage(localStorage);
  const earlier = localStorage.getItem(PROBE_PERSISTENT_KEY);
  localStorage.setItem(PROBE_PERSISTENT_KEY, new Date().toISOString());
  return earlier ? `${written}, valeur d'une exécution précédente retrouvée (${earlier})` : `${written}, première exécution`;
}

async function probeAssetFetch(): Promise<string> {
  const response = await fetch('/favicon.svg', { cache: 'no-store' });
  if (!response.ok) throw new Error('statut ' + response.status);
  const type = response.headers.get('content-type') ?? '';
  if (!type.startsWith('image/svg+xml')) throw new Error('type inattendu « ' + type + ' »');
  const body = await response.text();
  if (!body.includes('<svg')) throw new Error('contenu inattendu');
  if (!(response.headers.get('content-security-policy') ?? '').includes("default-src 'self'")) {
    throw new Error('politique de sécurité du contenu absente');
  }
  return `${body.length} octets, ${type}, politique de sécurité présente`;
}

/** A refused command must come back as a rejected promise carrying the host's French text. */
async function probeBridgeError(): Promise<string> {
  const name = 'commande_inexistante_auto_verification';
  try {
    await invoquer(name, {});
  } catch (error) {
    const expected = 'Commande hôte inconnue : ' + name;
    if (error instanceof ErreurHote && error.message === expected) return 'erreur de l’hôte reçue en français';
    throw new Error('erreur inattendue : ' + String(error), { cause: error });
  }
  throw new Error('commande inconnue acceptée');
}

function probeOrigin(): string {
  if (!globalThis.isSecureContext) throw new Error('contexte non sécurisé (' + location.origin + ')');
  return 'contexte sécurisé, origine ' + location.origin;
}

function withTimeout<T>(work: Promise<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('délai dépassé')), PROBE_TIMEOUT_MS);
    work.then(
      (value) => {
        clearTimeout(timer);
        resolve(value);
      },
      (error: unknown) => {
        clearTimeout(timer);
        reject(error);
      },
    );
  });
}

const PROBES: ReadonlyArray<[string, () => Promise<string> | string]> = [
  ['origine', probeOrigin],
  ['indexeddb', probeIndexedDb],
  ['crypto-sha256', probeSha256],
  ['crypto-pbkdf2', probePbkdf2],
  ['crypto-aes-gcm', probeAesGcm],
  ['localstorage', probeLocalStorage],
  ['sessionstorage', () => probeStorage(sessionStorage)],
  ['ressource-integree', probeAssetFetch],
  ['pont-hote', probeBridgeError],
];

/** Runs every probe; a failing or missing API becomes a failed result, never an exception. */
export async function lancerAutoVerification(): Promise<ResultatSonde[]> {
  const results: ResultatSonde[] = [];
  for (const [nom, probe] of PROBES) {
    try {
      results.push({ nom, ok: true, detail: await withTimeout(Promise.resolve().then(probe)) });
    } catch (error) {
      results.push({ nom, ok: false, detail: error instanceof Error ? error.message : String(error) });
    }
  }
  return results;
}
