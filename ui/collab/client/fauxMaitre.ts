// For tests: a main device in memory behind the collaborator's API, with a switch for the network
// and a hook to answer one call differently (a proxy's error page, a refusal).
// It answers snapshot requests as the real one does: the whole snapshot, "nothing new", or what
// changed since the revision the phone names. Tests change `tables`, `structure`, `tombstones` and
// the accounts directly, as the owner's pushes would: each request first notes what differs from
// what it noted last (one revision for all of it, each record stamped with it, by JSON equality).
import type { ApiWifi, ObjetJson, Operation, ReponseMutation, ReponseSnapshot, RevisionTenue } from './apiWifi';
import type { ValeursChamps } from '../../catalogue';

type Compte = { id: string; identifiant: string; nom_complet: string; role: string };

/** The kind of answer a snapshot request got, as the tests read them. */
export type GenreReponseSnapshot = 'complet' | 'inchange' | 'delta' | 'refus' | 'reseau';

const SEPARATEUR = '\u0000';
const cle = (table: string, id: string) => table + SEPARATEUR + id;

export class FauxMaitre implements ApiWifi {
  reseau = true;
  tables: Record<string, ValeursChamps[]> = {};
  structure: ObjetJson = { nomOrganisme: 'Atelier' };
  tombstones: ObjetJson[] = [];
  comptes = new Map<string, Compte>();
  sessions = new Map<string, { compteId: string; revoquee: boolean }>();
  appliquees = new Set<string>();
  /** Every mutate request received, in order. */
  recus: Array<{ operation: Omit<Operation, 'compte_id' | 'reporte'>; force: boolean; jeton: string }> = [];
  /** Answers the next mutate calls instead of the normal handling (undefined: normal). */
  reponsesForcees: Array<ReponseMutation | 'reseau' | undefined> = [];
  /** Every snapshot request received: what it named and what it got. */
  demandes: Array<{ tenue?: RevisionTenue; genre: GenreReponseSnapshot }> = [];
  revision = 1;
  /** This server run; a restart draws another. */
  instance = 'a3f19c0e7b5d2468';
  /** An older main device: answers the whole snapshot, without `instance`, whatever it is asked. */
  ancien = false;

  /** Per record ("table\0id"), the revision of its last change and its JSON then. */
  private readonly enregistrementsNotes = new Map<string, { revision: number; json: string }>();
  /** Per removed record, the revision of its removal. */
  private readonly suppressionsNotees = new Map<string, number>();
  private readonly comptesNotes = new Map<string, { revision: number; json: string }>();
  private structureNotee = { revision: 0, json: '' };
  private tombstonesNotees = { revision: 0, json: '' };
  private notee = false;
  /** The lowest revision from which a delta is still complete. */
  plusAncienneRevisionEcarts = 1;

  ouvrirSession(compte: { id: string; identifiant: string; nom_complet?: string; role: string }): string {
    this.comptes.set(compte.id, { nom_complet: '', ...compte });
    const jeton = `jeton-${compte.id}-${this.sessions.size}`;
    this.sessions.set(jeton, { compteId: compte.id, revoquee: false });
    return jeton;
  }

  /** The host restarted: another server run, nothing kept of what changed before. */
  redemarrer(instance: string): void {
    this.instance = instance;
    this.notee = false;
  }

  /** The removals and changes before `revision` are no longer known (too many kept): older revisions get the whole snapshot. */
  oublierEcartsAvant(revision: number): void {
    this.noter();
    this.plusAncienneRevisionEcarts = Math.max(this.plusAncienneRevisionEcarts, revision);
  }

  /** The owner's push at this moment (requests do it too, before answering). */
  pousser(): void {
    this.noter();
  }

  /** The snapshot as an old page gets it (no revision named), without recording a request. */
  complet(compteId: string): ReponseSnapshot {
    this.noter();
    return this.reponseComplete(compteId);
  }

  /**
   * Notes what changed since the last note: everything that differs is stamped with one new
   * revision. The first note (and the first after a restart) stamps all at the current revision.
   */
  private noter(): void {
    const premiere = !this.notee;
    if (premiere) {
      this.enregistrementsNotes.clear();
      this.suppressionsNotees.clear();
      this.comptesNotes.clear();
      this.plusAncienneRevisionEcarts = this.revision;
    }
    const nouvelle = premiere ? this.revision : this.revision + 1;
    let change = premiere;
    const presents = new Set<string>();
    for (const [table, enregistrements] of Object.entries(this.tables)) {
      for (const e of enregistrements) {
        if (e.est_formation === true) continue;
        const k = cle(table, String(e.id));
        presents.add(k);
        const json = JSON.stringify(e);
        if (this.enregistrementsNotes.get(k)?.json === json) continue;
        this.enregistrementsNotes.set(k, { revision: nouvelle, json });
        this.suppressionsNotees.delete(k);
        change = true;
      }
    }
    for (const k of [...this.enregistrementsNotes.keys()]) {
      if (presents.has(k)) continue;
      this.enregistrementsNotes.delete(k);
      this.suppressionsNotees.set(k, nouvelle);
      change = true;
    }
    for (const [id, compte] of this.comptes) {
      const json = JSON.stringify(compte);
      if (this.comptesNotes.get(id)?.json === json) continue;
      this.comptesNotes.set(id, { revision: nouvelle, json });
      change = true;
    }
    const structure = JSON.stringify(this.structure);
    if (structure !== this.structureNotee.json) {
      this.structureNotee = { revision: nouvelle, json: structure };
      change = true;
    }
    const tombstones = JSON.stringify(this.tombstones);
    if (tombstones !== this.tombstonesNotees.json) {
      this.tombstonesNotees = { revision: nouvelle, json: tombstones };
      change = true;
    }
    this.notee = true;
    if (change) this.revision = nouvelle;
  }

