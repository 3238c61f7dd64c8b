// Alignment and spacing of table cells, per module and per device. The on-screen list,
// the list preview, the print page and the list PDF all resolve cells through here.
import { stockageAppareil, lireObjetJson, ecrireJson, type StockageCleValeur } from '../platform/stockageLocal';
import { estObjet } from '../store';

export type AlignementH = 'left' | 'center' | 'right';
export type AlignementV = 'top' | 'middle' | 'bottom';
export type Densite = 'compact' | 'normal' | 'confort';

export interface FormatCellule {
  h?: AlignementH;
  v?: AlignementV;
  pad?: Densite;
}

export interface FormatResolu {
  h: AlignementH;
  v: AlignementV;
  pad: Densite;
}

export interface PreferencesTableau {
  densiteGlobale: Densite;
  colonnes: Record<string, FormatCellule>;
  cellules: Record<string, FormatCellule>;
}

export type MagasinFormats = Record<string, PreferencesTableau>;

export const CLE_FORMAT_TABLEAU = 'velkor-table-align-v1';
/** Record id of the header row in cell keys. */
export const ID_ENTETE = '__header__';

const ALIGNEMENTS_H: readonly string[] = ['left', 'center', 'right'];
const ALIGNEMENTS_V: readonly string[] = ['top', 'middle', 'bottom'];
const DENSITES: readonly string[] = ['compact', 'normal', 'confort'];

export function estDensite(v: unknown): v is Densite {
  return typeof v === 'string' && DENSITES.includes(v);
}

/** Cell padding in CSS pixels (vertical, horizontal) on screen, in the preview and on the print page. */
export const MARGES_CSS: Readonly<Record<Densite, { vertical: number; horizontal: number }>> = {
  compact: { vertical: 6, horizontal: 9 },
  normal: { vertical: 10, horizontal: 12 },
  confort: { vertical: 14, horizontal: 16 },
};

/** CSS padding of a spacing: "10px 12px". */
export function paddingCss(densite: Densite): string {
  const m = MARGES_CSS[densite];
  return `${m.vertical}px ${m.horizontal}px`;
}

export function cleCellule(idEnregistrement: string, cleChamp: string): string {
  return `${idEnregistrement}::${cleChamp}`;
}

export function preferencesParDefaut(): PreferencesTableau {
  return { densiteGlobale: 'normal', colonnes: {}, cellules: {} };
}

function nettoyerFormat(v: unknown): FormatCellule | undefined {
  if (!estObjet(v)) return undefined;
  const f: FormatCellule = {};
  if (typeof v.h === 'string' && ALIGNEMENTS_H.includes(v.h)) f.h = v.h as AlignementH;
  if (typeof v.v === 'string' && ALIGNEMENTS_V.includes(v.v)) f.v = v.v as AlignementV;
  if (estDensite(v.pad)) f.pad = v.pad;
  return Object.keys(f).length > 0 ? f : undefined;
}

function nettoyerTable(v: unknown): Record<string, FormatCellule> {
  const resultat: Record<string, FormatCellule> = {};
  if (!estObjet(v)) return resultat;
  for (const [cle, format] of Object.entries(v)) {
    const f = nettoyerFormat(format);
    if (f && cle !== '__proto__') resultat[cle] = f;
  }
  return resultat;
}

/** Keeps only allowed values; anything else falls back to "inherit" (or "normal" for the global spacing). */
export function nettoyerPreferences(v: unknown): PreferencesTableau {
  if (!estObjet(v)) return preferencesParDefaut();
  return {
    densiteGlobale: estDensite(v.densiteGlobale) ? v.densiteGlobale : 'normal',
    colonnes: nettoyerTable(v.colonnes),
    cellules: nettoyerTable(v.cellules),
  };
}

export function lireMagasinFormats(stockage: StockageCleValeur | null = stockageAppareil()): MagasinFormats {
  const brut = lireObjetJson(stockage, CLE_FORMAT_TABLEAU);
  const magasin: MagasinFormats = {};
  if (!brut) return magasin;
  for (const [idModule, prefs] of Object.entries(brut)) {
    if (idModule !== '__proto__') magasin[idModule] = nettoyerPreferences(prefs);
  }
  return magasin;
}

export function lirePreferencesTableau(idModule: string, stockage = stockageAppareil()): PreferencesTableau {
  return lireMagasinFormats(stockage)[idModule] ?? preferencesParDefaut();
}

/** Sanitises and stores one module's preferences, keeping the other modules'; returns what was kept. */
export function ecrirePreferencesTableau(idModule: string, prefs: unknown, stockage = stockageAppareil()): PreferencesTableau {
  const propres = nettoyerPreferences(prefs);
  const magasin = lireMagasinFormats(stockage);
  magasin[idModule] = propres;
  ecrireJson(stockage, CLE_FORMAT_TABLEAU, magasin);
  return propres;
}

