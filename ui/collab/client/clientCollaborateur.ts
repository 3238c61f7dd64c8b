// Collaborator mode: the session with the main device, the shared tables read from its snapshot
// (whole at login, then only what changed since the revision held, every few seconds), the changes
// sent to it, and the queue that keeps them while the Wi-Fi is down.
// Screens read the state through `etat` and `abonner`; nothing here draws.

import { MODULES } from '../../catalogue';
import { appliquerStructure, structureParDefaut, type Structure } from '../../commun/identite';
import { lireCle, effacerCle, ecrireCle, ecrireJson, type StockageCleValeur } from '../../platform/stockageLocal';
import { maintenantIso, nouvelUuid } from '../../store/identifiants';
import { libelleEnregistrement } from '../../commun/libelleEnregistrement';
import type { ApiWifi, CompteCollaborateur, InfoMaitre, Operation, ReponseMutation } from './apiWifi';
import type { ChoixConflit, ElementConflit } from '../../sync/conflits';
import { analyserFusion, fusionner } from '../../sync/fusionChamps';
import type { Enregistrement } from '../../store';
import type { FileConflits } from './conflitsWifi';
import { detecterModeCollaborateur, type AdressePage } from './detection';
import type { SessionOuverte } from './connexion';
import { appartientA, FileHorsLigne, tablesAvecFile } from './fileHorsLigne';
import { cleConflit, ConflitsEnSuspens, type ConflitEnSuspens } from './conflitsEnSuspens';
import { CLE_COMPTE_SESSION, DernierSnapshot, type SnapshotGarde } from './dernierSnapshot';
import { copieSuivante, revisionTenue, type SuiteSnapshot } from './ecartsSnapshot';
import type { ValeursChamps } from '../../catalogue';

export const CLE_JETON = 'velkor-wifi-secondary-token';
/** Sessions closed on this device while the main device could not be told: told when it answers again. */
export const CLE_DECONNEXIONS_EN_ATTENTE = 'velkor-wifi-deconnexions-en-attente';
export const INTERVALLE_SYNCHRONISATION_MS = 4000;

export const MESSAGES_CLIENT = {
  sessionInactive: 'Session Wi-Fi non active.',
  revoqueRafraichissement: 'Votre session a été révoquée ou a expiré.',
  revoqueSoumission: 'Session révoquée ou expirée par le Propriétaire.',
  revoqueRejeu: 'Session révoquée ou expirée.',
  horsLigne: 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.',
  conflit: 'Conflit de version détecté (HTTP 409) : choisissez la version à conserver.',
  fusion: "Fiche modifiée entre-temps sur l'appareil maître, sur d'autres champs : vos modifications y sont ajoutées et envoyées.",
  refusee: "Action refusée par l'appareil maître.",
  deconnexion: "Vous avez été déconnecté de l'équipe.",
} as const;

/** A queued change the main device refused: shown to the collaborator until dismissed. */
export interface RefusSignale {
  op_uuid: string;
  module: string;
  libelle: string;
  message: string;
}

export interface EtatCollaborateur {
  /** This interface runs in a collaborator's browser. */
  actif: boolean;
  info: InfoMaitre | null;
  invite: string;
  compte: CompteCollaborateur | null;
  structure: Structure;
  /** Table name → records, the snapshot with this account's queued changes on top. */
  tables: Record<string, ValeursChamps[]>;
  /** Number of this account's changes waiting in the queue. */
  enAttente: number;
  enLigne: boolean;
  /** Message for the join screen (why the session ended). */
  messageRejoindre: string;
  refus: RefusSignale[];
}

/** A change from the workspace. */
export interface Changement {
  type: 'upsert' | 'delete';
  table: string;
  record?: ValeursChamps;
  id?: string;
  base_version?: number;
  /** The record as the form opened it, kept to merge field by field if the main device moved meanwhile. */
  base?: ValeursChamps;
}

export interface ResultatSoumission {
  ok: boolean;
  horsLigne?: boolean;
  conflit?: boolean;
  record?: ValeursChamps;
  message?: string;
}

export interface Minuterie {
  repeter(action: () => void, ms: number): () => void;
}

