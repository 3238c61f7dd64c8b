// The list of one opening of a module's workspace: its records, search text, status filter, sort and
// selection, and what the list shows from them. It lives outside the components so that only those
// that draw a part of it listen to it (`useListeModule`): a keystroke in the search then redraws the
// search field, the list and its counters, not the whole workspace.

import { CLE_STATUT, type DefinitionModule } from '../catalogue';
import { enregistrementsPourIndicateurs } from './enteteListe';
import { listeTriee, pourIndicateursListeEntiere } from './listeDerivee';
import { etatListeMemorise, memoriserEtatListe } from './memoireEtatListe';
import { calculMemorise, derniereListe } from './memoireListes';
import { FILTRE_TOUS, filtrageSuivant, normaliserRecherche, preparerRecherche, type Filtrage } from './rechercheListe';
import { basculerSelection, basculerToutSelectionner, retirerDeSelection, type Selection } from './selection';
import { triApresClic, type SensTri } from './triListe';
import type { ValeursChamps } from '../catalogue';

export interface TriListe {
  colonne: string;
  sens: SensTri;
}

export class ListeModule {
  enregistrements: ValeursChamps[];
  /** A read of the records is under way. */
  chargement = true;
  recherche: string;
  filtreStatut: string;
  tri: TriListe;
  selection: Selection = new Set();
  /** Raised at every change: what draws the whole list redraws when it moves. */
  revision = 0;
  /** Scroll position of the list when another view opened, restored when the list comes back. */
  defilement: number;

  private readonly cleStatut: string | null;
  private readonly ecoutes = new Set<() => void>();
  private filtrage: (Filtrage<ValeursChamps> & { recherche: string }) | null = null;
  private indicateurs: {
    enregistrements: ValeursChamps[];
    ensemble: string;
    affiches: readonly ValeursChamps[];
    lignes: readonly ValeursChamps[];
  } | null = null;

  constructor(
    private readonly module: DefinitionModule,
    formation: boolean,
  ) {
    const initial = etatListeMemorise(module.id, module.triDefaut);
    this.enregistrements = derniereListe(module.table, formation) ?? [];
    this.recherche = initial.recherche;
    this.filtreStatut = initial.filtreStatut;
    this.tri = { colonne: initial.colonneTri, sens: initial.sensTri };
    this.defilement = initial.defilement;
    this.cleStatut = module.champs.some((c) => c.cle === CLE_STATUT && c.type === 'statut') ? CLE_STATUT : null;
    this.memoriser();
  }

  /** Calls `ecoute` after every change; returns what stops it. */
  ecouter(ecoute: () => void): () => void {
    this.ecoutes.add(ecoute);
    return () => this.ecoutes.delete(ecoute);
  }

  /**
   * Builds while the page is idle the search texts of the sorted list a keystroke filters, again
   * for each new sort or read of the records; returns what stops it.
   */
  preparerRecherche(): () => void {
    let preparee: readonly ValeursChamps[] | null = null;
    let annuler = () => {};
    const suivre = () => {
      const triee = this.tries();
      if (triee === preparee) return;
      annuler();
      preparee = triee;
      annuler = preparerRecherche(triee);
    };
    suivre();
    const arreter = this.ecouter(suivre);
    return () => {
      arreter();
      annuler();
    };
  }

  // ----- what the list shows -----

  /** Sorting all records once and filtering the sorted list gives the same order as filtering first
   *  (the filter keeps order), and a keystroke in the search field then costs no sort. */
  tries(): ValeursChamps[] {
    return listeTriee(this.module, this.enregistrements, this.tri);
  }

  /** The records the search and the filter keep, in the list's order. */
  affiches(): readonly ValeursChamps[] {
    const tries = this.tries();
    const f = this.filtrage;
    if (f && f.source === tries && f.recherche === this.recherche && f.filtreStatut === this.filtreStatut) return f.resultat;
    this.filtrage = { ...filtrageSuivant(f, tries, this.recherche, this.filtreStatut, this.cleStatut), recherche: this.recherche };
    return this.filtrage.resultat;
  }

  /** The rows the indicators count. They depend on which records are shown, not on their order: a
   *  sort keeps them. Those of the whole list are kept with the list, for the next opening. */
  pourIndicateurs(): readonly ValeursChamps[] {
    const affiches = this.affiches();
    const ensemble = `${normaliserRecherche(this.recherche)}\u0000${this.filtreStatut}`;
    const i = this.indicateurs;
    if (i && i.enregistrements === this.enregistrements && (i.ensemble === ensemble || i.affiches === affiches)) return i.lignes;
    const lignes =
      affiches === this.tries() ? pourIndicateursListeEntiere(this.enregistrements, affiches) : enregistrementsPourIndicateurs(affiches);
    this.indicateurs = { enregistrements: this.enregistrements, ensemble, affiches, lignes };
    return lignes;
  }

  idsAffiches(): readonly string[] {
    const affiches = this.affiches();
    return calculMemorise(affiches, 'ids', () => affiches.map((e) => String(e.id ?? '')));
  }

  /** The record of that id in the list read last, or null. */
  enregistrement(id: string): ValeursChamps | null {
    return this.enregistrements.find((e) => String(e.id) === id) ?? null;
  }

  // ----- changes -----

  definirEnregistrements(enregistrements: ValeursChamps[]): void {
    if (enregistrements === this.enregistrements) return;
    this.enregistrements = enregistrements;
    this.changer();
  }

  definirChargement(chargement: boolean): void {
    if (chargement === this.chargement) return;
    this.chargement = chargement;
    this.changer();
  }

  chercher(recherche: string): void {
    this.recherche = recherche;
    this.changer(true);
  }

  filtrer(statut: string): void {
    this.filtreStatut = statut;
    this.changer(true);
  }

  effacerFiltres(): void {
    this.recherche = '';
    this.filtreStatut = FILTRE_TOUS;
    this.changer(true);
  }

  trier(colonne: string): void {
    this.tri = triApresClic(this.tri, colonne);
    this.changer(true);
  }

  basculer(id: string): void {
    this.selection = basculerSelection(this.selection, id);
    this.changer();
  }

  basculerTout(): void {
    this.selection = basculerToutSelectionner(this.selection, this.affiches());
    this.changer();
  }

  retirerDeSelection(ids: readonly string[]): void {
    this.selection = retirerDeSelection(this.selection, ids);
    this.changer();
  }

  /** Keeps the page's scroll position with the module's remembered list state. */
  memoriserDefilement(): void {
    this.defilement = window.scrollY;
    this.memoriser();
  }

  private memoriser(): void {
    memoriserEtatListe(this.module.id, {
      recherche: this.recherche,
      filtreStatut: this.filtreStatut,
      colonneTri: this.tri.colonne,
      sensTri: this.tri.sens,
      defilement: this.defilement,
    });
  }

  private changer(memoriser = false): void {
    if (memoriser) this.memoriser();
    this.revision++;
    for (const ecoute of [...this.ecoutes]) ecoute();
  }
}
