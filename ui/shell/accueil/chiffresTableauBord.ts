// The figures of the home screen's activity panels, computed from a module's records as the
// catalogue declares them (PANNEAUX_TABLEAU_BORD). Pure functions: no DOM, no store.
//
// Which records count: those outside training mode, and among them the same ones as the module's
// own indicator cards (the real records once there is one, the examples until then), so that a
// total on the home screen reads the same as in the module.

import {
  champStatut,
  controleDate,
  couleurBadgeStatut,
  evaluerIndicateur,
  joursDuMois,
  valeurNumerique,
  type CouleurBadge,
  type DefinitionModule,
  type PanneauAlertesSeuil,
  type PanneauFluxMensuel,
  type PanneauStatuts,
  type PanneauTableauBord,
  type ValeursChamps,
} from '../../catalogue';
import { selectionPourIndicateurs, type SelectionIndicateurs } from '../../workspace/enteteListe';
import { instant, mesurerDepuis } from './reperesTableauBord';

/** Number of months the cash book panel shows, the current one last. */
export const NOMBRE_MOIS = 12;

export interface MoisFlux {
  annee: number;
  /** 1 to 12. */
  mois: number;
  entrees: number;
  sorties: number;
}

export interface FluxMensuel {
  /** The last NOMBRE_MOIS months, oldest first; the last one is the current month. */
  mois: MoisFlux[];
  /** Records dated after the current month (entered ahead): shown in no bar. */
  dateesApres: number;
  /** Records whose date is empty or not a calendar date: shown in no bar. */
  sansDate: number;
}

export interface LigneStatut {
  /** The status text; empty for records without a status. */
  statut: string;
  nombre: number;
  couleur: CouleurBadge;
}

export interface RepartitionStatuts {
  /** The status options in catalogue order (zeros included), then any other value met, by name. */
  lignes: LigneStatut[];
  /** Number of records counted. */
  total: number;
  /** Value of the declared amount indicator over the same records. */
  montant: number;
  libelleMontant: string;
}

/** Alerts kept for the panel, the furthest below their threshold; the others are only counted. */
export const ALERTES_RETENUES = 5;

export interface AlerteSeuil {
  id: string;
  quantite: number;
  seuil: number;
  enregistrement: ValeursChamps;
}

const enFormation = (e: ValeursChamps) => e.est_formation === true;

/**
 * The records a panel counts: outside training mode, then the ones the module's indicators use (the
 * real records once there is one, the examples until then).
 */
export function selectionComptee<T extends ValeursChamps>(tous: readonly T[]): SelectionIndicateurs<T> {
  return selectionPourIndicateurs(tous, enFormation);
}

const BARRE_OBLIQUE = 47;
const ZERO = 48;

function chiffres(texte: string, debut: number, fin: number): number {
  let n = 0;
  for (let i = debut; i < fin; i++) {
    const c = texte.charCodeAt(i) - ZERO;
    if (c < 0 || c > 9) return -1;
    n = n * 10 + c;
  }
  return n;
}

/**
 * The month of a valid "JJ/MM/AAAA" value as year × 12 + month − 1, or −1. The usual exact spelling
 * is read character by character (this runs over every cash record at every change); anything else
 * goes through the full date check.
 */
function rangMois(valeur: unknown): number {
  if (typeof valeur !== 'string') return -1;
  if (valeur.length !== 10 || valeur.charCodeAt(2) !== BARRE_OBLIQUE || valeur.charCodeAt(5) !== BARRE_OBLIQUE) {
    const controle = controleDate(valeur);
    return controle.ok ? Number(controle.iso.slice(0, 4)) * 12 + Number(controle.iso.slice(5, 7)) - 1 : -1;
  }
  const jour = chiffres(valeur, 0, 2);
  const mois = chiffres(valeur, 3, 5);
  const annee = chiffres(valeur, 6, 10);
  if (jour < 1 || mois < 1 || mois > 12 || annee < 1900 || annee > 2100 || jour > joursDuMois(mois, annee)) return -1;
  return annee * 12 + mois - 1;
}

/** Money in and out per month over the NOMBRE_MOIS months ending with the month of `maintenant` (local clock). */
export function fluxMensuel(panneau: PanneauFluxMensuel, enregistrements: readonly ValeursChamps[], maintenant: Date): FluxMensuel {
  const anneeCourante = maintenant.getFullYear();
  const moisCourant = maintenant.getMonth() + 1;
  const rangCourant = anneeCourante * 12 + (moisCourant - 1);
  const mois: MoisFlux[] = [];
  for (let k = NOMBRE_MOIS - 1; k >= 0; k--) {
    const rang = rangCourant - k;
    mois.push({ annee: Math.floor(rang / 12), mois: (rang % 12) + 1, entrees: 0, sorties: 0 });
  }
  let dateesApres = 0;
  let sansDate = 0;
  const { champDate, champEntree, champSortie } = panneau;
  for (let k = 0; k < enregistrements.length; k++) {
    const e = enregistrements[k];
    const rang = rangMois(e[champDate]);
    if (rang < 0) {
      sansDate++;
      continue;
    }
    const ecart = rangCourant - rang;
    if (ecart < 0) {
      dateesApres++;
      continue;
    }
    if (ecart >= NOMBRE_MOIS) continue;
    const m = mois[NOMBRE_MOIS - 1 - ecart];
    m.entrees += valeurNumerique(e[champEntree]);
    m.sorties += valeurNumerique(e[champSortie]);
  }
  return { mois, dateesApres, sansDate };
}

