// The main device's side of Wi-Fi sharing: starts and stops the host's server, runs the 2-second
// cycle (pull collaborators' changes, keep them, acknowledge them, store them, push what changed)
// and revokes devices.
import type { InvitationAffichee } from '../access/invitationAffichee';
import type { Structure } from '../commun/identite';
import type { Base } from '../store/base';
import { journaliser } from '../store/journal';
import {
  adressePage,
  HoteWifi,
  PORT_PAR_DEFAUT,
  statutParDefaut,
  type MutationWifi,
  type SessionWifi,
  type StatutServeur,
  type TirageWifi,
} from './hoteWifi';
import { mettreEnFileConflitsCollaborateurs } from './conflitsCollaborateurs';
import { accepterTirage, enregistrerMutationsEnAttente, lireAAppliquer, type ResultatApplication } from './mutationsEnAttente';
import { PousseeDonnees } from './pousseeDonnees';

export const PERIODE_CYCLE_MS = 2000;
/**
 * A record's `modifie_le` is taken just before its write commits: a write dated this much before a
 * push's start may still have missed that push.
 */
export const MARGE_ECRITURE_MS = 1000;

export const MESSAGE_SANS_HOTE =
  "Le serveur Wi-Fi local intégré s'exécute nativement sur l'application Windows (.exe) et Android (.apk). En aperçu navigateur, utilisez les paquets de synchronisation (.json) ou lancez l'application installée.";
export const MESSAGE_ARRET = 'Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.';
export const PREFIXE_ECHEC_BASCULE = 'Impossible de basculer le serveur Wi-Fi local : ';
export const PREFIXE_PARTAGE_EN_ERREUR = 'Partage en erreur : ';

export function messageDemarrage(urlBase: string): string {
  return `Partage Wi-Fi local actif sur ${urlBase}. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.`;
}

/** How a device row is named in the journal and the messages: identifier and device label. */
export function libelleSession(session: SessionWifi): string {
  return `${session.identifiant ?? ''} (${session.device_label ?? ''})`;
}

/** Repeats an action; answers how to stop it. Replaceable in tests. */
export type Planificateur = (action: () => void, periodeMs: number) => () => void;

const PLANIFICATEUR_PAGE: Planificateur = (action, periodeMs) => {
  const minuterie = setInterval(action, periodeMs);
  return () => clearInterval(minuterie);
};

export interface DependancesPartage {
  base: () => Promise<Base>;
  hote?: HoteWifi;
  /** The identity the application runs with (used when none is stored). */
  structureEnUsage?: () => Structure;
  invitationAffichee?: InvitationAffichee;
  planificateur?: Planificateur;
}

/**
 * What a cycle changed in the record store: 'donnees' (collaborators' records: recount, reload the
 * lists) or 'comptes' (accounts replaced by the server's after a first access).
 */
export type ChangementPartage = 'donnees' | 'comptes';

/** Acting user of the journal entries until the shell names the current account. */
const UTILISATEUR_PAR_DEFAUT = 'proprietaire';

/** A pull that brings no change, no account and no invitation list. */
function tirageVide(tirage: TirageWifi): boolean {
  return tirage.mutations.length === 0 && !tirage.comptes_maj && !tirage.invitations_maj;
}

function texteErreur(erreur: unknown): string {
  return erreur instanceof Error ? erreur.message : String(erreur);
}

export class ControleurPartage {
  private statutCourant: StatutServeur = statutParDefaut();
  private readonly abonnes = new Set<(s: StatutServeur) => void>();
  private readonly ecouteurs = new Set<(c: ChangementPartage) => void>();
  private utilisateur = UTILISATEUR_PAR_DEFAUT;
  private readonly hote: HoteWifi;
  private enCours = false;
  private relancer = false;
  private arreterMinuterie: (() => void) | null = null;
  private cycleCourant: Promise<void> = Promise.resolve();
  private erreurCycle: string | null = null;
  private readonly poussee: PousseeDonnees;
  /** The store's waiting list is known empty (false until a cycle has read it). */
  private attenteVide = false;
  /**
   * Time up to which this device's writes were on the server before the changes of the next pull
   * were accepted there: those were accepted after the last pull, which followed the push started
   * at this time. Before any push of this page, what an earlier page wrote is taken as pushed by it.
   */
  private connuDuServeurJusqua = Date.now() - MARGE_ECRITURE_MS;
  /** Start time of the last push the server took; null before the first one. */
  private debutDernierePoussee: number | null = null;

  constructor(private readonly d: DependancesPartage) {
    this.hote = d.hote ?? new HoteWifi();
    this.poussee = new PousseeDonnees(this.hote, { structureEnUsage: d.structureEnUsage });
  }

