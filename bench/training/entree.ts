// Browser entry of the training benchmark: times inside the page, from the call to the PDF bytes.
import { chargerEcrivainPdf } from '../../ui/documents';
import { rendreTitrePdfBase64 } from '../../ui/training/sortieTitre';
import { CERTIFICAT_ESSAI } from '../../ui/training/test-support/titres';

/** One certificate PDF; `chargement` is the part spent loading the writer, its fonts and the images. */
async function certificat(): Promise<{ ms: number; chargement: number; octets: number }> {
  const t0 = performance.now();
  const chargement = Promise.all([chargerEcrivainPdf(), import('../../ui/training/imagesEditeur')]).then(() => performance.now() - t0);
  const b64 = await rendreTitrePdfBase64(CERTIFICAT_ESSAI);
  return { ms: performance.now() - t0, chargement: await chargement, octets: Math.floor((b64.length * 3) / 4) };
}

Object.assign(globalThis, { __certificat: certificat, __pret: true });
