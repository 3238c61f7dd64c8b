// A certificate or a diploma as PDF bytes, and its save through the application's one save routine.
import { chargerEcrivainPdf, enregistrerFichier, TYPE_PDF, type ResultatEnregistrement } from '../documents';
import { textesTitre, type DonneesTitre } from './titre';
import { definitionTitrePdf } from './titrePdf';
import type { EnvironnementSortie } from '../commun/environnement';

export async function rendreTitrePdfBase64(d: DonneesTitre): Promise<string> {
  const [ecrivain, { IMAGES_EDITEUR }] = await Promise.all([chargerEcrivainPdf(), import('./imagesEditeur')]);
  return ecrivain.ecrireBase64(definitionTitrePdf(d, IMAGES_EDITEUR));
}

export const MESSAGE_TITRE_GENERE = 'Titre PDF généré.';

/** Renders and saves the PDF (never opened afterwards); a failed render is a failed save. */
export async function enregistrerTitrePdf(d: DonneesTitre, env?: EnvironnementSortie): Promise<ResultatEnregistrement> {
  const { nomFichier } = textesTitre(d);
  let contenu: string;
  try {
    contenu = await rendreTitrePdfBase64(d);
  } catch (erreur) {
    const raison = erreur instanceof Error ? erreur.message : String(erreur);
    return { succes: false, chemin: '', message: `Erreur export PDF : ${raison}` };
  }
  return enregistrerFichier(nomFichier, TYPE_PDF, contenu, false, env);
}
