// The main device's HTTP API as the collaborator's browser calls it: same origin as the page,
// JSON both ways. Each call turns the transport's answers (status, network failure) into the
// plain objects the collaborator client works with.

import { delaiDepuisInfo } from './delaiRequete';
import { estObjet, type ValeursChamps } from '../../catalogue';
import { texteOuRien } from '../../catalogue/textes';

/** A phone whose Wi-Fi drops can wait minutes for a socket error: a call gives up after this.
 * Moves together with the main device's request deadline, which its information answer gives (delaiRequete.ts). */
export const DELAI_REQUETE_MS = 10_000;

/** A JSON object as the main device answers it, before it is read field by field. */
export type ObjetJson = Record<string, unknown>;
type Fetch = typeof globalThis.fetch;

export const MESSAGES_API = {
  snapshotRevoque: 'Session expirée ou révoquée par le Propriétaire.',
  snapshotReseau: 'Réseau Wi-Fi temporairement inaccessible.',
  mutationRevoquee: 'Session révoquée ou expirée.',
  mutationRole: 'Action refusée pour votre rôle.',
  mutationConflit: 'Conflit de version.',
  mutationHorsLigne: 'Hors ligne : opération mise en attente de synchronisation.',
  mutationPlusTard:
    "L'appareil principal ne peut pas la prendre pour l'instant : modification gardée en attente, elle sera renvoyée automatiquement.",
} as const;

/** Longest wait a "Retry-After" may impose: a wrong value never parks the queue for long. */
export const ATTENTE_MAX_MS = 5 * 60_000;

/**
 * Answers that only mean "not now" (time-out, too many requests, the main device's own failures):
 * the change stays queued and is sent again. Every other 4xx is a definitive refusal.
 */
export function statutTransitoire(statut: number): boolean {
  return statut === 408 || statut === 429 || statut >= 500;
}

/** Milliseconds to wait from a "Retry-After" value (seconds or an HTTP date), capped; undefined when absent or unreadable. */
export function attenteDepuisRetryAfter(valeur: string | null, maintenantMs: number): number | undefined {
  const texte = valeur?.trim() ?? '';
  if (texte === '') return undefined;
  let ms: number;
  if (/^\d+$/.test(texte)) {
    ms = Number(texte) * 1000;
  } else {
    // Only an HTTP date ("Wed, 21 Oct 2026 07:28:00 GMT"); "-5" and the like are no wait at all.
    if (!/^[A-Za-z]{3}, /.test(texte)) return undefined;
    const date = Date.parse(texte);
    if (Number.isNaN(date)) return undefined;
    ms = date - maintenantMs;
  }
  return Math.min(Math.max(ms, 0), ATTENTE_MAX_MS);
}

/** What `/api/wifi/info` tells about the main device. */
export interface InfoMaitre {
  app_nom: string;
  app_version: string;
  structure_nom: string;
  revision: number;
}

/** The answer to the information request, or why there is none. */
export type ReponseInfo =
  { type: 'reseau' } | { type: 'statut_erreur'; statut: number } | { type: 'pas_json' } | { type: 'json'; corps: ObjetJson };

/** The account as the main device sends it (never with its secrets). */
export interface CompteCollaborateur {
  id: string;
  identifiant: string;
  nom_complet?: string;
  role: string;
  [autre: string]: unknown;
}

/**
 * The snapshot answer. Whole (`tables` holds every record), or, when the phone said what it holds,
 * "nothing new" (`inchange`) or only what changed since (`delta`: `tables` then holds the changed
 * records, `suppressions` the removed ones; `compte`, `structure` and `tombstones` come only when
 * they changed). `instance` names the main device's server run; an older main device sends none.
 */
export interface ReponseSnapshot {
  ok: boolean;
  revoque?: boolean;
  erreur?: string;
  compte?: CompteCollaborateur;
  structure?: ObjetJson;
  tables?: Record<string, unknown>;
  tombstones?: unknown[];
  revision?: number;
  instance?: string;
  inchange?: boolean;
  delta?: boolean;
  depuis?: number;
  suppressions?: Array<{ table: string; id: string }>;
}

