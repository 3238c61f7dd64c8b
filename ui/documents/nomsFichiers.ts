// Names of the files the documents produce, and the application folder they go into.
import { APPLICATION } from '../catalogue';
import type { Orientation } from './orientation';

export const TYPE_PDF = 'application/pdf';

/** Application name without accents nor characters outside letters, digits, space, "_" and "-". */
export function nomDossierApplication(nom: string = APPLICATION.nom): string {
  const propre = nom
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .replace(/[^A-Za-z0-9 _-]/g, '')
    .trim();
  return propre === '' ? 'VELKOR' : propre;
}

/** Adds ".pdf" to a name given without it. */
export function avecExtensionPdf(nom: string): string {
  return /\.pdf$/i.test(nom) ? nom : `${nom}.pdf`;
}

/** PDF of a record sheet or list: "module1-portrait-1764590400000.pdf". */
export function nomFichierPdf(idModule: string, orientation: Orientation, maintenantMs: number = Date.now()): string {
  return `${idModule}-${orientation}-${maintenantMs}.pdf`;
}

/** List shared from the viewer: "module1-landscape.pdf". */
export function nomFichierPartage(idModule: string, orientation: Orientation): string {
  return `${idModule}-${orientation}.pdf`;
}

/** Blank entry form: "fiche-vierge-module3-landscape.pdf". */
export function nomFichierVierge(idModule: string, orientation: Orientation): string {
  return `fiche-vierge-${idModule}-${orientation}.pdf`;
}
