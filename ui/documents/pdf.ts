// Description → PDF bytes (base64), through the lazily loaded writer.
import type { DescriptionDocument } from './description';
import { chargerEcrivainPdf } from './ecrivainPdf';
import { imagesDuDocument, preparerImagesPdf, type ConvertisseurPng } from './imagesPdf';
import { definitionPdf } from './renduPdf';

export async function rendrePdfBase64(d: DescriptionDocument, convertir?: ConvertisseurPng): Promise<string> {
  const images = await preparerImagesPdf(imagesDuDocument(d.structure, d.signable), convertir);
  const ecrivain = await chargerEcrivainPdf();
  return ecrivain.ecrireBase64(definitionPdf(d, images));
}