  /**
   * Stores what can be stored of the waiting changes; the ones that crossed an edit made here go
   * to the owner's conflict dialog (`tous`: every change waiting for a decision, as at start-up).
   */
  private async appliquer(
    base: Base,
    liste: readonly MutationWifi[] | undefined,
    connu: number,
    tous: boolean,
  ): Promise<ResultatApplication> {
    const application = await enregistrerMutationsEnAttente(base, liste, { connuDuServeurJusqua: connu });
    await mettreEnFileConflitsCollaborateurs(base, tous ? application.enConflit : application.conflits);
    return application;
  }

  get statut(): StatutServeur {
    return this.statutCourant;
  }

  /** Why the last cycle could not share the data ("Partage en erreur : …"), or null when it did. */
  get erreurPartage(): string | null {
    return this.erreurCycle === null ? null : PREFIXE_PARTAGE_EN_ERREUR + this.erreurCycle;
  }

  private noterErreurCycle(erreur: string | null): void {
    if (erreur === this.erreurCycle) return;
    this.erreurCycle = erreur;
    for (const abonne of this.abonnes) abonne({ ...this.statutCourant });
  }

  abonner(abonne: (s: StatutServeur) => void): () => void {
    this.abonnes.add(abonne);
    return () => this.abonnes.delete(abonne);
  }

  /** Follows what the cycles store (see `ChangementPartage`). */
  ecouterChangements(ecouteur: (c: ChangementPartage) => void): () => void {
    this.ecouteurs.add(ecouteur);
    return () => this.ecouteurs.delete(ecouteur);
  }

  private signaler(changement: ChangementPartage): void {
    for (const e of this.ecouteurs) e(changement);
  }

  /** The current account's identifier, acting user of the journal entries. */
  definirUtilisateur(identifiant: string | null | undefined): void {
    this.utilisateur = identifiant || UTILISATEUR_PAR_DEFAUT;
  }

  private definirStatut(statut: StatutServeur): void {
    this.statutCourant = statut;
    if (statut.actif && this.hote.present()) this.lancerMinuterie();
    else this.couperMinuterie();
    for (const abonne of this.abonnes) abonne(statut);
  }

  private lancerMinuterie(): void {
    if (this.arreterMinuterie) return;
    const planifier = this.d.planificateur ?? PLANIFICATEUR_PAGE;
    this.arreterMinuterie = planifier(() => void this.cycle(), PERIODE_CYCLE_MS);
  }

  private couperMinuterie(): void {
    this.arreterMinuterie?.();
    this.arreterMinuterie = null;
  }

  /**
   * At start-up of the main device: stores what an earlier run pulled but could not apply, then
   * reads the server's status (the server is never started here).
   */
  async initialiser(): Promise<void> {
    try {
      const { appliquees } = await this.appliquer(await this.d.base(), undefined, this.connuDuServeurJusqua, true);
      if (appliquees > 0) this.signaler('donnees');
    } catch {
      // retried at the next cycle
    }
    this.definirStatut(await this.hote.etat());
  }

  /** Ends the timer (the interface goes away); the server keeps running with its state. */
  fermer(): void {
    this.couperMinuterie();
    this.poussee.fermer();
  }

  /** Base address of join links: the server's while it runs, else this page's, else the last bound one. */
  adresseBase(): string {
    const s = this.statutCourant;
    if (s.actif && s.url_base) return s.url_base;
    const page = adressePage();
    // The desktop window's own origin means nothing to a phone: use where the server listens.
    if (/^https?:/.test(page)) return page;
    return `http://${s.ip}:${s.port}`;
  }

  /** The start/stop button of the sharing card; answers the message to show. */
  async basculer(): Promise<string> {
    if (!this.hote.present()) return MESSAGE_SANS_HOTE;
    try {
      const base = await this.d.base();
      if (this.statutCourant.actif) {
        await this.hote.arreter();
        this.poussee.arreter();
        this.definirStatut(statutParDefaut());
        await journaliser(base, this.utilisateur, 'ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete');
        return MESSAGE_ARRET;
      }
      const debut = Date.now();
      const statut = await this.poussee.demarrer(base, await lireAAppliquer(base), (snapshotJson) =>
        this.hote.demarrer(snapshotJson, PORT_PAR_DEFAUT),
      );
      this.debutDernierePoussee = debut;
      this.definirStatut(statut);
      this.d.invitationAffichee?.relierA(statut.url_base.replace(/\/+$/, ''));
      await journaliser(base, this.utilisateur, 'DEMARRAGE_WIFI_LOCAL', statut.url_base, 'actif');
      return messageDemarrage(statut.url_base);
    } catch (erreur) {
      return PREFIXE_ECHEC_BASCULE + texteErreur(erreur);
    }
  }