  async info() {
    if (this.reseau) this.noter();
    return this.reseau
      ? ({ type: 'json', corps: { mode_principal: true, structure_nom: 'Atelier', revision: this.revision } } as const)
      : ({ type: 'reseau' } as const);
  }
  async rejoindre(): Promise<ObjetJson> {
    throw new Error('non utilisé');
  }
  async sel(): Promise<ObjetJson> {
    throw new Error('non utilisé');
  }
  async login(): Promise<ObjetJson> {
    throw new Error('non utilisé');
  }

  private session(jeton: string) {
    const s = this.sessions.get(jeton);
    return s && !s.revoquee ? s : null;
  }

  private reponseComplete(compteId: string): ReponseSnapshot {
    const tables: Record<string, ValeursChamps[]> = {};
    for (const [nom, enregistrements] of Object.entries(this.tables))
      tables[nom] = structuredClone(enregistrements.filter((e) => e.est_formation !== true));
    const reponse: ReponseSnapshot = {
      ok: true,
      compte: structuredClone(this.comptes.get(compteId)!),
      structure: structuredClone(this.structure),
      tables,
      tombstones: structuredClone(this.tombstones),
      revision: this.revision,
    };
    if (!this.ancien) reponse.instance = this.instance;
    return reponse;
  }

  /** Only what changed after `depuis`. */
  private reponseEcarts(compteId: string, depuis: number): ReponseSnapshot {
    const tables: Record<string, ValeursChamps[]> = {};
    for (const [nom, enregistrements] of Object.entries(this.tables)) {
      const changes = enregistrements.filter(
        (e) => e.est_formation !== true && (this.enregistrementsNotes.get(cle(nom, String(e.id)))?.revision ?? 0) > depuis,
      );
      if (changes.length > 0) tables[nom] = structuredClone(changes);
    }
    const suppressions = [...this.suppressionsNotees]
      .filter(([, revision]) => revision > depuis)
      .map(([k]) => ({ table: k.split(SEPARATEUR)[0], id: k.split(SEPARATEUR)[1] }));
    const reponse: ReponseSnapshot = {
      ok: true,
      delta: true,
      depuis,
      revision: this.revision,
      instance: this.instance,
      tables,
      suppressions,
    };
    if ((this.comptesNotes.get(compteId)?.revision ?? 0) > depuis) reponse.compte = structuredClone(this.comptes.get(compteId)!);
    if (this.structureNotee.revision > depuis) reponse.structure = structuredClone(this.structure);
    if (this.tombstonesNotees.revision > depuis) reponse.tombstones = structuredClone(this.tombstones);
    return reponse;
  }

  async snapshot(jeton: string, tenue?: RevisionTenue): Promise<ReponseSnapshot> {
    if (!this.reseau) {
      this.demandes.push({ tenue, genre: 'reseau' });
      return { ok: false, erreur: 'Réseau Wi-Fi temporairement inaccessible.' };
    }
    const s = this.session(jeton);
    if (!s) {
      this.demandes.push({ tenue, genre: 'refus' });
      return { ok: false, revoque: true, erreur: 'Session révoquée par le Propriétaire.' };
    }
    this.noter();
    const depuis = tenue?.revision;
    const suivie = !this.ancien && tenue?.instance === this.instance && Number.isSafeInteger(depuis);
    if (suivie && depuis === this.revision) {
      this.demandes.push({ tenue, genre: 'inchange' });
      return { ok: true, inchange: true, revision: this.revision };
    }
    if (suivie && depuis! >= this.plusAncienneRevisionEcarts && depuis! < this.revision) {
      this.demandes.push({ tenue, genre: 'delta' });
      return this.reponseEcarts(s.compteId, depuis!);
    }
    this.demandes.push({ tenue, genre: 'complet' });
    return this.reponseComplete(s.compteId);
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
    // What the owner changed before this request has its own revision.
    this.noter();
    const table = (this.tables[operation.table] ??= []);
    if (operation.type === 'delete') {
      this.tables[operation.table] = table.filter((e) => e.id !== operation.id);
    } else {
      const record = structuredClone(operation.record!);
      const i = table.findIndex((e) => e.id === record.id);
      const stockee = i >= 0 ? Number(table[i].version_enregistrement) || 1 : 0;
      if (i >= 0 && operation.base_version !== undefined && !force && operation.base_version < stockee) {
        return {
          statut: 409,
          ok: false,
          conflit: true,
          current: structuredClone(table[i]),
          erreur: 'Conflit de version : cette fiche a été modifiée ailleurs.',
        };
      }
      record.version_enregistrement = i >= 0 ? Math.max(stockee, operation.base_version ?? 0) + 1 : 1;
      record.op_uuid = operation.op_uuid;
      if (i >= 0) table[i] = record;
      else table.push(record);
    }
    this.appliquees.add(operation.op_uuid);
    this.noter();
    return {
      statut: 200,
      ok: true,
      record: operation.type === 'upsert' ? structuredClone(table.find((e) => e.id === operation.record!.id)) : undefined,
      revision: this.revision,
    };
  }

  async logout(jeton: string): Promise<void> {
    if (!this.reseau) return;
    const s = this.sessions.get(jeton);
    if (s) s.revoquee = true;
  }
}
