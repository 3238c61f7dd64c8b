// What the A4 viewer remembers between two drawings: page, zoom and its mode, full window
// and the transient status. Plain functions, so the dialog only measures and draws.
import { zoomAjuste, zoomPas, type ModeZoom, type Orientation } from '../index';

export interface EtatVisualiseur {
  /** Current page, from 0. */
  page: number;
  zoom: number;
  mode: ModeZoom;
  pleinEcran: boolean;
  /** Status of the action under way; empty when none. */
  statut: string;
}

export function etatInitialVisualiseur(): EtatVisualiseur {
  return { page: 0, zoom: 1, mode: 'width', pleinEcran: false, statut: '' };
}

/** A change of orientation or title: back to page 1, fitted to the width. */
export function apresChangementDocument(e: EtatVisualiseur): EtatVisualiseur {
  return { ...e, page: 0, mode: 'width' };
}

/** The page held within the document (a shorter document after a change keeps a valid page). */
export function pageBornee(page: number, nombrePages: number): number {
  return Math.min(Math.max(0, page), Math.max(0, nombrePages - 1));
}

export function allerPage(e: EtatVisualiseur, sens: 1 | -1, nombrePages: number): EtatVisualiseur {
  const page = pageBornee(e.page + sens, nombrePages);
  return page === e.page ? e : { ...e, page };
}

/** "−" and "+": manual mode, one step. */
export function zoomerPas(e: EtatVisualiseur, sens: 1 | -1): EtatVisualiseur {
  return { ...e, mode: 'manual', zoom: zoomPas(e.zoom, sens) };
}

/** "Largeur" and "Page". */
export function choisirMode(e: EtatVisualiseur, mode: 'width' | 'page'): EtatVisualiseur {
  return e.mode === mode ? e : { ...e, mode };
}

export interface MesureScene {
  largeur: number;
  hauteur: number;
  /** Rendered height of the sheet before zoom (0 while unknown). */
  hauteurFeuille: number;
}

/** Fitting after any change of size, page, mode, zoom, orientation or full window. */
export function ajuster(e: EtatVisualiseur, mesure: MesureScene, orientation: Orientation): EtatVisualiseur {
  const zoom = zoomAjuste(e.mode, e.zoom, mesure.largeur, mesure.hauteur, orientation, mesure.hauteurFeuille);
  return zoom === e.zoom ? e : { ...e, zoom };
}