export interface DependancesClient {
  api: ApiWifi;
  /** Session storage: the token lives as long as the tab. */
  session: StockageCleValeur | null;
  /** Local storage: the queue survives restarts. */
  local: StockageCleValeur | null;
  /** The browser's IndexedDB, where the last snapshot of each account is kept; absent, local storage keeps it as best it can. */
  indexedDB?: IDBFactory | null;
  conflits: FileConflits;
  /** Device name sent with a redeemed code and a login. */
  libelleAppareil: string;
  minuterie?: Minuterie;
  /**
   * Asks the main device again for this page (in the background, the browser's copy revalidated),
   * so that the copy a later offline opening finds is the current one.
   */
  revaliderPage?: () => void;
  /** Milliseconds since the epoch; replaced in tests. */
  maintenant?: () => number;
}

const MINUTERIE_NAVIGATEUR: Minuterie = {
  repeter(action, ms) {
    const id = setInterval(action, ms);
    return () => clearInterval(id);
  },
};

const TABLES_MODULES = MODULES.map((m) => m.table);

function nomModule(table: string): string {
  return MODULES.find((m) => m.table === table)?.nom ?? table;
}

/** Enough of each record to know whether a list must be redrawn. */
function signatureTable(table: readonly ValeursChamps[]): string {
  return table.map((e) => `${String(e.id)}:${String(e.version_enregistrement)}:${String(e.op_uuid)}:${String(e.modifie_le)}`).join('|');
}

export class ClientCollaborateur {
  private etatCourant: EtatCollaborateur = {
    actif: false,
    info: null,
    invite: '',
    compte: null,
    structure: structureParDefaut(),
    tables: {},
    enAttente: 0,
    enLigne: true,
    messageRejoindre: '',
    refus: [],
  };
  private jeton: string | null = null;
  /** The main device's data as last received (before the queue is laid on top), and the revision it is at. */
  private tenue: SnapshotGarde | null = null;
  /** Per table, what its shown list was built from: a list whose sources did not move is not rebuilt. */
  private readonly sourcesListes = new Map<string, { recue: unknown; file: string }>();
  private readonly file: FileHorsLigne;
  private readonly suspens: ConflitsEnSuspens;
  private readonly dernier: DernierSnapshot;
  private readonly ecouteurs = new Set<() => void>();
  private arreterMinuterie: (() => void) | null = null;
  private travail: Promise<void> | null = null;
  private deconnexionsEnCours: Promise<void> | null = null;
  /** The main device asked to wait until then ("Retry-After") before the timer sends again. */
  private pasAvantMs = 0;

  constructor(private readonly deps: DependancesClient) {
    this.file = new FileHorsLigne(deps.local);
    this.suspens = new ConflitsEnSuspens(deps.local);
    this.dernier = new DernierSnapshot(deps.local, deps.indexedDB ?? null);
  }

  get etat(): EtatCollaborateur {
    return this.etatCourant;
  }

  get api(): ApiWifi {
    return this.deps.api;
  }

  get libelleAppareil(): string {
    return this.deps.libelleAppareil;
  }

  get connecte(): boolean {
    return this.jeton !== null && this.etatCourant.compte !== null;
  }

  /** Listens to every change of the state; answers the function that stops listening. */
  abonner(ecouteur: () => void): () => void {
    this.ecouteurs.add(ecouteur);
    return () => this.ecouteurs.delete(ecouteur);
  }

  private changer(partiel: Partial<EtatCollaborateur>): void {
    this.etatCourant = { ...this.etatCourant, ...partiel };
    for (const e of [...this.ecouteurs]) e();
  }

  private maintenant(): number {
    return (this.deps.maintenant ?? Date.now)();
  }

  /** A "not now" answer: the timer waits as long as the main device asked. */
  private noterAttente(reponse: ReponseMutation): void {
    if (reponse.attenteMs !== undefined) this.pasAvantMs = this.maintenant() + reponse.attenteMs;
  }

  private compteId(c: CompteCollaborateur | null = this.etatCourant.compte): string {
    return c ? String(c.id || c.identifiant) : '';
  }

