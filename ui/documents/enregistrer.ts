// The one routine through which the application writes a file: the host command on the
// main device, a browser download on a collaborator's device.
import { environnementNavigateur, raison, type EnvironnementSortie } from './environnement';
import { nomDossierApplication } from './nomsFichiers';

export interface ResultatEnregistrement {
  succes: boolean;
  /** Full path on the main device; the file name for a download. */
  chemin: string;
  message: string;
}

/** Time after which the temporary download address is released. */
export const DELAI_LIBERATION_TELECHARGEMENT_MS = 1500;

/** Bytes per slice of the fallback encoder: a multiple of three, within `fromCharCode`'s argument limit. */
const TRANCHE_BASE64 = 3 * 0x2aaa;

/** Base64 of bytes: the platform's own encoder where it has one (a 3 MB CSV takes it in milliseconds). */
export function encoderBase64(octets: Uint8Array): string {
  const natif = (octets as unknown as { toBase64?: () => string }).toBase64;
  if (typeof natif === 'function') return natif.call(octets);
  // Slices of a multiple of three bytes encode to pieces that join without padding in between.
  let texte = '';
  for (let i = 0; i < octets.length; i += TRANCHE_BASE64) {
    texte += btoa(String.fromCharCode.apply(null, octets.subarray(i, i + TRANCHE_BASE64) as unknown as number[]));
  }
  return texte;
}

/** Bytes of a base64 text, white space ignored: the platform's own decoder where it has one. */
export function decoderBase64(contenu: string): Uint8Array<ArrayBuffer> {
  const natif = (Uint8Array as unknown as { fromBase64?: (texte: string) => Uint8Array<ArrayBuffer> }).fromBase64;
  const texte = contenu.replace(/\s+/g, '');
  if (typeof natif === 'function') return natif(texte);
  const binaire = atob(texte);
  const octets = new Uint8Array(binaire.length);
  for (let i = 0; i < binaire.length; i++) octets[i] = binaire.charCodeAt(i);
  return octets;
}

export async function enregistrerFichier(
  nomFichier: string,
  typeMedia: string,
  contenuBase64: string,
  ouvrirApres = false,
  env: EnvironnementSortie = environnementNavigateur(),
): Promise<ResultatEnregistrement> {
  if (env.hotePresent()) {
    try {
      const chemin = await env.invoquer<unknown>('enregistrer_fichier_local', {
        dossierApp: nomDossierApplication(),
        nomFichier,
        contenuBase64,
        ouvrirApres,
      });
      const texte = typeof chemin === 'string' ? chemin : String(chemin ?? '');
      return { succes: true, chemin: texte, message: `Fichier enregistré dans : ${texte}` };
    } catch (erreur) {
      return { succes: false, chemin: '', message: `Échec d'enregistrement Windows : ${raison(erreur)}` };
    }
  }
  try {
    const doc = env.document;
    if (!doc?.body) throw new Error('téléchargement indisponible sur cette page');
    const adresse = env.URL.createObjectURL(new Blob([decoderBase64(contenuBase64)], { type: typeMedia }));
    const lien = doc.createElement('a');
    lien.href = adresse;
    lien.download = nomFichier;
    lien.rel = 'noopener';
    lien.style.display = 'none';
    doc.body.appendChild(lien);
    try {
      lien.click();
    } finally {
      lien.remove();
      env.attendre(DELAI_LIBERATION_TELECHARGEMENT_MS, () => env.URL.revokeObjectURL(adresse));
    }
    return { succes: true, chemin: nomFichier, message: `Fichier « ${nomFichier} » téléchargé.` };
  } catch (erreur) {
    return { succes: false, chemin: nomFichier, message: `Échec du téléchargement : ${raison(erreur)}` };
  }
}
