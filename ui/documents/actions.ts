// What the workspace and the viewer call: each action renders, outputs and answers the
// message to show, so the screens stay thin.
import type { DefinitionModule } from '../catalogue';
import { construireVierge } from './construire';
import type { DescriptionDocument } from './description';
import { raison, type EnvironnementSortie } from '../commun/environnement';
import type { Structure } from '../commun/identite';
import { enregistrerFichier, type ResultatEnregistrement } from './enregistrer';
import { imprimerDescription } from './imprimer';
import { avecExtensionPdf, nomFichierPartage, nomFichierPdf, nomFichierVierge, TYPE_PDF } from './nomsFichiers';
import { LIBELLES_COURTS_ORIENTATION, LIBELLES_ORIENTATION, type Orientation } from './orientation';
import { rendrePdfBase64 } from './pdf';

export interface ResultatAction {
  succes: boolean;
  message: string;
  chemin?: string;
}

/** "message (Portrait (A4 vertical))". */
export function avecLibelleOrientation(message: string, orientation: Orientation): string {
  return `${message} (${LIBELLES_ORIENTATION[orientation]})`;
}

/** Renders the PDF and saves it under `nomFichier`; the message names the orientation. */
export async function exporterPdf(
  d: DescriptionDocument,
  nomFichier: string,
  ouvrirApres = false,
  env?: EnvironnementSortie,
): Promise<ResultatAction> {
  let contenu: string;
  try {
    contenu = await rendrePdfBase64(d);
  } catch (erreur) {
    return { succes: false, message: `Erreur export PDF : ${raison(erreur)}` };
  }
  const r: ResultatEnregistrement = await enregistrerFichier(avecExtensionPdf(nomFichier), TYPE_PDF, contenu, ouvrirApres, env);
  return { succes: r.succes, chemin: r.chemin, message: avecLibelleOrientation(r.message, d.orientation) };
}

/** "Enregistrer PDF" / "Exporter PDF" (and "Externe" with `ouvrirApres`): the timestamped name. */
export function exporterPdfHorodate(
  d: DescriptionDocument,
  idModule: string,
  ouvrirApres = false,
  env?: EnvironnementSortie,
): Promise<ResultatAction> {
  return exporterPdf(d, nomFichierPdf(idModule, d.orientation), ouvrirApres, env);
}

/** "Fiche vierge": built and saved at once, without the viewer. */
export function exporterFicheVierge(
  module: DefinitionModule,
  structure: Structure,
  orientation: Orientation,
  env?: EnvironnementSortie,
): Promise<ResultatAction> {
  return exporterPdf(construireVierge(module, structure, orientation), nomFichierVierge(module.id, orientation), false, env);
}

/** "Partager" for several records: the PDF saved under the share name, ready to hand over. */
export async function partagerPdf(d: DescriptionDocument, idModule: string, env?: EnvironnementSortie): Promise<ResultatAction> {
  let contenu: string;
  try {
    contenu = await rendrePdfBase64(d);
  } catch {
    return { succes: false, message: 'Partage PDF impossible.' };
  }
  const r = await enregistrerFichier(nomFichierPartage(idModule, d.orientation), TYPE_PDF, contenu, false, env);
  return {
    succes: r.succes,
    chemin: r.chemin,
    message: r.succes ? `Fichier prêt à partager : ${r.chemin}` : r.message,
  };
}

/** "Imprimer": the print of the description once its dialog has closed, with the orientation in the message. */
export async function imprimer(d: DescriptionDocument, env?: EnvironnementSortie): Promise<ResultatAction> {
  try {
    return { succes: true, message: avecLibelleOrientation(await imprimerDescription(d, env), d.orientation) };
  } catch (erreur) {
    return { succes: false, message: `Erreur impression : ${raison(erreur)}` };
  }
}

/** Viewer status lines while an action runs. */
export function statutImpression(o: Orientation): string {
  return `Ouverture de la boîte d'impression A4 ${LIBELLES_COURTS_ORIENTATION[o]}…`;
}

export function statutEnregistrement(o: Orientation): string {
  return `Enregistrement du PDF A4 ${LIBELLES_COURTS_ORIENTATION[o]}…`;
}

export const STATUT_PARTAGE = 'Préparation du partage PDF…';