  private fileDuCompte(compte?: CompteCollaborateur | null): Operation[] {
    const id = this.compteId(compte);
    return id ? this.file.duCompte(id) : [];
  }

  // ----- start-up -----

  /** Detection, then resuming a stored session. Answers whether collaborator mode is on. */
  async demarrer(adresse: AdressePage, marqueur: boolean, hotePresent: boolean): Promise<boolean> {
    const detection = await detecterModeCollaborateur({ adresse, marqueur, hotePresent, api: this.deps.api });
    if (!detection.collaborateur) return false;
    this.changer({ actif: true, info: detection.info, invite: detection.invite });
    if (detection.info) this.deps.revaliderPage?.();
    this.deps.conflits.definirResolveur((element, choix) => this.resoudreConflit(element, choix));
    this.deps.conflits.definirReporteur((elements) => this.reporterConflits(elements));
    if (detection.info) void this.envoyerDeconnexionsEnAttente();
    const stocke = lireCle(this.deps.session, CLE_JETON);
    if (stocke) {
      // A reload: the data kept for the session's account is brought up to date, not downloaded again.
      const garde = await this.dernier.lire(lireCle(this.deps.session, CLE_COMPTE_SESSION) ?? '');
      let reponse = await this.deps.api.snapshot(stocke, revisionTenue(garde));
      let suite: SuiteSnapshot | null = reponse.ok ? copieSuivante(garde, reponse, null) : null;
      if (suite?.type === 'incoherente' && revisionTenue(garde)) {
        reponse = await this.deps.api.snapshot(stocke);
        suite = reponse.ok ? copieSuivante(null, reponse, null) : null;
      }
      const reprise = suite?.type === 'inchange' ? garde : suite?.type === 'copie' ? suite.copie : null;
      if (reprise) {
        this.jeton = stocke;
        this.prendreCopie(reprise);
        if (suite?.type === 'copie') this.garderCopie(suite);
        this.montrerConflitsEnSuspens();
        this.demarrerMinuterie();
      } else if (!reponse.ok && !reponse.revoque && garde) {
        // The main device is unreachable (a reload while it is off): the session goes on offline
        // with the last data, and the timer resumes it once the network is back.
        this.jeton = stocke;
        this.prendreCopie(garde, { enLigne: false });
        this.montrerConflitsEnSuspens();
        this.demarrerMinuterie();
      } else {
        effacerCle(this.deps.session, CLE_JETON);
        this.changer({ messageRejoindre: reponse.erreur ?? '' });
      }
    }
    return true;
  }

  /** A successful login: the session is kept and the data read at once. */
  async ouvrirSession(session: SessionOuverte): Promise<void> {
    this.jeton = session.token;
    // A login reads the whole snapshot.
    this.tenue = null;
    ecrireCle(this.deps.session, CLE_JETON, session.token);
    ecrireCle(this.deps.session, CLE_COMPTE_SESSION, String(session.compte.id || session.compte.identifiant));
    this.changer({
      compte: session.compte,
      messageRejoindre: '',
      enLigne: true,
      structure: appliquerStructure(session.structure ?? {}),
    });
    this.montrerConflitsEnSuspens();
    this.demarrerMinuterie();
    await this.rafraichir();
  }

  // ----- the periodic work -----

  demarrerMinuterie(): void {
    if (this.arreterMinuterie) return;
    this.arreterMinuterie = (this.deps.minuterie ?? MINUTERIE_NAVIGATEUR).repeter(() => {
      if (this.connecte && !this.travail && this.maintenant() >= this.pasAvantMs) void this.synchroniser(true);
    }, INTERVALLE_SYNCHRONISATION_MS);
  }

  arreter(): void {
    this.arreterMinuterie?.();
    this.arreterMinuterie = null;
  }

  /**
   * The timer's work and the "Synchroniser" button: replay while changes wait, refresh otherwise.
   * Changes postponed in the conflict dialog alone are not replayed by the timer (the dialog would
   * come back every few seconds), only by the button or with a newer change.
   */
  synchroniser(parMinuterie = false): Promise<void> {
    const file = this.fileDuCompte();
    const rejouer = parMinuterie ? file.some((o) => !o.reporte) : file.length > 0;
    // One run at a time: a press during a run joins it.
    this.travail ??= (rejouer ? this.rejouer() : this.rafraichir()).finally(() => {
      this.travail = null;
    });
    return this.travail;
  }

