// The host's sharing commands as the service answers them, for the controller's tests: records
// what the controller sent and keeps the server's copy of the data (what phones would see).
// `ancienne` is a host from before pushes of changes (no `instance`, the command unknown);
// `ecarts` follows the contract of `pousser_changements_wifi`.
import type { Enregistrement } from '../../store/enregistrements';
import type { ChangementsWifi } from '../changementsWifi';
import type { MutationWifi, PontHote, SessionWifi } from '../hoteWifi';
import type { SnapshotWifi } from '../snapshot';

export const URL_BASE = 'http://192.168.1.20:47821';

export type VersionHote = 'ancienne' | 'ecarts';

let instances = 0;
function nouvelleInstance(): string {
  instances += 1;
  return `5eed${instances.toString(16).padStart(12, '0')}`;
}

export class HoteFactice implements PontHote {
  present_ = true;
  actif = false;
  mutations: MutationWifi[] = [];
  comptes_maj: unknown[] | null = null;
  invitations_maj: unknown[] | null = null;
  sessions: SessionWifi[] = [];
  revision = 1;
  /** Full snapshots taken (start and `maj_snapshot_wifi`). */
  pousses: SnapshotWifi[] = [];
  /** Pushes of changes received, applied or not. */
  changements: ChangementsWifi[] = [];
  appels: string[] = [];
  accuses: string[] = [];
  echecDemarrage: string | null = null;
  /** The next pushes of changes fail with this error (nothing applied). */
  echecChangements: string | null = null;
  /** Runs while a push of changes is in flight, before it is applied and answered. */
  pendantChangements: (() => Promise<void>) | null = null;
  instance = nouvelleInstance();
  /** The server's copy: the last full snapshot with every change laid over it. */
  copie: SnapshotWifi | null = null;

  constructor(readonly version: VersionHote = 'ancienne') {}

  present() {
    return this.present_;
  }

  /** The host process restarted with the server running: a new state, no data pushed yet. */
  redemarrer(): void {
    this.instance = nouvelleInstance();
    this.copie = null;
  }

  private avecInstance(reponse: Record<string, unknown>): string {
    return JSON.stringify(this.version === 'ecarts' ? { ...reponse, instance: this.instance } : reponse);
  }

  private statut() {
    return this.avecInstance({
      actif: this.actif,
      ip: '192.168.1.20',
      port: 47821,
      url_base: this.actif ? URL_BASE : '',
      sessions: this.sessions,
      revision: this.revision,
    });
  }

  private prendreComplet(snapshotJson: string): void {
    const snapshot = JSON.parse(snapshotJson) as SnapshotWifi;
    this.pousses.push(snapshot);
    this.copie = structuredClone(snapshot);
  }

  private appliquerChangements(c: ChangementsWifi, copie: SnapshotWifi): boolean {
    let change = false;
    for (const [table, records] of Object.entries(c.tables)) {
      const liste = (copie.tables[table] ??= []);
      for (const r of records) {
        const i = liste.findIndex((e) => e.id === r.id);
        if (i >= 0) liste[i] = r as Enregistrement;
        else liste.push(r as Enregistrement);
        change = true;
      }
    }
    for (const { table, id } of c.suppressions) {
      copie.tables[table] = (copie.tables[table] ?? []).filter((e) => e.id !== id);
      change = true;
    }
    for (const partie of ['comptes', 'invitations', 'structure', 'tombstones'] as const) {
      if (c[partie] === undefined) continue;
      (copie as unknown as Record<string, unknown>)[partie] = c[partie];
      change = true;
    }
    return change;
  }

  async invoquer<T>(commande: string, args: Record<string, unknown> = {}): Promise<T> {
    this.appels.push(commande);
    await Promise.resolve();
    switch (commande) {
      case 'demarrer_serveur_wifi':
        if (this.echecDemarrage) throw new Error(this.echecDemarrage);
        this.prendreComplet(args.snapshotJson as string);
        this.actif = true;
        return this.statut() as T;
      case 'arreter_serveur_wifi':
        this.actif = false;
        return null as T;
      case 'etat_serveur_wifi':
        return this.statut() as T;
      case 'maj_snapshot_wifi':
        this.prendreComplet(args.snapshotJson as string);
        return this.avecInstance({ ok: true, revision: ++this.revision }) as T;
      case 'pousser_changements_wifi': {
        if (this.version === 'ancienne') throw new Error('Commande hôte inconnue : pousser_changements_wifi');
        const c = JSON.parse(args.changementsJson as string) as ChangementsWifi;
        this.changements.push(c);
        if (this.pendantChangements) await this.pendantChangements();
        if (this.echecChangements) throw new Error(this.echecChangements);
        if (c.instance !== this.instance || !this.copie) {
          return JSON.stringify({ ok: false, complet_requis: true, instance: this.instance }) as T;
        }
        if (this.appliquerChangements(c, this.copie)) this.revision++;
        return JSON.stringify({ ok: true, revision: this.revision, instance: this.instance }) as T;
      }
      case 'tirer_mutations_wifi': {
        const tire = {
          mutations: this.mutations,
          comptes_maj: this.comptes_maj,
          invitations_maj: this.invitations_maj,
          sessions: this.sessions,
          revision: this.revision,
        };
        // Callers that acknowledge get the changes again until they do; the others take them away.
        if (args.avecAccuse !== true) this.mutations = [];
        this.comptes_maj = null;
        this.invitations_maj = null;
        return JSON.stringify(tire) as T;
      }
      case 'accuser_mutations_wifi': {
        const stockees = new Set(args.opUuids as string[]);
        this.accuses.push(...stockees);
        this.mutations = this.mutations.filter((m) => !stockees.has(m.op_uuid));
        return JSON.stringify({ ok: true, restantes: this.mutations.length }) as T;
      }
      case 'revoquer_session_wifi':
        this.sessions = this.sessions.filter((s) => s.token !== args.token);
        return null as T;
      default:
        throw new Error('Commande hôte inconnue : ' + commande);
    }
  }
}
