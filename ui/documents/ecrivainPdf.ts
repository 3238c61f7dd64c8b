// The PDF writer (pdfmake) and its fonts are heavy: they are loaded the first time a PDF
// is needed, in a chunk of their own, and then kept for the whole run. A failed load is
// forgotten so the next render tries again.
import type { TDocumentDefinitions } from 'pdfmake/interfaces';
import { decoderBase64 } from './enregistrer';

interface DocumentPdfmake {
  getBase64(): Promise<string>;
}

interface SystemeFichiersVirtuel {
  writeFileSync(nom: string, contenu: Uint8Array): void;
}

interface Pdfmake {
  createPdf(definition: TDocumentDefinitions): DocumentPdfmake;
  setFonts(polices: unknown): void;
  setUrlAccessPolicy?(politique: (url: string) => boolean): void;
  setLocalAccessPolicy?(politique: (chemin: string) => boolean): void;
  sharedVirtualfs: SystemeFichiersVirtuel;
}

export interface EcrivainPdf {
  /** Lays out the definition and answers the PDF's bytes in base64. */
  ecrireBase64(definition: TDocumentDefinitions): Promise<string>;
}

let chargement: Promise<EcrivainPdf> | undefined;

async function charger(): Promise<EcrivainPdf> {
  const [module, polices] = await Promise.all([import('pdfmake'), import('./policesRoboto')]);
  const pdfmake = ((module as { default?: unknown }).default ?? module) as Pdfmake;
  for (const [nom, contenu] of Object.entries(polices.FICHIERS_ROBOTO)) {
    pdfmake.sharedVirtualfs.writeFileSync(nom, decoderBase64(contenu));
  }
  pdfmake.setFonts(polices.FAMILLE_ROBOTO);
  // Documents embed only the data URLs they are given: never fetch an address or read a
  // local file named by a stored identity.
  pdfmake.setUrlAccessPolicy?.(() => false);
  pdfmake.setLocalAccessPolicy?.(() => false);
  return {
    ecrireBase64: (definition) => pdfmake.createPdf(definition).getBase64(),
  };
}

export function chargerEcrivainPdf(): Promise<EcrivainPdf> {
  if (!chargement) {
    chargement = charger().catch((erreur: unknown) => {
      chargement = undefined;
      throw erreur;
    });
  }
  return chargement;
}