  /**
   * Asks what changed since the revision held (the whole snapshot when none is held, the main
   * device is an older one, or it says so) and lays it over the held data. "Nothing new" rebuilds
   * and writes nothing.
   */
  async rafraichir(): Promise<void> {
    const jeton = this.jeton;
    if (!jeton) return;
    const tenue = this.tenue;
    let reponse = await this.deps.api.snapshot(jeton, revisionTenue(tenue));
    if (this.jeton !== jeton) return;
    let suite: SuiteSnapshot | null = reponse.ok ? copieSuivante(tenue, reponse, this.etatCourant.compte) : null;
    if (suite?.type === 'incoherente' && revisionTenue(tenue)) {
      // An answer that does not follow the data held: the whole snapshot puts things right.
      reponse = await this.deps.api.snapshot(jeton);
      if (this.jeton !== jeton) return;
      suite = reponse.ok ? copieSuivante(null, reponse, this.etatCourant.compte) : null;
    }
    if (reponse.revoque) {
      this.terminerSession(reponse.erreur || MESSAGES_CLIENT.revoqueRafraichissement);
      return;
    }
    if (!reponse.ok) {
      if (this.etatCourant.enLigne) this.changer({ enLigne: false });
      return;
    }
    const enLigne: Partial<EtatCollaborateur> = this.etatCourant.enLigne ? {} : { enLigne: true };
    if (suite?.type === 'copie' && this.suitLaCopieTenue(tenue, suite)) {
      this.prendreCopie(suite.copie, enLigne);
      this.garderCopie(suite);
    } else if (enLigne.enLigne) {
      this.changer(enLigne);
    }
    void this.envoyerDeconnexionsEnAttente();
  }

  /**
   * Whether an answer may replace the data held now. Two requests can cross (the timer's and the
   * one after a change): an answer built on a copy that another answer replaced meanwhile is left
   * out, unless it is whole and not older; the next request catches up anyway.
   */
  private suitLaCopieTenue(base: SnapshotGarde | null, suite: Extract<SuiteSnapshot, { type: 'copie' }>): boolean {
    const actuelle = this.tenue;
    if (actuelle === base || !actuelle) return true;
    if (!suite.complet) return false;
    return suite.copie.instance !== actuelle.instance || suite.copie.revision >= actuelle.revision;
  }

  /**
   * The data just received, kept for this account for a reload without network: only what the
   * delta brought, or the whole copy. Written in the background; `copieGardee` waits for it.
   */
  private garderCopie(suite: Extract<SuiteSnapshot, { type: 'copie' }>): void {
    if (this.tenue === suite.copie && this.etatCourant.compte) {
      void this.dernier.garder(this.compteId(), suite.copie, suite.complet ? null : (suite.ecarts ?? null));
    }
  }

  /** Resolves once the data received so far is kept on the device (or could not be). */
  copieGardee(): Promise<void> {
    return this.dernier.termine();
  }

  /** Takes `copie` as the data held and shows it: account, identity and lists, each only where it moved. */
  private prendreCopie(copie: SnapshotGarde, partiel: Partial<EtatCollaborateur> = {}): void {
    const avant = this.tenue;
    this.tenue = copie;
    const etat: Partial<EtatCollaborateur> = { ...partiel };
    if (!avant || copie.compte !== avant.compte || !this.etatCourant.compte) etat.compte = copie.compte;
    if (!avant || copie.structure !== avant.structure) etat.structure = appliquerStructure(copie.structure ?? {});
    Object.assign(etat, this.tablesEtFile(copie.compte));
    this.changer(etat);
  }

