// Zoom and fitting of the A4 viewer's stage: pure arithmetic, so the viewer only measures
// its stage and draws.
import { PROFILS } from './description';
import type { Orientation } from './orientation';

export type ModeZoom = 'width' | 'page' | 'manual';

export const ZOOM_MIN = 0.2;
export const ZOOM_MAX = 2;
export const PAS_ZOOM = 0.12;
/** A fitted zoom replaces the current one only beyond this change, so fitting never oscillates. */
export const SEUIL_CHANGEMENT_ZOOM = 0.004;
const MARGE_SCENE = 20;
const DISPONIBLE_MIN = 240;

const borner = (z: number) => Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, z));
const arrondir = (z: number, decimales: number) => Math.round(z * 10 ** decimales) / 10 ** decimales;

/** Sheet width and page height (the larger of the least height and the rendered height). */
export function dimensionsFeuille(orientation: Orientation, hauteurRendue = 0): { largeur: number; hauteur: number } {
  const profil = PROFILS[orientation];
  return { largeur: profil.apercuLargeur, hauteur: Math.max(profil.apercuHauteurMin, hauteurRendue) };
}

/** The zoom after fitting the sheet into a stage of the given inner size. */
export function zoomAjuste(
  mode: ModeZoom,
  zoomActuel: number,
  largeurScene: number,
  hauteurScene: number,
  orientation: Orientation,
  hauteurRendue = 0,
): number {
  if (mode === 'manual') return zoomActuel;
  const { largeur, hauteur } = dimensionsFeuille(orientation, hauteurRendue);
  const dispoL = Math.max(DISPONIBLE_MIN, largeurScene - MARGE_SCENE);
  const dispoH = Math.max(DISPONIBLE_MIN, hauteurScene - MARGE_SCENE);
  const brut = mode === 'width' ? Math.min(1, dispoL / largeur) : Math.min(1, dispoL / largeur, dispoH / hauteur);
  const nouveau = borner(arrondir(brut, 4));
  return Math.abs(nouveau - zoomActuel) > SEUIL_CHANGEMENT_ZOOM ? nouveau : zoomActuel;
}

/** "−" (sens −1) and "+" (sens 1): one step, rounded to 3 decimals, held within the bounds. */
export function zoomPas(zoom: number, sens: 1 | -1): number {
  return borner(arrondir(zoom + sens * PAS_ZOOM, 3));
}

/** Size of the frame that holds the scaled sheet. */
export function cadreZoom(orientation: Orientation, zoom: number, hauteurRendue = 0): { largeur: number; hauteur: number } {
  const { largeur, hauteur } = dimensionsFeuille(orientation, hauteurRendue);
  return { largeur: Math.ceil(largeur * zoom), hauteur: Math.ceil(hauteur * zoom) };
}

/** The zoom as shown between "−" and "+": "85 %". */
export function libelleZoom(zoom: number): string {
  return `${Math.round(zoom * 100)} %`;
}

/** "Page 2 / 3". */
export function libellePage(index: number, nombre: number): string {
  return `Page ${index + 1} / ${nombre}`;
}
