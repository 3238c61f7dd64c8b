// The one door to the native host. Every host command goes through `invoquer`.
// The host answers with the envelope {ok, resultat} or {ok: false, erreur} (French text).

export interface ReponseHote {
  ok: boolean;
  resultat?: unknown;
  erreur?: string;
}

interface ScriptMessageHandler {
  postMessage(message: unknown): Promise<unknown> | void;
}

/** Name of the script message handler the host registers in the web view. */
export const GESTIONNAIRE_PONT = 'velkor';

function handler(): ScriptMessageHandler | undefined {
  const w = globalThis as unknown as {
    webkit?: { messageHandlers?: Record<string, ScriptMessageHandler | undefined> };
  };
  return w.webkit?.messageHandlers?.[GESTIONNAIRE_PONT];
}

/** True when the page runs inside the desktop program (and not in a collaborator's browser). */
export function hotePresent(): boolean {
  return handler() !== undefined;
}

export class ErreurHote extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'HostError';
  }
}

function parseReply(raw: unknown): ReponseHote {
  const value = typeof raw === 'string' ? JSON.parse(raw) : raw;
  if (!value || typeof value !== 'object' || typeof (value as ReponseHote).ok !== 'boolean') {
    throw new ErreurHote('Réponse de l’hôte illisible.');
  }
  return value as ReponseHote;
}

/** Calls a host command by name; resolves with its result or rejects with the host's French error. */
export async function invoquer<T = unknown>(commande: string, args: Record<string, unknown> = {}): Promise<T> {
  const h = handler();
  if (!h) throw new ErreurHote('Application hôte absente : commande « ' + commande + ' » indisponible.');
  const reply = parseReply(await h.postMessage({ commande, args }));
  if (!reply.ok) throw new ErreurHote(reply.erreur ?? 'Erreur inconnue de l’hôte.');
  return reply.resultat as T;
}