  /**
   * The lists shown: the held tables with this account's queue on top. A list whose table and
   * queued changes did not move is kept as it is; a rebuilt list that shows the same records keeps
   * the old one's identity, so that screens do not redraw for nothing.
   */
  private tablesEtFile(compte?: CompteCollaborateur | null): Pick<EtatCollaborateur, 'tables' | 'enAttente'> {
    const file = this.fileDuCompte(compte);
    const anciennes = this.etatCourant.tables;
    const recues = this.tenue?.tables;
    const nouvelles: Record<string, ValeursChamps[]> = {};
    let changees = false;
    for (const nom of TABLES_MODULES) {
      const recue = recues?.[nom];
      const operations = file.filter((o) => o.table === nom);
      const texteFile = operations.length === 0 ? '' : JSON.stringify(operations);
      const ancienne = anciennes[nom];
      const source = this.sourcesListes.get(nom);
      if (ancienne && source && source.recue === recue && source.file === texteFile) {
        nouvelles[nom] = ancienne;
        continue;
      }
      const construite = tablesAvecFile({ [nom]: recue }, [nom], operations)[nom];
      this.sourcesListes.set(nom, { recue, file: texteFile });
      if (ancienne && signatureTable(ancienne) === signatureTable(construite)) {
        nouvelles[nom] = ancienne;
      } else {
        nouvelles[nom] = construite;
        changees = true;
      }
    }
    return { tables: changees ? nouvelles : anciennes, enAttente: file.length };
  }

  private reappliquerFile(): void {
    this.changer(this.tablesEtFile());
  }

  // ----- changes -----

  async soumettre(changement: Changement): Promise<ResultatSoumission> {
    const jeton = this.jeton;
    if (!jeton) return { ok: false, message: MESSAGES_CLIENT.sessionInactive };
    const operation: Operation = {
      op_uuid: typeof changement.record?.op_uuid === 'string' && changement.record.op_uuid ? changement.record.op_uuid : nouvelUuid(),
      type: changement.type,
      table: changement.table,
      record: changement.record,
      id: changement.id,
      base_version: changement.base_version,
      cree_le: maintenantIso(),
      compte_id: this.compteId(),
    };
    if (changement.base) operation.base = changement.base;
    const reponse = await this.deps.api.mutate(jeton, operation, false);
    if (reponse.revoque) {
      this.terminerSession(reponse.erreur || MESSAGES_CLIENT.revoqueSoumission);
      return { ok: false, message: reponse.erreur };
    }
    if (reponse.horsLigne || reponse.reessayer) {
      // Not refused, only not taken now: kept and sent again.
      this.noterAttente(reponse);
      if (reponse.horsLigne) this.changer({ enLigne: false });
      this.file.ajouter(operation);
      this.reappliquerFile();
      const message = reponse.horsLigne ? MESSAGES_CLIENT.horsLigne : reponse.erreur || MESSAGES_CLIENT.horsLigne;
      return { ok: true, horsLigne: true, record: changement.record, message };
    }
    if (reponse.conflit && reponse.current && changement.type === 'upsert' && changement.record) {
      const entree = this.enSuspens(changement.table, changement.record, reponse.current, changement.base_version, changement.base);
      const fusion = this.fusionSansQuestion(entree);
      if (fusion) {
        this.file.ajouter(fusion);
        this.reappliquerFile();
        await this.synchroniser();
        return { ok: true, record: fusion.record, message: MESSAGES_CLIENT.fusion };
      }
      this.signalerConflits([entree]);
      return { ok: false, conflit: true, message: MESSAGES_CLIENT.conflit };
    }
    if (reponse.ok) {
      this.changer({ enLigne: true });
      await this.rafraichir();
      return { ok: true, record: reponse.record ?? changement.record };
    }
    return { ok: false, message: reponse.erreur || MESSAGES_CLIENT.refusee };
  }

  /**
   * A change that met a newer version on the main device but whose fields the main device left as
   * they were at the change's base: both edits are kept in one record, sent on the newer version
   * (a further change there meets its own conflict). Nobody is asked, nothing is replaced.
   */
  private fusionSansQuestion(entree: ConflitEnSuspens): Operation | null {
    if (!entree.base) return null;
    const analyse = analyserFusion(entree.table, entree.base, entree.local, entree.distant);
    if (analyse.questions.length > 0) return null;
    const version = Number(entree.distant.version_enregistrement);
    if (!Number.isSafeInteger(version) || version < 0) return null;
    const fusion = fusionner(entree.table, analyse, entree.local as Enregistrement, entree.distant as Enregistrement, {});
    const opUuid = nouvelUuid();
    return {
      op_uuid: opUuid,
      type: 'upsert',
      table: entree.table,
      record: { ...fusion, op_uuid: opUuid, version_enregistrement: version + 1, modifie_le: maintenantIso() } as ValeursChamps,
      base_version: version,
      base: entree.distant,
      cree_le: maintenantIso(),
      compte_id: this.compteId(),
    };
  }

