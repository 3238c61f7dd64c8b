// For tests: a main device in memory behind the collaborator's API, with a switch for the network
// and a hook to answer one call differently (a proxy's error page, a refusal).
import type { ApiWifi, Objet, Operation, ReponseMutation, ReponseSnapshot } from './apiWifi';
import type { LigneListe } from '../../workspace/rechercheListe';

export class FauxMaitre implements ApiWifi {
  reseau = true;
  tables: Record<string, LigneListe[]> = {};
  comptes = new Map<string, { id: string; identifiant: string; nom_complet: string; role: string }>();
  sessions = new Map<string, { compteId: string; revoquee: boolean }>();
  appliquees = new Set<string>();
  /** Every mutate request received, in order. */
  recus: Array<{ operation: Omit<Operation, 'compte_id' | 'reporte'>; force: boolean; jeton: string }> = [];
  /** Answers the next mutate calls instead of the normal handling (undefined: normal). */
  reponsesForcees: Array<ReponseMutation | 'reseau' | undefined> = [];
  revision = 1;

  ouvrirSession(compte: { id: string; identifiant: string; nom_complet?: string; role: string }): string {
    this.comptes.set(compte.id, { nom_complet: '', ...compte });
    const jeton = `jeton-${compte.id}-${this.sessions.size}`;
    this.sessions.set(jeton, { compteId: compte.id, revoquee: false });
    return jeton;
  }

  async info() {
    return this.reseau ? ({ type: 'json', corps: { mode_principal: true, structure_nom: 'Atelier', revision: this.revision } } as const) : ({ type: 'reseau' } as const);
  }
  async rejoindre(): Promise<Objet> {
    throw new Error('non utilisé');
  }
  async sel(): Promise<Objet> {
    throw new Error('non utilisé');
  }
  async login(): Promise<Objet> {
    throw new Error('non utilisé');
  }

  private session(jeton: string) {
    const s = this.sessions.get(jeton);
    return s && !s.revoquee ? s : null;
  }

  async snapshot(jeton: string): Promise<ReponseSnapshot> {
    if (!this.reseau) return { ok: false, erreur: 'Réseau Wi-Fi temporairement inaccessible.' };
    const s = this.session(jeton);
    if (!s) return { ok: false, revoque: true, erreur: 'Session révoquée par le Propriétaire.' };
    return { ok: true, compte: this.comptes.get(s.compteId)!, structure: { nomOrganisme: 'Atelier' }, tables: structuredClone(this.tables), revision: this.revision };
  }

  async mutate(jeton: string, operation: Operation, force: boolean): Promise<ReponseMutation> {
    const { compte_id: _c, reporte: _r, ...envoi } = operation;
    const forcee = this.reponsesForcees.shift();
    if (forcee === 'reseau' || (forcee === undefined && !this.reseau)) {
      return { statut: 0, ok: false, horsLigne: true, erreur: 'Hors ligne : opération mise en attente de synchronisation.' };
    }
    this.recus.push({ operation: structuredClone(envoi), force, jeton });
    if (forcee) return forcee;
    const s = this.session(jeton);
    if (!s) return { statut: 401, ok: false, revoque: true, erreur: 'Session révoquée par le Propriétaire.' };
    const role = this.comptes.get(s.compteId)!.role;
    if (role === 'lecteur') return { statut: 403, ok: false, erreur: 'Rôle Lecteur : accès strictement en lecture seule.' };
    if (this.appliquees.has(operation.op_uuid)) return { statut: 200, ok: true, idempotent: true };
    const table = (this.tables[operation.table] ??= []);
    if (operation.type === 'delete') {
      this.tables[operation.table] = table.filter((e) => e.id !== operation.id);
    } else {
      const record = structuredClone(operation.record!);
      const i = table.findIndex((e) => e.id === record.id);
      const stockee = i >= 0 ? Number(table[i].version_enregistrement) || 1 : 0;
      if (i >= 0 && operation.base_version !== undefined && !force && operation.base_version < stockee) {
        return { statut: 409, ok: false, conflit: true, current: structuredClone(table[i]), erreur: 'Conflit de version : cette fiche a été modifiée ailleurs.' };
      }
      record.version_enregistrement = i >= 0 ? Math.max(stockee, operation.base_version ?? 0) + 1 : 1;
      record.op_uuid = operation.op_uuid;
      if (i >= 0) table[i] = record;
      else table.push(record);
    }
    this.appliquees.add(operation.op_uuid);
    this.revision += 1;
    return { statut: 200, ok: true, record: operation.type === 'upsert' ? structuredClone(table.find((e) => e.id === operation.record!.id)) : undefined, revision: this.revision };
  }

  async logout(jeton: string): Promise<void> {
    if (!this.reseau) return;
    const s = this.sessions.get(jeton);
    if (s) s.revoquee = true;
  }
}
