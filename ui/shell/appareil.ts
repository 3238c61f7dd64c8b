// What kind of screen the interface runs on: phone-sized flag, layout width class,
// on-screen keyboard, and the fitting of the header title on phones.

export type Disposition = 'telephone' | 'tablette' | 'bureau';

export const LARGEUR_MAX_TELEPHONE = 639;
export const LARGEUR_MIN_BUREAU = 1024;
/** A phone held sideways: coarse pointer, low and not too wide viewport. */
export const HAUTEUR_MAX_PAYSAGE = 500;
export const LARGEUR_MAX_PAYSAGE = 920;
/** The keyboard is taken as open when the visual viewport shrinks below this share of the window. */
export const RAPPORT_CLAVIER_FENETRE = 0.78;
/** Delay before re-checking once a control lost the focus (the next one may not have it yet). */
export const DELAI_PERTE_FOCUS_CLAVIER_MS = 40;

export interface ZoneVisible {
  largeur: number;
  hauteur: number;
  pointeurGrossier: boolean;
}

export function estTailleTelephone(v: ZoneVisible): boolean {
  return v.largeur <= LARGEUR_MAX_TELEPHONE || (v.pointeurGrossier && v.hauteur <= HAUTEUR_MAX_PAYSAGE && v.largeur <= LARGEUR_MAX_PAYSAGE);
}

export function dispositionPour(width: number): Disposition {
  if (width <= LARGEUR_MAX_TELEPHONE) return 'telephone';
  return width < LARGEUR_MIN_BUREAU ? 'tablette' : 'bureau';
}

export function zoneVisibleActuelle(win: Window = window): ZoneVisible {
  let pointeurGrossier: boolean;
  try {
    pointeurGrossier = win.matchMedia?.('(pointer: coarse)').matches ?? false;
  } catch {
    pointeurGrossier = false;
  }
  return { largeur: win.innerWidth, hauteur: win.innerHeight, pointeurGrossier };
}

const NON_TEXT_INPUTS = new Set(['checkbox', 'range', 'file']);

/** Whether focusing this element brings up the on-screen keyboard. */
export function estSaisieTexte(el: Element | null): boolean {
  if (!el) return false;
  const tag = el.tagName.toLowerCase();
  if (tag === 'textarea' || tag === 'select') return true;
  if (tag !== 'input') return false;
  return !NON_TEXT_INPUTS.has(((el as HTMLInputElement).type || 'text').toLowerCase());
}

export interface SondeClavier {
  largeurFenetre: number;
  hauteurFenetre: number;
  hauteurZoneVisible: number | null;
  focalise: Element | null;
}

export function clavierOuvert(p: SondeClavier): boolean {
  if (p.largeurFenetre > LARGEUR_MAX_TELEPHONE) return false;
  const shrunk = p.hauteurZoneVisible !== null && p.hauteurZoneVisible < RAPPORT_CLAVIER_FENETRE * p.hauteurFenetre;
  return shrunk || estSaisieTexte(p.focalise);
}

// ---- Header title fitting on phones ----

export const TAILLE_TITRE_DEPART_PX = 16.5;
const TITLE_FIRST_STEP_PX = 0.4;
const TITLE_FIRST_FLOOR_PX = 11.2;
const SPACING_STEP_EM = 0.005;
const SPACING_FLOOR_EM = -0.04;
const TITLE_LAST_STEP_PX = 0.3;
const TITLE_FLOOR_PX = 10;
const TITLE_MAX_STEPS = 60;
const TITLE_MIN_LINE_PX = 40;
/** Overflow below this many pixels is rounding, not overflow. */
const OVERFLOW_TOLERANCE_PX = 0.5;

export interface AjustementTitre {
  taillePolicePx: number;
  espacementLettresEm: number;
}

const round = (n: number) => Math.round(n * 1000) / 1000;

/**
 * Shrinks the title until `overflowPx` (text width minus line width, for a size and spacing) is
 * within tolerance: font size first, then letter spacing, then font size again. Null when the
 * line is too narrow to bother.
 */
export function ajusterTitre(lineWidthPx: number, overflowPx: (fit: AjustementTitre) => number): AjustementTitre | null {
  if (lineWidthPx < TITLE_MIN_LINE_PX) return null;
  const fit: AjustementTitre = { taillePolicePx: TAILLE_TITRE_DEPART_PX, espacementLettresEm: 0 };
  for (let step = 0; step < TITLE_MAX_STEPS; step++) {
    if (overflowPx(fit) <= OVERFLOW_TOLERANCE_PX) break;
    if (fit.taillePolicePx > TITLE_FIRST_FLOOR_PX) {
      fit.taillePolicePx = round(Math.max(TITLE_FIRST_FLOOR_PX, fit.taillePolicePx - TITLE_FIRST_STEP_PX));
    } else if (fit.espacementLettresEm > SPACING_FLOOR_EM) {
      fit.espacementLettresEm = round(Math.max(SPACING_FLOOR_EM, fit.espacementLettresEm - SPACING_STEP_EM));
    } else if (fit.taillePolicePx > TITLE_FLOOR_PX) {
      fit.taillePolicePx = round(Math.max(TITLE_FLOOR_PX, fit.taillePolicePx - TITLE_LAST_STEP_PX));
    } else {
      break;
    }
  }
  return fit;
}

/** Fits a heading element to its line (phones), or gives it back to the style sheet (wider screens). */
export function ajusterElementTitre(el: HTMLElement, phone: boolean): void {
  el.style.fontSize = '';
  el.style.letterSpacing = '';
  if (!phone) return;
  const fit = ajusterTitre(el.clientWidth, (f) => {
    el.style.fontSize = f.taillePolicePx + 'px';
    el.style.letterSpacing = f.espacementLettresEm + 'em';
    return el.scrollWidth - el.clientWidth;
  });
  if (!fit) {
    el.style.fontSize = '';
    el.style.letterSpacing = '';
    return;
  }
  el.style.fontSize = fit.taillePolicePx + 'px';
  el.style.letterSpacing = fit.espacementLettresEm + 'em';
}
