// The one door to the native host. Every host command goes through `invoquer`.
// The host answers with the envelope {ok, resultat} or {ok: false, erreur} (French text).

export interface ReponseHote {
  ok: boolean;
  resultat?: unknown;
  erreur?: string;
}

interface GestionnaireMessages {
  postMessage(message: unknown): Promise<unknown> | void;
}

/** Name of the script message handler the host registers in the web view. */
export const GESTIONNAIRE_PONT = 'velkor';
/** Events on the page's document through which the host's relay (top frame only) carries calls. */
export const EVENEMENT_REQUETE = 'velkor-pont-requete';
export const EVENEMENT_REPONSE = 'velkor-pont-reponse';

/** A handler the page can see itself (an older host, the tests); the desktop host keeps it out of reach. */
function gestionnaireVisible(): GestionnaireMessages | undefined {
  const portee = globalThis as unknown as {
    webkit?: { messageHandlers?: Record<string, GestionnaireMessages | undefined> };
  };
  return portee.webkit?.messageHandlers?.[GESTIONNAIRE_PONT];
}

/** The desktop host's mark that its relay listens on this document. */
function relaisPresent(): boolean {
  const hote = (globalThis as { velkorHote?: { pont?: unknown } }).velkorHote;
  return typeof document !== 'undefined' && typeof hote === 'object' && hote !== null && hote.pont === true;
}

const attentes = new Map<number, (reponse: unknown) => void>();
let prochainAppel = 0;
let ecoute = false;

function ecouterReponses(): void {
  if (ecoute) return;
  ecoute = true;
  document.addEventListener(EVENEMENT_REPONSE, (evenement) => {
    const detail = (evenement as CustomEvent<unknown>).detail;
    if (typeof detail !== 'string') return;
    let message: { id?: unknown; reponse?: unknown };
    try {
      message = JSON.parse(detail) as { id?: unknown; reponse?: unknown };
    } catch {
      return;
    }
    const id = typeof message.id === 'number' ? message.id : -1;
    const suite = attentes.get(id);
    if (!suite) return;
    attentes.delete(id);
    suite(message.reponse);
  });
}

function parRelais(message: { commande: string; args: Record<string, unknown> }): Promise<unknown> {
  ecouterReponses();
  const id = ++prochainAppel;
  return new Promise((resoudre) => {
    attentes.set(id, resoudre);
    document.dispatchEvent(new CustomEvent(EVENEMENT_REQUETE, { detail: JSON.stringify({ id, ...message }) }));
  });
}

/** True when the page runs inside the desktop program (and not in a collaborator's browser). */
export function hotePresent(): boolean {
  return relaisPresent() || gestionnaireVisible() !== undefined;
}

export class ErreurHote extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'HostError';
  }
}

function lireReponse(brute: unknown): ReponseHote {
  let valeur: unknown = brute;
  if (typeof brute === 'string') {
    try {
      valeur = JSON.parse(brute);
    } catch {
      valeur = null;
    }
  }
  if (!valeur || typeof valeur !== 'object' || typeof (valeur as ReponseHote).ok !== 'boolean') {
    throw new ErreurHote('Réponse de l’hôte illisible.');
  }
  return valeur as ReponseHote;
}

/** Calls a host command by name; resolves with its result or rejects with the host's French error. */
export async function invoquer<T = unknown>(commande: string, args: Record<string, unknown> = {}): Promise<T> {
  const visible = gestionnaireVisible();
  if (!visible && !relaisPresent()) {
    throw new ErreurHote('Application hôte absente : commande « ' + commande + ' » indisponible.');
  }
  const brut = visible ? await visible.postMessage({ commande, args }) : await parRelais({ commande, args });
  const reponse = lireReponse(brut);
  if (!reponse.ok) throw new ErreurHote(reponse.erreur ?? 'Erreur inconnue de l’hôte.');
  return reponse.resultat as T;
}
