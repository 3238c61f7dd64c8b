// Keeps the sharing server's copy of the data equal to the record store: the full snapshot when
// sharing starts (and whenever the server's copy cannot be trusted), then only what changed. A
// cycle in which nothing changed reads no module table and pushes nothing.
//
// The full snapshot is taken again when: the server names no state of its own or does not know the
// push of changes (an older host: every cycle then pushes everything, as such a host expects), the
// server answers `complet_requis` or names another state (it restarted), a write could not be
// followed record by record, or the store's handle changed.
import type { Structure } from '../commun/identite';
import { ecouterEcritures } from '../store/avisEcritures';
import type { Base } from '../store/base';
import { lireEnregistrement } from '../store/enregistrements';
import { assemblerChangements } from './changementsWifi';
import { EmpreintesAnnexes, type TextesAnnexes } from './empreintesAnnexes';
import { COMMANDES_HOTE } from '../platform/commandesHote';
import { estCommandeInconnue, type HoteWifi, type MutationWifi } from './hoteWifi';
import { assemblerAnnexes, assemblerSnapshot, lireAnnexes, lireDonneesSnapshot, type AnnexesWifi } from './snapshot';
import { SuiviEcritures, type Ecarts } from './suiviEcritures';

export const MESSAGE_INSTANTANE_REFUSE = "Le serveur Wi-Fi local n'a pas pris les données partagées.";
export const MESSAGE_CHANGEMENTS_REFUSES = "Le serveur Wi-Fi local n'a pas pris les derniers changements.";

/** What a cycle pushed: nothing, only the changes, or the full snapshot. */
export type ResultatPoussee = 'aucune' | 'changements' | 'complete';

export interface OptionsPoussee {
  /** The identity the application runs with (used when none is stored). */
  structureEnUsage?: () => Structure;
}

function textesDe(annexes: AnnexesWifi): TextesAnnexes {
  return {
    structure: JSON.stringify(annexes.structure),
    comptes: JSON.stringify(annexes.comptes),
    invitations: JSON.stringify(annexes.invitations),
    tombstones: JSON.stringify(annexes.tombstones),
  };
}

export class PousseeDonnees {
  private readonly suivi = new SuiviEcritures();
  private readonly empreintes = new EmpreintesAnnexes();
  private baseSuivie: Base | null = null;
  private desabonner: (() => void) | null = null;
  /** Writes are gathered only from the reading of a full snapshot on. */
  private ecoute = false;
  /** The server state that took the last full snapshot; null: the next push is full. */
  private instance: string | null = null;
  /** The server refused the push of changes as unknown: full snapshots until sharing starts again. */
  private hoteSansChangements = false;

  constructor(
    private readonly hote: HoteWifi,
    private readonly options: OptionsPoussee = {},
  ) {}

  private suivre(base: Base): void {
    if (this.baseSuivie === base) return;
    this.desabonner?.();
    this.baseSuivie = base;
    // What another handle heard is not known: the next push is full.
    this.instance = null;
    this.ecoute = false;
    this.desabonner = ecouterEcritures(base, (changements) => {
      if (this.ecoute) this.suivi.recevoir(changements);
    });
  }

  /**
   * The full snapshot as a JSON text. Writes committed before its reading starts are in it; the
   * ones heard from there on travel with the next push.
   */
  private async lireComplet(base: Base, enAttente: readonly MutationWifi[]): Promise<{ json: string; textes: TextesAnnexes }> {
    this.suivre(base);
    this.instance = null;
    this.empreintes.oublier();
    this.suivi.vider();
    this.ecoute = true;
    const snapshot = assemblerSnapshot(await lireDonneesSnapshot(base, this.options), enAttente);
    return { json: JSON.stringify(snapshot), textes: textesDe(snapshot) };
  }

  private retenirComplet(instance: string | undefined, textes: TextesAnnexes): void {
    this.empreintes.retenir(textes);
    this.instance = instance !== undefined && !this.hoteSansChangements ? instance : null;
  }

