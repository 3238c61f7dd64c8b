// The one routine through which the application writes a file: the host command on the
// main device, a browser download on a collaborator's device.
import { environnementNavigateur, raison, type EnvironnementSortie } from '../commun/environnement';
import { nomDossierApplication } from './nomsFichiers';
import { COMMANDES_HOTE } from '../platform/commandesHote';

export interface ResultatEnregistrement {
  succes: boolean;
  /** Full path on the main device; the file name for a download. */
  chemin: string;
  message: string;
}

/** Time after which the temporary download address is released. */
export const DELAI_LIBERATION_TELECHARGEMENT_MS = 1500;

const ALPHABET_BASE64 = new TextEncoder().encode('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/');
const EGAL = 0x3d;

/** Base64 of bytes: the platform's own encoder where it has one (a 3 MB CSV takes it in milliseconds). */
export function encoderBase64(octets: Uint8Array): string {
  const natif = (octets as Uint8Array & { toBase64?: () => string }).toBase64;
  if (typeof natif === 'function') return natif.call(octets);
  // Elsewhere the ASCII text is built as bytes and decoded at once: joining millions of
  // one-character strings for btoa takes many times longer on a large file.
  const a = ALPHABET_BASE64;
  const n = octets.length;
  const sortie = new Uint8Array(Math.ceil(n / 3) * 4);
  let p = 0;
  let i = 0;
  for (; i + 2 < n; i += 3) {
    const v = (octets[i] << 16) | (octets[i + 1] << 8) | octets[i + 2];
    sortie[p++] = a[v >> 18];
    sortie[p++] = a[(v >> 12) & 63];
    sortie[p++] = a[(v >> 6) & 63];
    sortie[p++] = a[v & 63];
  }
  if (i < n) {
    const v = (octets[i] << 16) | (i + 1 < n ? octets[i + 1] << 8 : 0);
    sortie[p++] = a[v >> 18];
    sortie[p++] = a[(v >> 12) & 63];
    sortie[p++] = i + 1 < n ? a[(v >> 6) & 63] : EGAL;
    sortie[p] = EGAL;
  }
  return new TextDecoder('latin1').decode(sortie);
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
      const chemin = await env.invoquer<unknown>(COMMANDES_HOTE.enregistrerFichierLocal, {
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