function fusionner(existant: FormatCellule | undefined, changement: FormatCellule): FormatCellule {
  return { ...(existant ?? {}), ...changement };
}

export function definirFormatColonne(
  idModule: string,
  cleChamp: string,
  changement: FormatCellule,
  stockage = stockageAppareil(),
): PreferencesTableau {
  const prefs = lirePreferencesTableau(idModule, stockage);
  prefs.colonnes[cleChamp] = fusionner(prefs.colonnes[cleChamp], changement);
  return ecrirePreferencesTableau(idModule, prefs, stockage);
}

export function definirFormatCellule(
  idModule: string,
  idEnregistrement: string,
  cleChamp: string,
  changement: FormatCellule,
  stockage = stockageAppareil(),
): PreferencesTableau {
  const prefs = lirePreferencesTableau(idModule, stockage);
  const cle = cleCellule(idEnregistrement, cleChamp);
  prefs.cellules[cle] = fusionner(prefs.cellules[cle], changement);
  return ecrirePreferencesTableau(idModule, prefs, stockage);
}

export function definirDensiteGlobale(idModule: string, densite: Densite, stockage = stockageAppareil()): PreferencesTableau {
  const prefs = lirePreferencesTableau(idModule, stockage);
  prefs.densiteGlobale = densite;
  return ecrirePreferencesTableau(idModule, prefs, stockage);
}

export function reinitialiserPreferencesTableau(idModule: string, stockage = stockageAppareil()): PreferencesTableau {
  return ecrirePreferencesTableau(idModule, preferencesParDefaut(), stockage);
}

/** Number of settings of a module: cell entries, column entries, and one for a non-normal global spacing. */
export function nombreReglages(prefs: PreferencesTableau): number {
  return Object.keys(prefs.cellules).length + Object.keys(prefs.colonnes).length + (prefs.densiteGlobale !== 'normal' ? 1 : 0);
}

/** Label of the list toolbar button: "Alignement" or "Alignement (n)". */
export function libelleBoutonAlignement(prefs: PreferencesTableau): string {
  const n = nombreReglages(prefs);
  return n > 0 ? `Alignement (${n})` : 'Alignement';
}

const MOTS_CALCULE_A_DROITE = [
  'total',
  'reste',
  'valeur',
  'montant',
  'cout',
  'recette',
  'solde',
  'net',
  'brut',
  'prix',
  'part',
  'ecart',
  'arriere',
  'avance',
  'moyenne',
  'note',
  'taux',
  'qte',
  'quantite',
  'nb',
  'nombre',
];
const MOTS_AUTRE_A_DROITE = [
  'montant',
  'prix',
  'total',
  'reste',
  'solde',
  'tarif',
  'cout',
  'recette',
  'salaire',
  'frais',
  'ecolage',
  'acompte',
  'versement',
  'qte',
  'quantite',
  'moyenne',
];
const DEBUTS_CENTRES = ['code', 'ref', 'reference', 'numero', 'num', 'matricule', 'immatriculation', 'prefixe', 'identifiant'];

/** Default horizontal alignment of a column from its field key and type. */
export function alignementParDefaut(cleChamp: string, type: string | undefined): AlignementH {
  const cle = cleChamp.toLowerCase();
  const contient = (mots: readonly string[]) => mots.some((m) => cle.includes(m));
  if (type === 'montant' || type === 'decimal' || type === 'entier') return 'right';
  if (type === 'calcule' ? contient(MOTS_CALCULE_A_DROITE) : contient(MOTS_AUTRE_A_DROITE)) return 'right';
  const debut = cle.trim();
  if (
    type === 'date' ||
    type === 'statut' ||
    DEBUTS_CENTRES.some((d) => debut.startsWith(d)) ||
    /^id\b/.test(debut) ||
    contient(['date', 'statut', 'etat'])
  ) {
    return 'center';
  }
  return 'left';
}

/** Resolved format of one cell (record id, or `__header__` for the heading row). */
export function resoudreFormat(
  prefs: PreferencesTableau,
  idEnregistrement: string,
  cleChamp: string,
  type: string | undefined,
): FormatResolu {
  const cellule = prefs.cellules[cleCellule(idEnregistrement, cleChamp)] ?? {};
  const colonne = prefs.colonnes[cleChamp] ?? {};
  return {
    h: cellule.h ?? colonne.h ?? alignementParDefaut(cleChamp, type),
    v: cellule.v ?? colonne.v ?? 'middle',
    pad: cellule.pad ?? colonne.pad ?? prefs.densiteGlobale ?? 'normal',
  };
}