  private enSuspens(
    table: string,
    local: ValeursChamps,
    distant: ValeursChamps,
    base: number | undefined,
    baseEnregistrement?: ValeursChamps,
  ): ConflitEnSuspens {
    const entree: ConflitEnSuspens = {
      compte_id: this.compteId(),
      table,
      id: String(local.id ?? ''),
      local,
      distant,
      cree_le: maintenantIso(),
    };
    if (base !== undefined) entree.base_version = base;
    if (baseEnregistrement) entree.base = baseEnregistrement;
    return entree;
  }

  private elementConflit(entree: ConflitEnSuspens): ElementConflit {
    return {
      id: entree.id,
      table: entree.table,
      local: entree.local as ElementConflit['local'],
      distant: entree.distant as ElementConflit['distant'],
      source: 'wifi',
      ...(entree.base ? { base: entree.base as ElementConflit['base'] } : {}),
    };
  }

  /** Kept in local storage first, then shown: a reload while the dialog is open loses nothing. */
  private signalerConflits(entrees: readonly ConflitEnSuspens[]): void {
    if (entrees.length === 0) return;
    this.suspens.ajouter(entrees);
    this.deps.conflits.ajouter(entrees.map((e) => this.elementConflit(e)));
  }

  /** This account's undecided versions that the dialog does not show yet (after a reload, a new login). */
  private montrerConflitsEnSuspens(): void {
    const compte = this.compteId();
    if (!compte) return;
    const montres = new Set(
      this.deps.conflits
        .lire()
        .filter((e) => e.source === 'wifi')
        .map((e) => cleConflit(e.table, e.id, e.local)),
    );
    const aMontrer = this.suspens.duCompte(compte).filter((e) => !montres.has(cleConflit(e.table, e.id, e.local)));
    if (aMontrer.length > 0) this.deps.conflits.ajouter(aMontrer.map((e) => this.elementConflit(e)));
  }

  /**
   * Sends this account's queued changes in order. A change leaves the queue when the main device
   * accepted it or refused it for good (a 4xx answer in its JSON, other than 408 and 429; refusals
   * are shown); a network failure or a "not now" answer stops the run and keeps that change and the
   * following ones for the next try, not before the wait the main device asked for.
   */
  async rejouer(): Promise<void> {
    const jeton = this.jeton;
    if (!jeton) return;
    const envoyees = new Set<string>();
    const conflits: ConflitEnSuspens[] = [];
    const fusions: Operation[] = [];
    const refus: RefusSignale[] = [];
    let horsLigne = false;
    for (const operation of this.fileDuCompte()) {
      const reponse = await this.deps.api.mutate(jeton, operation, false);
      if (reponse.revoque) {
        // What was settled before stays settled; the rest waits for the next session of this account,
        // undecided versions included (kept before their changes leave the queue).
        this.suspens.ajouter(conflits);
        this.file.retirer(envoyees);
        this.terminerSession(reponse.erreur || MESSAGES_CLIENT.revoqueRejeu);
        return;
      }
      if (!this.issueDefinitive(reponse)) {
        this.noterAttente(reponse);
        horsLigne = reponse.horsLigne === true;
        break;
      }
      envoyees.add(operation.op_uuid);
      if (reponse.conflit && reponse.current && operation.record) {
        const entree = this.enSuspens(operation.table, operation.record, reponse.current, operation.base_version, operation.base);
        const fusion = this.fusionSansQuestion(entree);
        if (fusion) fusions.push(fusion);
        else conflits.push(entree);
      } else if (!reponse.ok) {
        refus.push(this.refusDe(operation, reponse));
      }
    }
    // An undecided version is kept before its change leaves the queue: at no moment is it nowhere.
    this.suspens.ajouter(conflits);
    this.file.retirer(envoyees);
    // Merged changes go back to the end of the queue: the next run sends them on the newer version.
    for (const fusion of fusions) this.file.ajouter(fusion);
    if (horsLigne) this.changer({ enLigne: false });
    else if (envoyees.size > 0) this.changer({ enLigne: true });
    if (refus.length > 0) this.changer({ refus: [...this.etatCourant.refus, ...refus] });
    if (conflits.length > 0) this.deps.conflits.ajouter(conflits.map((e) => this.elementConflit(e)));
    if (this.fileDuCompte().length === 0) await this.rafraichir();
    else this.reappliquerFile();
  }

