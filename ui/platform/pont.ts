// The one door to the native host. Every host command goes through `invoke`.
// The host answers with the envelope {ok, resultat} or {ok: false, erreur} (French text).

export interface HostReply {
  ok: boolean;
  resultat?: unknown;
  erreur?: string;
}

interface ScriptMessageHandler {
  postMessage(message: unknown): Promise<unknown> | void;
}

/** Name of the script message handler the host registers in the web view. */
export const BRIDGE_HANDLER = 'velkor';

function handler(): ScriptMessageHandler | undefined {
  const w = globalThis as unknown as {
    webkit?: { messageHandlers?: Record<string, ScriptMessageHandler | undefined> };
  };
  return w.webkit?.messageHandlers?.[BRIDGE_HANDLER];
}

/** True when the page runs inside the desktop program (and not in a collaborator's browser). */
export function hostPresent(): boolean {
  return handler() !== undefined;
}

export class HostError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'HostError';
  }
}

function parseReply(raw: unknown): HostReply {
  const value = typeof raw === 'string' ? JSON.parse(raw) : raw;
  if (!value || typeof value !== 'object' || typeof (value as HostReply).ok !== 'boolean') {
    throw new HostError('Réponse de l’hôte illisible.');
  }
  return value as HostReply;
}

/** Calls a host command by name; resolves with its result or rejects with the host's French error. */
export async function invoke<T = unknown>(commande: string, args: Record<string, unknown> = {}): Promise<T> {
  const h = handler();
  if (!h) throw new HostError('Application hôte absente : commande « ' + commande + ' » indisponible.');
  const reply = parseReply(await h.postMessage({ commande, args }));
  if (!reply.ok) throw new HostError(reply.erreur ?? 'Erreur inconnue de l’hôte.');
  return reply.resultat as T;
}
