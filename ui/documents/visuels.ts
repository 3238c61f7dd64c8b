// Importing the logo, the handwritten signature or the stamp from a file the user chose.
// Only PNG, JPEG and WebP images are kept, recognised by their content, stored whole as data URLs.
import type { Structure } from '../commun/identite';
import { encoderBase64 } from './enregistrer';

export type Visuel = 'logo' | 'signature' | 'cachet';

/** Value of the file chooser's `accept` attribute. */
export const TYPES_VISUELS_ACCEPTES = 'image/png,image/jpeg,image/webp';

export const MESSAGE_VISUEL_IMPORTE = 'Visuel importé et activé pour vos documents A4.';
export const MESSAGE_VISUEL_ILLISIBLE = 'Impossible de charger ce fichier image.';
export const MESSAGE_RETOUR_MANUSCRIT = 'Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle.';

const CHAMPS: Readonly<
  Record<
    Visuel,
    { url: 'logoDataUrl' | 'signatureDataUrl' | 'cachetDataUrl'; interrupteur: 'afficherLogo' | 'apposerSignature' | 'apposerCachet' }
  >
> = {
  logo: { url: 'logoDataUrl', interrupteur: 'afficherLogo' },
  signature: { url: 'signatureDataUrl', interrupteur: 'apposerSignature' },
  cachet: { url: 'cachetDataUrl', interrupteur: 'apposerCachet' },
};

/** Media type of an image from its first bytes, when it is one the documents accept. */
export function typeImage(octets: Uint8Array): 'image/png' | 'image/jpeg' | 'image/webp' | undefined {
  const debut = (...attendus: number[]) => attendus.every((o, i) => octets[i] === o);
  if (debut(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a)) return 'image/png';
  if (debut(0xff, 0xd8, 0xff)) return 'image/jpeg';
  const ascii = (de: number, a: number) => String.fromCharCode(...octets.subarray(de, a));
  if (octets.length >= 12 && ascii(0, 4) === 'RIFF' && ascii(8, 12) === 'WEBP') return 'image/webp';
  return undefined;
}

export type ResultatLecture = { ok: true; dataUrl: string } | { ok: false; message: string };

/** Reads a chosen file whole as a data URL; anything but a PNG, JPEG or WebP image is refused. */
export async function lireVisuel(fichier: Blob | null | undefined): Promise<ResultatLecture> {
  try {
    if (!fichier) return { ok: false, message: MESSAGE_VISUEL_ILLISIBLE };
    const octets = new Uint8Array(await fichier.arrayBuffer());
    const type = typeImage(octets);
    if (!type) return { ok: false, message: MESSAGE_VISUEL_ILLISIBLE };
    return { ok: true, dataUrl: `data:${type};base64,${encoderBase64(octets)}` };
  } catch {
    return { ok: false, message: MESSAGE_VISUEL_ILLISIBLE };
  }
}

/** The identity with the visual stored and its switch turned on. */
export function avecVisuel(structure: Structure, visuel: Visuel, dataUrl: string): Structure {
  const { url, interrupteur } = CHAMPS[visuel];
  return { ...structure, [url]: dataUrl, [interrupteur]: true };
}

/** The identity with one switch set (the image, if any, stays stored). */
export function avecInterrupteur(structure: Structure, visuel: Visuel, actif: boolean): Structure {
  return { ...structure, [CHAMPS[visuel].interrupteur]: actif };
}

/** "Retour au manuscrit": signature and stamp switched off, their images kept. */
export function retourAuManuscrit(structure: Structure): Structure {
  return { ...structure, apposerSignature: false, apposerCachet: false };
}