  /** Accepted (2xx with the main device's JSON) or refused for good (4xx): the change is settled. */
  private issueDefinitive(reponse: ReponseMutation): boolean {
    if (reponse.horsLigne || reponse.reessayer) return false;
    if (reponse.statut >= 400 && reponse.statut < 500) return true;
    return reponse.ok;
  }

  private refusDe(operation: Operation, reponse: ReponseMutation): RefusSignale {
    const record = operation.record ??
      this.etatCourant.tables[operation.table]?.find((e) => e.id === operation.id) ?? { id: operation.id ?? '' };
    return {
      op_uuid: operation.op_uuid,
      module: nomModule(operation.table),
      libelle: (operation.type === 'delete' ? 'suppression de ' : '') + libelleEnregistrement(record),
      message: reponse.erreur || MESSAGES_CLIENT.refusee,
    };
  }

  oublierRefus(opUuid: string): void {
    this.changer({ refus: this.etatCourant.refus.filter((r) => r.op_uuid !== opUuid) });
  }

  /**
   * The conflict dialog's choice on a "wifi" item: keep the local version (sent forced, based on
   * the distant version) or take the distant one (the pending local change is dropped).
   */
  async resoudreConflit(element: ElementConflit, choix: ChoixConflit): Promise<void> {
    const jeton = this.jeton;
    if (!jeton) throw new Error(MESSAGES_CLIENT.sessionInactive);
    let aReporter: Operation | null = null;
    if (choix === 'local') {
      const operation = this.versionLocale(element, element.distant.version_enregistrement);
      const reponse = await this.deps.api.mutate(jeton, operation, true);
      if (reponse.revoque) {
        this.terminerSession(reponse.erreur || MESSAGES_CLIENT.revoqueSoumission);
        throw new Error(reponse.erreur || MESSAGES_CLIENT.revoqueSoumission);
      }
      if (!this.issueDefinitive(reponse)) {
        // No answer, or "not now": the choice waits in the queue like any change made offline.
        aReporter = operation;
        this.noterAttente(reponse);
        if (reponse.horsLigne) this.changer({ enLigne: false });
      } else if (!reponse.ok) {
        throw new Error(reponse.erreur || MESSAGES_CLIENT.refusee);
      }
    }
    const compte = this.compteId();
    const restantes = this.file.lire().filter((o) => !(appartientA(o, compte) && o.table === element.table && o.record?.id === element.id));
    this.file.ecrire(aReporter ? [...restantes, aReporter] : restantes);
    // Decided: the choice is with the main device or waits in the queue.
    this.suspens.retirer(compte, new Set([cleConflit(element.table, element.id, element.local)]));
    this.reappliquerFile();
    if (!aReporter) await this.rafraichir();
  }

  /**
   * "Reporter" in the conflict dialog: each local version goes back to this account's pending
   * changes with the version it was made on, so that sending it again meets the same conflict and
   * brings the dialog back; it is never accepted over the main device's newer version.
   */
  reporterConflits(elements: readonly ElementConflit[]): void {
    const compte = this.compteId();
    if (!compte) return;
    const cles = new Set<string>();
    const reportees = elements.map((element) => {
      const cle = cleConflit(element.table, element.id, element.local);
      cles.add(cle);
      return { ...this.versionLocale(element, this.versionDeDepart(compte, cle, element)), reporte: true };
    });
    this.file.ecrire([...this.file.lire(), ...reportees]);
    this.suspens.retirer(compte, cles);
    this.reappliquerFile();
  }