/** What the phone holds, named in a snapshot request so that the answer carries only what changed. */
export interface RevisionTenue {
  revision: number;
  instance: string;
}

/** The snapshot request's address: the bare route (the whole snapshot) or the held revision. */
export function cheminSnapshot(tenue?: RevisionTenue): string {
  if (!tenue) return '/api/wifi/snapshot';
  return `/api/wifi/snapshot?depuis=${tenue.revision}&instance=${encodeURIComponent(tenue.instance)}`;
}

/** One change as queued and as sent (the main device reads the fields it knows). */
export interface Operation {
  op_uuid: string;
  type: 'upsert' | 'delete';
  table: string;
  record?: ValeursChamps;
  id?: string;
  base_version?: number;
  cree_le: string;
  /** The account that made the change: only its own sessions send it. */
  compte_id?: string;
  /** Put back by "Reporter" in the conflict dialog: the timer leaves it for "Synchroniser" or the next change. */
  reporte?: boolean;
  /** The record as the phone had it when the change was made: the common base of a conflict. Never sent. */
  base?: ValeursChamps;
}

export interface ReponseMutation {
  /** HTTP status; 0 when no answer came. */
  statut: number;
  ok: boolean;
  revoque?: boolean;
  /** No answer at all: the change stays queued. */
  horsLigne?: boolean;
  /** An answer that only means "not now" (408, 429, 5xx, anything but the main device's JSON): the change stays queued. */
  reessayer?: boolean;
  /** How long the main device asked to wait ("Retry-After"), in milliseconds. */
  attenteMs?: number;
  conflit?: boolean;
  idempotent?: boolean;
  current?: ValeursChamps;
  record?: ValeursChamps;
  revision?: number;
  erreur?: string;
}

export interface ApiWifi {
  info(): Promise<ReponseInfo>;
  /** Rejects on a network failure. */
  rejoindre(code: string, deviceLabel: string): Promise<ObjetJson>;
  /** Rejects on a network failure. */
  sel(identifiant: string): Promise<ObjetJson>;
  /** Rejects on a network failure. */
  login(corps: ObjetJson): Promise<ObjetJson>;
  /** The whole snapshot, or only what changed since `tenue` when the main device can tell. */
  snapshot(jeton: string, tenue?: RevisionTenue): Promise<ReponseSnapshot>;
  mutate(jeton: string, operation: Operation, force: boolean): Promise<ReponseMutation>;
  logout(jeton: string): Promise<void>;
}

/** The JSON object of an answer, or null when it is not one (another media type, damaged text). */
async function corpsJson(reponse: Response): Promise<ObjetJson | null> {
  if (!(reponse.headers.get('content-type') ?? '').includes('application/json')) return null;
  try {
    const valeur: unknown = await reponse.json();
    return estObjet(valeur) ? valeur : null;
  } catch {
    return null;
  }
}

