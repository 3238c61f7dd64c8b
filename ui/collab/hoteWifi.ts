// The server commands of the host, wrapped: each first checks that the host is there, and
// answers the stopped status (or an empty pull) where a reading cannot be made.
import { hotePresent, invoquer } from '../platform/pont';
import { COMMANDES_HOTE } from '../platform/commandesHote';

export const PORT_PAR_DEFAUT = 47820;

export interface SessionWifi {
  token: string;
  compte_id?: string;
  identifiant?: string;
  nom_complet?: string;
  role?: string;
  device_label?: string;
  derniere_activite_ms?: number;
  [autre: string]: unknown;
}

export interface StatutServeur {
  actif: boolean;
  ip: string;
  port: number;
  url_base: string;
  sessions: SessionWifi[];
  revision: number;
  /** The host's collaboration state (a new one at each start of the host); an older host names none. */
  instance?: string;
}

export interface MutationWifi {
  op_uuid: string;
  type: 'upsert' | 'delete' | string;
  table: string;
  record?: Record<string, unknown>;
  id?: string;
  utilisateur?: string;
  /**
   * Set only in the main device's inbox: the change crossed an edit made on this device and waits
   * for the owner's decision (never applied nor dropped on its own).
   */
  decision_attendue?: boolean;
  /**
   * Set only in the main device's inbox, on a deletion: time (ms) up to which the main device's
   * writes were on the server before this deletion was accepted there (see `examiner`).
   */
  connu_serveur_jusqua?: number;
}

export interface TirageWifi {
  mutations: MutationWifi[];
  comptes_maj?: unknown[] | null;
  invitations_maj?: unknown[] | null;
  sessions?: SessionWifi[];
  revision?: number;
}

/** The door to the host, replaceable in tests. */
export interface PontHote {
  present(): boolean;
  invoquer<T>(commande: string, args?: Record<string, unknown>): Promise<T>;
}

export const PONT_PAGE: PontHote = { present: hotePresent, invoquer: invoquer };

export function statutParDefaut(): StatutServeur {
  return { actif: false, ip: '127.0.0.1', port: PORT_PAR_DEFAUT, url_base: '', sessions: [], revision: 0 };
}

function objet(texte: unknown): Record<string, unknown> {
  const valeur = typeof texte === 'string' ? JSON.parse(texte) : texte;
  if (!valeur || typeof valeur !== 'object' || Array.isArray(valeur)) throw new Error('Réponse du serveur Wi-Fi illisible.');
  return valeur as Record<string, unknown>;
}

/** A status text read over the defaults, each key kept only with the expected type. */
export function lireStatut(texte: unknown): StatutServeur {
  const v = objet(texte);
  const d = statutParDefaut();
  return {
    actif: typeof v.actif === 'boolean' ? v.actif : d.actif,
    ip: typeof v.ip === 'string' ? v.ip : d.ip,
    port: typeof v.port === 'number' ? v.port : d.port,
    url_base: typeof v.url_base === 'string' ? v.url_base : d.url_base,
    sessions: Array.isArray(v.sessions) ? (v.sessions as SessionWifi[]) : d.sessions,
    revision: typeof v.revision === 'number' ? v.revision : d.revision,
    ...instanceDe(v),
  };
}

function instanceDe(v: Record<string, unknown>): { instance?: string } {
  return typeof v.instance === 'string' && v.instance !== '' ? { instance: v.instance } : {};
}

/** The host's answer to a full push. */
export interface ReponsePoussee {
  ok: boolean;
  revision: number;
  /** Absent from an older host's answer: that host does not take pushes of changes. */
  instance?: string;
}

/** The host's answer to a push of changes. */
export interface ReponseChangements extends ReponsePoussee {
  /** Nothing was applied: the host holds another state (restarted) or none; push everything. */
  completRequis: boolean;
}

/** The error of a host that does not know `commande` (an older host). */
export function estCommandeInconnue(erreur: unknown, commande: string): boolean {
  const message = erreur instanceof Error ? erreur.message : String(erreur);
  return message.startsWith('Commande hôte inconnue') && message.includes(commande);
}