  /**
   * The version a postponed change was made on: the one kept with it; failing that, the one below
   * its own (the workspace numbers each change one above the version it edited).
   */
  private versionDeDepart(compte: string, cle: string, element: ElementConflit): number | undefined {
    const gardee = this.suspens.trouver(compte, cle);
    if (gardee) return gardee.base_version;
    const propre = Number(element.local.version_enregistrement);
    return Number.isSafeInteger(propre) && propre >= 1 ? propre - 1 : undefined;
  }

  /** A conflict item's local version as a change of this account, based on version `base`. */
  private versionLocale(element: ElementConflit, base: unknown): Operation {
    const version = Number(base);
    return {
      op_uuid: nouvelUuid(),
      type: 'upsert',
      table: element.table,
      record: element.local,
      base_version: Number.isSafeInteger(version) && version >= 0 ? version : undefined,
      cree_le: maintenantIso(),
      compte_id: this.compteId(),
      ...(element.base ? { base: element.base as ValeursChamps } : {}),
    };
  }

  // ----- ending the session -----

  /** The session ends on this device (revocation, expiry): the queue stays for the next login. */
  terminerSession(message: string): void {
    // Undecided versions leave the dialog with the session; they stay kept for this account's next one.
    for (const element of this.deps.conflits.lire()) if (element.source === 'wifi') this.deps.conflits.retirer(element);
    effacerCle(this.deps.session, CLE_JETON);
    effacerCle(this.deps.session, CLE_COMPTE_SESSION);
    // A revoked or departed account's data does not stay on the device.
    void this.dernier.oublier(this.compteId());
    this.jeton = null;
    this.tenue = null;
    this.changer({ compte: null, tables: {}, enAttente: 0, refus: [], enLigne: true, messageRejoindre: message });
  }

  /**
   * "Déconnexion" and the inactivity timer: the session ends here at once, and the main device is
   * told; when it cannot be reached the logout is kept and told when it answers again, so that the
   * device does not stay listed as connected.
   */
  async deconnecter(message: string = MESSAGES_CLIENT.deconnexion): Promise<void> {
    const jeton = this.jeton;
    effacerCle(this.deps.session, CLE_JETON);
    this.terminerSession(message);
    if (!jeton) return;
    this.ecrireDeconnexions([...this.lireDeconnexions().filter((j) => j !== jeton), jeton]);
    await this.envoyerDeconnexionsEnAttente();
  }

  private lireDeconnexions(): string[] {
    try {
      const valeur: unknown = JSON.parse(lireCle(this.deps.local, CLE_DECONNEXIONS_EN_ATTENTE) ?? '[]');
      return Array.isArray(valeur) ? valeur.filter((j): j is string => typeof j === 'string' && j !== '') : [];
    } catch {
      return [];
    }
  }

  private ecrireDeconnexions(jetons: readonly string[]): void {
    if (jetons.length === 0) effacerCle(this.deps.local, CLE_DECONNEXIONS_EN_ATTENTE);
    else ecrireJson(this.deps.local, CLE_DECONNEXIONS_EN_ATTENTE, jetons);
  }

  /** Tells the main device of each kept logout; one it has not taken yet (no answer) stays kept. */
  envoyerDeconnexionsEnAttente(): Promise<void> {
    // Asked after every poll: with none kept, nothing is read again nor written.
    if (!this.deconnexionsEnCours && this.lireDeconnexions().length === 0) return Promise.resolve();
    this.deconnexionsEnCours ??= (async () => {
      const envoyes = this.lireDeconnexions();
      const restants: string[] = [];
      for (const jeton of envoyes) {
        await this.deps.api.logout(jeton);
        // The logout's own answer is not read: the session refused afterwards proves it was taken.
        if (!(await this.deps.api.snapshot(jeton)).revoque) restants.push(jeton);
      }
      // Logouts kept meanwhile wait for the next run.
      const ajoutes = this.lireDeconnexions().filter((j) => !envoyes.includes(j));
      this.ecrireDeconnexions([...restants, ...ajoutes]);
    })().finally(() => {
      this.deconnexionsEnCours = null;
    });
    return this.deconnexionsEnCours;
  }
}
