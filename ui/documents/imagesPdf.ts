// Images of the identity, made ready for the PDF writer, which embeds only PNG and JPEG.
// A WebP visual (accepted at import) is re-encoded to PNG here, in the browser.
import { cachetActif, logoActif, signatureActive, type Structure } from '../commun/identite';
import type { ImagesPdf } from './renduPdf';
import { decoderBase64, encoderBase64 } from './enregistrer';

export type ConvertisseurPng = (dataUrl: string) => Promise<string>;

/** The images a document prints: the logo always, signature and stamp only on signable documents. */
export function imagesDuDocument(structure: Structure, signable: boolean): ImagesPdf {
  return {
    logo: logoActif(structure),
    signature: signable ? signatureActive(structure) : undefined,
    cachet: signable ? cachetActif(structure) : undefined,
  };
}

/** True for a WebP data URL, by its declared type or by its RIFF/WEBP signature. */
export function estWebp(dataUrl: string): boolean {
  if (/^data:image\/webp[;,]/i.test(dataUrl)) return true;
  const virgule = dataUrl.indexOf(',');
  if (!dataUrl.startsWith('data:') || virgule < 0 || !/;base64$/i.test(dataUrl.slice(0, virgule))) return false;
  try {
    const debut = atob(dataUrl.slice(virgule + 1, virgule + 17));
    return debut.startsWith('RIFF') && debut.slice(8, 12) === 'WEBP';
  } catch {
    return false;
  }
}

/** Re-encodes an image data URL as PNG with the browser's decoders. */
export async function convertirEnPng(dataUrl: string): Promise<string> {
  const g = globalThis as {
    createImageBitmap?: (b: Blob) => Promise<ImageBitmap>;
    OffscreenCanvas?: typeof OffscreenCanvas;
    document?: Document;
  };
  if (!g.createImageBitmap) throw new Error('Conversion de l’image WebP impossible sur cet appareil.');
  const blob = dataUrlEnBlob(dataUrl);
  const bitmap = await g.createImageBitmap(blob);
  try {
    if (g.OffscreenCanvas) {
      const toile = new g.OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = toile.getContext('2d');
      if (!ctx) throw new Error('Conversion de l’image WebP impossible sur cet appareil.');
      ctx.drawImage(bitmap, 0, 0);
      const png = await toile.convertToBlob({ type: 'image/png' });
      return await blobEnDataUrl(png);
    }
    if (!g.document) throw new Error('Conversion de l’image WebP impossible sur cet appareil.');
    const toile = g.document.createElement('canvas');
    toile.width = bitmap.width;
    toile.height = bitmap.height;
    const ctx = toile.getContext('2d');
    if (!ctx) throw new Error('Conversion de l’image WebP impossible sur cet appareil.');
    ctx.drawImage(bitmap, 0, 0);
    return toile.toDataURL('image/png');
  } finally {
    bitmap.close();
  }
}

function dataUrlEnBlob(dataUrl: string): Blob {
  const virgule = dataUrl.indexOf(',');
  const entete = dataUrl.slice(5, virgule);
  const octets = decoderBase64(dataUrl.slice(virgule + 1));
  return new Blob([octets], { type: entete.split(';')[0] || 'application/octet-stream' });
}

async function blobEnDataUrl(blob: Blob): Promise<string> {
  const octets = new Uint8Array(await blob.arrayBuffer());
  return `data:${blob.type || 'image/png'};base64,${encoderBase64(octets)}`;
}

/** Converts the WebP images of a set; PNG, JPEG and anything else go through unchanged. */
export async function preparerImagesPdf(images: ImagesPdf, convertir: ConvertisseurPng = convertirEnPng): Promise<ImagesPdf> {
  const resultat: ImagesPdf = {};
  for (const nom of ['logo', 'signature', 'cachet'] as const) {
    const url = images[nom];
    if (url) resultat[nom] = estWebp(url) ? await convertir(url) : url;
  }
  return resultat;
}