/** The address of the page itself (a browser preview of the main device). */
export function adressePage(): string {
  const lieu = (globalThis as { location?: Location }).location;
  return lieu?.origin && lieu.origin !== 'null' ? lieu.origin : '';
}

export class HoteWifi {
  constructor(private readonly pont: PontHote = PONT_PAGE) {}

  present(): boolean {
    return this.pont.present();
  }

  /** Starts sharing with the snapshot; rejects with the host's French error. */
  async demarrer(snapshotJson: string, port = PORT_PAR_DEFAUT): Promise<StatutServeur> {
    if (!this.present()) return { ...statutParDefaut(), url_base: adressePage() };
    return lireStatut(await this.pont.invoquer<string>(COMMANDES_HOTE.demarrerServeurWifi, { port, snapshotJson }));
  }

  async arreter(): Promise<{ ok: true }> {
    if (this.present()) await this.pont.invoquer(COMMANDES_HOTE.arreterServeurWifi);
    return { ok: true };
  }

  /** The status; the stopped status on any error. */
  async etat(): Promise<StatutServeur> {
    if (!this.present()) return statutParDefaut();
    try {
      return lireStatut(await this.pont.invoquer<string>(COMMANDES_HOTE.etatServeurWifi));
    } catch {
      return statutParDefaut();
    }
  }

  async pousser(snapshotJson: string): Promise<ReponsePoussee> {
    if (!this.present()) return { ok: false, revision: 0 };
    const v = objet(await this.pont.invoquer<string>(COMMANDES_HOTE.majSnapshotWifi, { snapshotJson }));
    return { ok: v.ok === true, revision: typeof v.revision === 'number' ? v.revision : 0, ...instanceDe(v) };
  }

  /**
   * Only what changed since the last push (records, removals, and the parts that changed), for the
   * host state `instance` named at that push. An older host rejects the command as unknown.
   */
  async pousserChangements(changementsJson: string): Promise<ReponseChangements> {
    if (!this.present()) return { ok: false, revision: 0, completRequis: false };
    const v = objet(await this.pont.invoquer<string>(COMMANDES_HOTE.pousserChangementsWifi, { changementsJson }));
    return {
      ok: v.ok === true,
      revision: typeof v.revision === 'number' ? v.revision : 0,
      completRequis: v.complet_requis === true,
      ...instanceDe(v),
    };
  }

  /**
   * The waiting changes. With `avecAccuse` the host keeps them (offered again at each pull) until
   * `accuser` names them; without it the pull itself removes them.
   */
  async tirer(avecAccuse = false): Promise<TirageWifi> {
    if (!this.present()) return { mutations: [], sessions: [], revision: 0 };
    const v = objet(await this.pont.invoquer<string>(COMMANDES_HOTE.tirerMutationsWifi, avecAccuse ? { avecAccuse: true } : undefined));
    return {
      mutations: Array.isArray(v.mutations) ? (v.mutations as MutationWifi[]) : [],
      comptes_maj: Array.isArray(v.comptes_maj) ? v.comptes_maj : null,
      invitations_maj: Array.isArray(v.invitations_maj) ? v.invitations_maj : null,
      sessions: Array.isArray(v.sessions) ? (v.sessions as SessionWifi[]) : undefined,
      revision: typeof v.revision === 'number' ? v.revision : undefined,
    };
  }

  /** These operations are stored on this device: the host may forget them. */
  async accuser(opUuids: readonly string[]): Promise<void> {
    if (!this.present() || opUuids.length === 0) return;
    await this.pont.invoquer(COMMANDES_HOTE.accuserMutationsWifi, { opUuids: [...opUuids] });
  }

  async revoquer(token: string): Promise<{ ok: true }> {
    if (this.present()) await this.pont.invoquer(COMMANDES_HOTE.revoquerSessionWifi, { token });
    return { ok: true };
  }

  /** The account can no longer log in and its sessions are refused, without waiting for a push. */
  async desactiverCompte(compteId: string): Promise<void> {
    if (this.present()) await this.pont.invoquer(COMMANDES_HOTE.desactiverCompteWifi, { compteId });
  }
}