  /** Start of sharing: the full snapshot goes to `demarrer`, whose answer names the server's state. */
  async demarrer<R extends { instance?: string }>(
    base: Base,
    enAttente: readonly MutationWifi[],
    demarrer: (snapshotJson: string) => Promise<R>,
  ): Promise<R> {
    this.hoteSansChangements = false;
    try {
      const { json, textes } = await this.lireComplet(base, enAttente);
      const reponse = await demarrer(json);
      this.retenirComplet(reponse.instance, textes);
      return reponse;
    } catch (erreur) {
      // Not sharing: nothing to gather.
      this.arreter();
      throw erreur;
    }
  }

  /**
   * The records these changes name travel again at the next push, as stored here now (gone:
   * removed): the server's copy shows changes this device did not take, and must show its record.
   */
  async renvoyer(base: Base, mutations: readonly MutationWifi[]): Promise<void> {
    if (!this.ecoute || mutations.length === 0) return;
    const ecarts: Ecarts = new Map();
    for (const m of mutations) {
      const id = String(m.type === 'upsert' ? m.record?.id : m.id);
      const stocke = await lireEnregistrement(base, m.table, id);
      let parId = ecarts.get(m.table);
      if (!parId) ecarts.set(m.table, (parId = new Map()));
      parId.set(id, stocke && stocke.est_formation !== true ? stocke : null);
    }
    this.suivi.rendre(ecarts);
  }

  /** Sharing stopped: nothing is gathered until it starts again with a full snapshot. */
  arreter(): void {
    this.ecoute = false;
    this.instance = null;
    this.hoteSansChangements = false;
    this.suivi.vider();
    this.empreintes.oublier();
  }

  /** The interface goes away: no more listening to the store. */
  fermer(): void {
    this.arreter();
    this.desabonner?.();
    this.desabonner = null;
    this.baseSuivie = null;
  }

  private async pousserComplet(base: Base, enAttente: readonly MutationWifi[]): Promise<'complete'> {
    const { json, textes } = await this.lireComplet(base, enAttente);
    const reponse = await this.hote.pousser(json);
    if (!reponse.ok) throw new Error(MESSAGE_INSTANTANE_REFUSE);
    this.retenirComplet(reponse.instance, textes);
    return 'complete';
  }

  /**
   * The push of one cycle; `enAttente` are the pulled changes not stored yet (the server keeps
   * seeing them). Rejects when the server refused: what was not taken travels at the next cycle.
   */
  async pousser(base: Base, enAttente: readonly MutationWifi[]): Promise<ResultatPoussee> {
    this.suivre(base);
    if (this.instance === null || this.suivi.relectureRequise) return this.pousserComplet(base, enAttente);
    const annexes = this.empreintes.comparer(assemblerAnnexes(await lireAnnexes(base, this.options)));
    if (this.suivi.relectureRequise || this.instance === null) return this.pousserComplet(base, enAttente);
    if (this.suivi.vide && Object.keys(annexes.parties).length === 0) return 'aucune';

    const ecarts = this.suivi.prendre();
    const json = JSON.stringify(assemblerChangements(this.instance, ecarts, annexes.parties, enAttente));
    let reponse;
    try {
      reponse = await this.hote.pousserChangements(json);
    } catch (erreur) {
      this.suivi.rendre(ecarts);
      if (!estCommandeInconnue(erreur, COMMANDES_HOTE.pousserChangementsWifi)) throw erreur;
      this.hoteSansChangements = true;
      return this.pousserComplet(base, enAttente);
    }
    // The server holds another state, or none: nothing was applied, it takes everything.
    if (reponse.completRequis) return this.pousserComplet(base, enAttente);
    if (!reponse.ok) {
      this.suivi.rendre(ecarts);
      throw new Error(MESSAGE_CHANGEMENTS_REFUSES);
    }
    this.empreintes.retenir(annexes.textes);
    if (reponse.instance !== undefined && reponse.instance !== this.instance) this.instance = null;
    return 'changements';
  }
}