/** `base` is the main device's origin ('' = the page's own). */
export function apiWifi(base = '', fetchFn: Fetch = (...a) => globalThis.fetch(...a), delaiMs = DELAI_REQUETE_MS): ApiWifi {
  let delai = delaiMs;
  const appeler = async (chemin: string, init: RequestInit & { jeton?: string } = {}): Promise<Response> => {
    const entetes: Record<string, string> = { Accept: 'application/json' };
    if (init.body !== undefined) entetes['Content-Type'] = 'application/json';
    if (init.jeton !== undefined) entetes.Authorization = 'Bearer ' + init.jeton;
    const arret = new AbortController();
    const minuterie = setTimeout(() => arret.abort(), delai);
    try {
      return await fetchFn(base + chemin, {
        method: init.method ?? 'GET',
        headers: entetes,
        body: init.body,
        cache: 'no-store',
        signal: arret.signal,
      });
    } finally {
      clearTimeout(minuterie);
    }
  };
  const poster = (chemin: string, corps: unknown, jeton?: string) =>
    appeler(chemin, { method: 'POST', body: JSON.stringify(corps), jeton });

  return {
    async info() {
      let reponse: Response;
      try {
        reponse = await appeler('/api/wifi/info');
      } catch {
        return { type: 'reseau' };
      }
      if (!reponse.ok) return { type: 'statut_erreur', statut: reponse.status };
      const corps = await corpsJson(reponse);
      if (corps) delai = delaiDepuisInfo(corps, delai);
      return corps ? { type: 'json', corps } : { type: 'pas_json' };
    },

    async rejoindre(code, deviceLabel) {
      return (await corpsJson(await poster('/api/wifi/rejoindre', { code: code.trim(), device_label: deviceLabel }))) ?? {};
    },

    async sel(identifiant) {
      const cle = encodeURIComponent(identifiant.trim().toLowerCase());
      return (await corpsJson(await appeler('/api/wifi/salt?identifiant=' + cle))) ?? {};
    },

    async login(corps) {
      return (await corpsJson(await poster('/api/wifi/login', corps))) ?? {};
    },

    async snapshot(jeton, tenue) {
      let reponse: Response;
      try {
        reponse = await appeler(cheminSnapshot(tenue), { jeton });
      } catch {
        return { ok: false, erreur: MESSAGES_API.snapshotReseau };
      }
      const corps = await corpsJson(reponse);
      if (reponse.status === 401 || reponse.status === 403) {
        return { ok: false, revoque: true, erreur: texteOuRien(corps?.erreur) ?? MESSAGES_API.snapshotRevoque };
      }
      // Anything but the main device's JSON (a captive portal's page, a proxy's error) is no snapshot.
      if (!corps) return { ok: false, erreur: MESSAGES_API.snapshotReseau };
      return { ...(corps as Partial<ReponseSnapshot>), ok: corps.ok === true };
    },

    async mutate(jeton, operation, force) {
      // The account and postponement markers stay on this device.
      const { compte_id: _compte, reporte: _reporte, base: _base, ...envoi } = operation;
      let reponse: Response;
      try {
        reponse = await poster('/api/wifi/mutate', { ...envoi, force }, jeton);
      } catch {
        return { statut: 0, ok: false, horsLigne: true, erreur: MESSAGES_API.mutationHorsLigne };
      }
      const json = await corpsJson(reponse);
      const corps = json ?? {};
      const statut = reponse.status;
      const erreur = texteOuRien(corps.erreur);
      // Only the main device's own JSON can settle a change: a proxy's or captive portal's page,
      // whatever its status, and the "not now" statuses keep it queued.
      if (json === null || statutTransitoire(statut)) {
        return {
          statut,
          ok: false,
          reessayer: true,
          erreur: erreur ?? MESSAGES_API.mutationPlusTard,
          attenteMs: attenteDepuisRetryAfter(reponse.headers.get('retry-after'), Date.now()),
        };
      }
      if (statut === 401) return { statut, ok: false, revoque: true, erreur: erreur ?? MESSAGES_API.mutationRevoquee };
      if (statut === 403) return { statut, ok: false, erreur: erreur ?? MESSAGES_API.mutationRole };
      if (statut === 409) {
        return {
          statut,
          ok: false,
          conflit: true,
          current: estObjet(corps.current) ? (corps.current as ValeursChamps) : undefined,
          revision: typeof corps.revision === 'number' ? corps.revision : undefined,
          erreur: erreur ?? MESSAGES_API.mutationConflit,
        };
      }
      return { ...(corps as Partial<ReponseMutation>), statut, ok: statut >= 200 && statut < 300 && corps.ok === true, erreur };
    },

    async logout(jeton) {
      try {
        await appeler('/api/wifi/logout', { method: 'POST', jeton });
      } catch {
        /* the session ends on this device whatever the main device heard */
      }
    },
  };
}

/** The main device's information from a JSON answer. */
export function infoDepuis(corps: ObjetJson): InfoMaitre {
  return {
    app_nom: typeof corps.app_nom === 'string' ? corps.app_nom : '',
    app_version: typeof corps.app_version === 'string' ? corps.app_version : '',
    structure_nom: typeof corps.structure_nom === 'string' ? corps.structure_nom : '',
    revision: typeof corps.revision === 'number' ? corps.revision : 0,
  };
}
