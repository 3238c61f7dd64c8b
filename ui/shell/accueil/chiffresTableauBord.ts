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
  valeurNumerique,
  type CouleurBadge,
  type DefinitionModule,
  type PanneauAlertesSeuil,
  type PanneauFluxMensuel,
  type PanneauStatuts,
  type PanneauTableauBord,
  type ValeursChamps,
} from '../../catalogue';
import { enregistrementsPourIndicateurs } from '../../workspace/enteteListe';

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

export interface AlerteSeuil {
  id: string;
  quantite: number;
  seuil: number;
  enregistrement: ValeursChamps;
}

/** The records a panel counts: outside training mode, then the ones the module's indicators use. */
export function enregistrementsComptes<T extends ValeursChamps>(tous: readonly T[]): readonly T[] {
  return enregistrementsPourIndicateurs(tous.filter((e) => e.est_formation !== true));
}

/** Year and month (1–12) of a valid "JJ/MM/AAAA" value, or null. */
function moisDe(valeur: unknown): { annee: number; mois: number } | null {
  if (typeof valeur !== 'string') return null;
  const controle = controleDate(valeur);
  if (!controle.ok) return null;
  return { annee: Number(controle.iso.slice(0, 4)), mois: Number(controle.iso.slice(5, 7)) };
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
  for (const e of enregistrements) {
    const date = moisDe(e[panneau.champDate]);
    if (!date) {
      sansDate++;
      continue;
    }
    const ecart = rangCourant - (date.annee * 12 + date.mois - 1);
    if (ecart < 0) {
      dateesApres++;
      continue;
    }
    if (ecart >= NOMBRE_MOIS) continue;
    const m = mois[NOMBRE_MOIS - 1 - ecart];
    m.entrees += valeurNumerique(e[panneau.champEntree]);
    m.sorties += valeurNumerique(e[panneau.champSortie]);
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
  for (const e of enregistrements) {
    const statut = texteStatut(e[champ.cle]);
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

/**
 * The records whose quantity is at or below their alert threshold (numeric values: empty counts
 * as 0), the furthest below first, then by id for a stable order.
 */
export function alertesSeuil(panneau: PanneauAlertesSeuil, enregistrements: readonly ValeursChamps[]): AlerteSeuil[] {
  const alertes: AlerteSeuil[] = [];
  for (const e of enregistrements) {
    const quantite = valeurNumerique(e[panneau.champQuantite]);
    const seuil = valeurNumerique(e[panneau.champSeuil]);
    if (quantite <= seuil) alertes.push({ id: String(e.id ?? ''), quantite, seuil, enregistrement: e });
  }
  return alertes.sort((a, b) => a.quantite - a.seuil - (b.quantite - b.seuil) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
}

/** What one panel shows, by kind of panel; `exemples`: only examples were counted (no real record yet). */
export type ChiffresPanneau = { exemples: boolean } & (
  | { genre: 'flux_mensuel'; flux: FluxMensuel }
  | { genre: 'statuts'; repartition: RepartitionStatuts }
  | { genre: 'alertes_seuil'; alertes: AlerteSeuil[] }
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
  const cle =
    JSON.stringify(panneau) + (panneau.genre === 'flux_mensuel' ? `|${maintenant.getFullYear()}-${maintenant.getMonth()}` : '');
  let parCle = memoire.get(tous);
  if (!parCle) memoire.set(tous, (parCle = new Map()));
  const connu = parCle.get(cle);
  if (connu) return connu;
  const comptes = enregistrementsComptes(tous);
  const exemples = comptes.length > 0 && comptes.every((e) => e.est_exemple === true);
  const chiffres: ChiffresPanneau =
    panneau.genre === 'flux_mensuel'
      ? { exemples, genre: 'flux_mensuel', flux: fluxMensuel(panneau, comptes, maintenant) }
      : panneau.genre === 'statuts'
        ? { exemples, genre: 'statuts', repartition: repartitionStatuts(panneau, module, comptes) }
        : { exemples, genre: 'alertes_seuil', alertes: alertesSeuil(panneau, comptes) };
  parCle.set(cle, chiffres);
  return chiffres;
}
