// Where the monthly bars of the cash book chart go for a given width, in pixels: the chart is drawn
// at its real size (not scaled), so its texts keep their size on a phone and the month labels
// are thinned out rather than squeezed into each other.

import { chiffresEntier, grouperChiffres } from '../../catalogue/nombres';
import type { MoisFlux } from './chiffresTableauBord';

export const ABREVIATIONS_MOIS = ['janv.', 'févr.', 'mars', 'avr.', 'mai', 'juin', 'juil.', 'août', 'sept.', 'oct.', 'nov.', 'déc.'];
export const HAUTEUR_TRACE_PX = 140;
/** Room above the top grid line (for its figure). */
export const MARGE_HAUT_PX = 10;
/** Room under the bars for the month labels. */
export const MARGE_BAS_PX = 22;
/** Estimated width of one character of the 11 px chart texts. */
export const LARGEUR_CARACTERE_PX = 6.6;
const LARGEUR_BARRE_MAX_PX = 16;
const ESPACE_LIBELLES_PX = 6;

export interface Barre {
  x: number;
  y: number;
  largeur: number;
  hauteur: number;
}

export interface CaseMois {
  x: number;
  largeur: number;
  centre: number;
  entree: Barre;
  sortie: Barre;
  /** The month's short name, or null where labels are thinned out. */
  libelle: string | null;
}

export interface GeometrieFlux {
  largeur: number;
  hauteur: number;
  /** Left edge of the plot (the figures of the grid lines stand before it). */
  gauche: number;
  graduations: { y: number; texte: string }[];
  cases: CaseMois[];
}

/** The smallest of 1, 2, 2.5 or 5 times a power of ten that is at least `max` (0 for nothing to show). */
export function echelleRonde(max: number): number {
  if (!(max > 0)) return 0;
  const puissance = 10 ** Math.floor(Math.log10(max));
  for (const f of [1, 2, 2.5, 5]) if (f * puissance >= max) return f * puissance;
  return 10 * puissance;
}

/** Every how many months a label fits: labels are about `largeurLibelle` wide in cells `largeurCase` wide. */
export function pasLibelles(largeurCase: number, largeurLibelle: number): number {
  for (const pas of [1, 2, 3, 4, 6]) if (pas * largeurCase >= largeurLibelle + ESPACE_LIBELLES_PX) return pas;
  return 12;
}

const texteGraduation = (valeur: number) => grouperChiffres(chiffresEntier(Math.round(valeur)), '\u00A0');

export function geometrieFlux(mois: readonly MoisFlux[], largeur: number): GeometrieFlux {
  const max = Math.max(0, ...mois.flatMap((m) => [m.entrees, m.sorties]));
  const echelle = echelleRonde(max);
  const valeurs = echelle === 0 ? [0] : Number.isInteger(echelle / 2) ? [0, echelle / 2, echelle] : [0, echelle];
  const textes = valeurs.map(texteGraduation);
  const gauche = Math.ceil(Math.max(...textes.map((t) => t.length)) * LARGEUR_CARACTERE_PX) + 8;
  const bas = MARGE_HAUT_PX + HAUTEUR_TRACE_PX;
  const yDe = (v: number) => bas - (echelle === 0 ? 0 : (Math.max(0, v) / echelle) * HAUTEUR_TRACE_PX);
  const largeurTrace = Math.max(0, largeur - gauche - 2);
  const largeurCase = largeurTrace / Math.max(1, mois.length);
  const largeurBarre = Math.max(2, Math.min(LARGEUR_BARRE_MAX_PX, largeurCase * 0.34));
  const largeurLibelle = Math.max(...ABREVIATIONS_MOIS.map((a) => a.length)) * LARGEUR_CARACTERE_PX;
  const pas = pasLibelles(largeurCase, largeurLibelle);
  const barre = (x: number, v: number): Barre => {
    const y = yDe(v);
    // A month with money shows at least a sliver, so that it is not read as empty.
    const hauteur = v > 0 ? Math.max(1, bas - y) : 0;
    return { x, y: bas - hauteur, largeur: largeurBarre, hauteur };
  };
  const cases = mois.map((m, i) => {
    const x = gauche + i * largeurCase;
    const centre = x + largeurCase / 2;
    return {
      x,
      largeur: largeurCase,
      centre,
      entree: barre(centre - largeurBarre - 1, m.entrees),
      sortie: barre(centre + 1, m.sorties),
      // Counted from the last (current) month, which always keeps its label.
      libelle: (mois.length - 1 - i) % pas === 0 ? ABREVIATIONS_MOIS[m.mois - 1] : null,
    };
  });
  return {
    largeur,
    hauteur: bas + MARGE_BAS_PX,
    gauche,
    graduations: valeurs.map((v, i) => ({ y: yDe(v), texte: textes[i] })),
    cases,
  };
}