  /** "Révoquer cet appareil": the token is refused by the server at once. */
  async revoquerAppareil(session: SessionWifi): Promise<string> {
    const libelle = libelleSession(session);
    try {
      await this.hote.revoquer(session.token);
      await journaliser(await this.d.base(), this.utilisateur, 'REVOCATION_APPAREIL_WIFI', libelle, String(session.token).slice(0, 10));
    } catch (erreur) {
      return `Révocation de l'appareil « ${libelle} » impossible : ${texteErreur(erreur)}`;
    }
    this.definirStatut({ ...this.statutCourant, sessions: this.statutCourant.sessions.filter((s) => s.token !== session.token) });
    return `Appareil « ${libelle} » déconnecté et révoqué immédiatement.`;
  }

  /**
   * An account deactivated or revoked on the team screen: refused by the server at once (its
   * sessions too), then a cycle shares the rest. A failure shows on the sharing card.
   */
  async retirerAcces(compteId: string): Promise<void> {
    if (!this.statutCourant.actif || !this.hote.present()) return;
    try {
      await this.hote.desactiverCompte(compteId);
    } catch (erreur) {
      this.noterErreurCycle(texteErreur(erreur));
    }
    this.demanderCycle();
  }

  /**
   * After a local change collaborators must see (records, identity, accounts, invitations): a
   * cycle now, only while sharing runs. Asked during a cycle, one more follows it.
   */
  demanderCycle(): void {
    if (!this.statutCourant.actif || !this.hote.present()) return;
    if (this.enCours) {
      this.relancer = true;
      return;
    }
    void this.cycle();
  }

  /** Waits for the cycle under way, if any (tests and the benchmark). */
  attendreCycle(): Promise<void> {
    return this.cycleCourant;
  }

  /** One synchronisation cycle; does nothing while another runs. Its errors are silent: the next one retries. */
  cycle(): Promise<void> {
    if (this.enCours) return this.cycleCourant;
    this.enCours = true;
    this.cycleCourant = this.executerCycle().finally(() => {
      this.enCours = false;
      if (this.relancer) {
        this.relancer = false;
        this.demanderCycle();
      }
    });
    return this.cycleCourant;
  }

  private async executerCycle(): Promise<void> {
    let comptesModifies = false;
    let donneesModifiees = false;
    try {
      const base = await this.d.base();
      const connu = this.connuDuServeurJusqua;
      const tirage = await this.hote.tirer(true);
      if (this.debutDernierePoussee !== null) {
        this.connuDuServeurJusqua = Math.max(this.connuDuServeurJusqua, this.debutDernierePoussee - MARGE_ECRITURE_MS);
      }
      let restantes: MutationWifi[] = [];
      // Nothing pulled and nothing left waiting by the last cycle: the store has nothing to take.
      if (!tirageVide(tirage) || !this.attenteVide) {
        const accepte = await accepterTirage(base, tirage, { connuDuServeurJusqua: connu });
        // Only once the pulled changes are in the store's waiting list may the host forget them. A
        // lost acknowledgement only means they are handed over again, and recognised.
        await this.hote.accuser(accepte.aAccuser).catch(() => undefined);
        const application = await this.appliquer(base, accepte.enAttente, connu, false);
        restantes = application.restantes;
        // The server's copy shows the changes it handed over; the ones waiting for the owner's
        // decision must give way there to this device's record, which stays the truth until then.
        const tirees = new Set(accepte.aAccuser);
        await this.poussee.renvoyer(
          base,
          application.enConflit.filter((m) => tirees.has(m.op_uuid)),
        );
        this.attenteVide = restantes.length === 0;
        comptesModifies = accepte.comptesModifies;
        donneesModifiees = application.appliquees > 0;
      }
      this.definirStatut({
        ...this.statutCourant,
        sessions: tirage.sessions ?? this.statutCourant.sessions,
        revision: tirage.revision ?? this.statutCourant.revision,
      });
      // Only what changed since the last push travels; nothing at all when nothing changed (the
      // server then already holds everything).
      const debut = Date.now();
      await this.poussee.pousser(base, restantes);
      this.debutDernierePoussee = debut;
      this.noterErreurCycle(null);
    } catch (erreur) {
      // shown on the sharing card; the next cycle retries, and nothing pulled is lost (it waits in the store)
      this.noterErreurCycle(texteErreur(erreur));
    }
    // Told once the push is done: the recount and the lists' reload then do not slow the push down.
    if (comptesModifies) this.signaler('comptes');
    if (donneesModifiees) this.signaler('donnees');
  }
}
