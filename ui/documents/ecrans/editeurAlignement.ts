// The alignment editor above a module's list: which cell or column is targeted, what the bar
// reads and marks, and how a choice lands in the module's table format preferences.
import type { DefinitionModule } from '../../catalogue';
import {
  definirDensiteGlobale,
  definirFormatCellule,
  definirFormatColonne,
  ID_ENTETE,
  reinitialiserPreferencesTableau,
  resoudreFormat,
  type FormatCellule,
  type FormatResolu,
  type PreferencesTableau,
} from '../index';
import type { StockageCleValeur } from '../../platform/stockageLocal';

export type Portee = 'cellule' | 'colonne';

export interface CibleAlignement {
  /** Record id, or `__header__` for the heading row. */
  id: string;
  cle: string;
}

export interface EtatEditeur {
  ouvert: boolean;
  cible: CibleAlignement | null;
  portee: Portee;
}

export const EDITEUR_FERME: EtatEditeur = { ouvert: false, cible: null, portee: 'cellule' };

export const TEXTE_SANS_CIBLE = 'Cliquez sur une cellule du tableau';

/**
 * "Alignement": toggles editing; opening it with no target (or one the list no longer shows)
 * aims at the first listed cell.
 */
export function basculerEditeur(
  e: EtatEditeur,
  cibleActuelle: CibleAlignement | null,
  premierId: string | undefined,
  premiereCle: string | undefined,
): EtatEditeur {
  if (e.ouvert) return { ...e, ouvert: false };
  if (cibleActuelle) return { ...e, ouvert: true, cible: cibleActuelle };
  if (premierId === undefined || premiereCle === undefined) return { ...e, ouvert: true, cible: null };
  return { ouvert: true, cible: { id: premierId, cle: premiereCle }, portee: 'cellule' };
}

/** A click in editing mode, or a double click anywhere: the header targets its column, a body cell itself. */
export function cibler(e: EtatEditeur, cible: CibleAlignement): EtatEditeur {
  return { ...e, ouvert: true, cible, portee: cible.id === ID_ENTETE ? 'colonne' : 'cellule' };
}

export function choisirPortee(e: EtatEditeur, portee: Portee): EtatEditeur {
  return { ...e, portee };
}

/** The target, kept only while its record is still listed. */
export function cibleValide(e: EtatEditeur, idsAffiches: readonly string[], colonnes: readonly string[]): CibleAlignement | null {
  const c = e.cible;
  if (!c || !colonnes.includes(c.cle)) return null;
  return c.id === ID_ENTETE || idsAffiches.includes(c.id) ? c : null;
}

/** What the bar says it is editing. */
export function libelleCible(module: DefinitionModule, cible: CibleAlignement | null, idsAffiches: readonly string[]): string {
  if (!cible) return TEXTE_SANS_CIBLE;
  const libelle = module.champs.find((c) => c.cle === cible.cle)?.libelle ?? cible.cle;
  if (cible.id === ID_ENTETE) return `En-tête · ${libelle}`;
  return `Ligne ${idsAffiches.indexOf(cible.id) + 1} · ${libelle}`;
}

/** The buttons marked active: the target's resolved format, else left, middle and the global spacing. */
export function marquesActives(module: DefinitionModule, prefs: PreferencesTableau, cible: CibleAlignement | null): FormatResolu {
  if (!cible) return { h: 'left', v: 'middle', pad: prefs.densiteGlobale };
  const type = module.champs.find((c) => c.cle === cible.cle)?.type;
  return resoudreFormat(prefs, cible.id, cible.cle, type);
}

/**
 * Applies one choice and writes the module's preferences at once. Horizontal and vertical
 * choices need a target; a spacing without a target sets the global spacing.
 */
export function appliquerChoix(
  idModule: string,
  prefs: PreferencesTableau,
  cible: CibleAlignement | null,
  portee: Portee,
  changement: FormatCellule,
  stockage?: StockageCleValeur | null,
): PreferencesTableau {
  if (!cible) {
    if (changement.pad && changement.h === undefined && changement.v === undefined) {
      return definirDensiteGlobale(idModule, changement.pad, stockage);
    }
    return prefs;
  }
  return portee === 'colonne'
    ? definirFormatColonne(idModule, cible.cle, changement, stockage)
    : definirFormatCellule(idModule, cible.id, cible.cle, changement, stockage);
}

export function reinitialiser(idModule: string, stockage?: StockageCleValeur | null): PreferencesTableau {
  return reinitialiserPreferencesTableau(idModule, stockage);
}