function texteStatut(valeur: unknown): string {
  return valeur === null || valeur === undefined ? '' : String(valeur);
}

/** The records counted per status, and the declared amount indicator over them. */
export function repartitionStatuts(
  panneau: PanneauStatuts,
  module: DefinitionModule,
  enregistrements: readonly ValeursChamps[],
): RepartitionStatuts {
  const champ = champStatut(module);
  const nombres = new Map<string, number>();
  for (const option of champ.options ?? []) nombres.set(option, 0);
  const options = nombres.size;
  const autres = new Set<string>();
  const cle = champ.cle;
  for (let k = 0; k < enregistrements.length; k++) {
    const statut = texteStatut(enregistrements[k][cle]);
    const n = nombres.get(statut);
    if (n === undefined) autres.add(statut);
    nombres.set(statut, (n ?? 0) + 1);
  }
  const ordre = [...nombres.keys()].slice(0, options).concat([...autres].sort((a, b) => a.localeCompare(b, 'fr')));
  const indicateur = module.indicateurs.find((i) => i.libelle === panneau.indicateurTotal);
  return {
    lignes: ordre.map((statut) => ({ statut, nombre: nombres.get(statut) ?? 0, couleur: couleurBadgeStatut(statut) })),
    total: enregistrements.length,
    montant: indicateur ? evaluerIndicateur(indicateur, enregistrements) : 0,
    libelleMontant: panneau.indicateurTotal,
  };
}

export interface AlertesSeuil {
  /** Number of records at or below their threshold. */
  nombre: number;
  /** The first `limite` of them, the furthest below first, then by id for a stable order. */
  premieres: AlerteSeuil[];
}

/** Whether an alert of these values comes before `b` in the short list. */
function avant(quantite: number, seuil: number, id: string, b: AlerteSeuil): boolean {
  const ecart = quantite - seuil - (b.quantite - b.seuil);
  return ecart < 0 || (ecart === 0 && id < b.id);
}

/** The records whose quantity is at or below their alert threshold (numeric values: empty counts as 0). */
export function alertesSeuil(
  panneau: PanneauAlertesSeuil,
  enregistrements: readonly ValeursChamps[],
  limite = ALERTES_RETENUES,
): AlertesSeuil {
  const premieres: AlerteSeuil[] = [];
  let nombre = 0;
  const { champQuantite, champSeuil } = panneau;
  for (let k = 0; k < enregistrements.length; k++) {
    const e = enregistrements[k];
    const quantite = valeurNumerique(e[champQuantite]);
    const seuil = valeurNumerique(e[champSeuil]);
    if (quantite > seuil) continue;
    nombre++;
    // A short list kept in order while walking: no sort of every alert, and no object made for
    // an alert that does not enter it.
    const id = String(e.id ?? '');
    if (premieres.length === limite && !avant(quantite, seuil, id, premieres[limite - 1])) continue;
    let i = premieres.length;
    while (i > 0 && avant(quantite, seuil, id, premieres[i - 1])) i--;
    premieres.splice(i, 0, { id, quantite, seuil, enregistrement: e });
    if (premieres.length > limite) premieres.pop();
  }
  return { nombre, premieres };
}

/** What one panel shows, by kind of panel; `exemples`: only examples were counted (no real record yet). */
export type ChiffresPanneau = { exemples: boolean } & (
  | { genre: 'flux_mensuel'; flux: FluxMensuel }
  | { genre: 'statuts'; repartition: RepartitionStatuts }
  | { genre: 'alertes_seuil'; alertes: AlertesSeuil }
);

// Kept with the record list they were computed from: a list is replaced, never changed, when one of
// its records changes, so a write to one module recomputes that module's panel only.
const memoire = new WeakMap<readonly object[], Map<string, ChiffresPanneau>>();

/** The figures of `panneau` over every record of its module (`tous`, training records included). */
export function chiffresPanneau(
  panneau: PanneauTableauBord,
  module: DefinitionModule,
  tous: readonly ValeursChamps[],
  maintenant: Date,
): ChiffresPanneau {
  const cle = JSON.stringify(panneau) + (panneau.genre === 'flux_mensuel' ? `|${maintenant.getFullYear()}-${maintenant.getMonth()}` : '');
  let parCle = memoire.get(tous);
  if (!parCle) memoire.set(tous, (parCle = new Map()));
  const connu = parCle.get(cle);
  if (connu) return connu;
  const debut = instant();
  const { comptes, exemples } = selectionComptee(tous);
  const chiffres: ChiffresPanneau =
    panneau.genre === 'flux_mensuel'
      ? { exemples, genre: 'flux_mensuel', flux: fluxMensuel(panneau, comptes, maintenant) }
      : panneau.genre === 'statuts'
        ? { exemples, genre: 'statuts', repartition: repartitionStatuts(panneau, module, comptes) }
        : { exemples, genre: 'alertes_seuil', alertes: alertesSeuil(panneau, comptes) };
  parCle.set(cle, chiffres);
  mesurerDepuis(`calcul-${panneau.module}`, debut);
  return chiffres;
}
