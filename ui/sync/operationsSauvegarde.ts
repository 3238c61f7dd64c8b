// What the backup dialog runs: export (content → file → save routine) and restore (file text →
// content → store), with the messages the settings screen shows.
import { enregistrerFichier, type ResultatEnregistrement } from '../documents/enregistrer';
import type { Base } from '../store';
import { encoderBase64 } from '../documents/enregistrer';
import {
  construireContenuSauvegarde,
  dechiffrerSauvegarde,
  lireFichierSauvegarde,
  nomFichierSauvegarde,
  preparerChiffrement,
  restaurerSauvegarde,
  serialiserSauvegarde,
  TYPE_JSON,
  type ResultatRestaurationSauvegarde,
} from './sauvegarde';

export const ECHEC_RESTAURATION = 'Phrase secrète incorrecte ou fichier de sauvegarde invalide.';
export const ECHEC_SAUVEGARDE = 'Échec de la sauvegarde.';
export const PREFIXE_SAUVEGARDE_CREEE = 'Sauvegarde chiffrée AES-256-GCM créée. ';

export type EnregistreurFichier = (nom: string, type: string, contenuBase64: string) => Promise<ResultatEnregistrement>;

/**
 * Builds, encrypts and saves a backup. Answers the save's outcome with the message to show; an
 * error before the save (reading the tables, encrypting) rejects, so the dialog can keep it.
 */
export async function exporterSauvegarde(
  base: Base,
  structure: Record<string, unknown>,
  phrase: string,
  enregistrer: EnregistreurFichier = (n, t, c) => enregistrerFichier(n, t, c),
  maintenant: Date = new Date(),
): Promise<{ succes: boolean; message: string }> {
  const chiffrer = preparerChiffrement(phrase);
  const fichier = await chiffrer(await construireContenuSauvegarde(base, structure, maintenant));
  const r = await enregistrer(nomFichierSauvegarde(maintenant.getTime()), TYPE_JSON, encoderBase64(serialiserSauvegarde(fichier)));
  return r.succes ? { succes: true, message: PREFIXE_SAUVEGARDE_CREEE + r.message } : { succes: false, message: r.message };
}

/** Parses, decrypts and restores a backup file (its bytes or its text). Nothing is written unless the tag verifies. */
export async function restaurerDepuisFichier(
  base: Base,
  fichier: Uint8Array | string,
  phrase: string,
  utilisateur: string,
): Promise<ResultatRestaurationSauvegarde> {
  const contenu = await dechiffrerSauvegarde(lireFichierSauvegarde(fichier), phrase);
  return restaurerSauvegarde(base, contenu, utilisateur);
}

export function messageRestauration(r: ResultatRestaurationSauvegarde): string {
  return `Sauvegarde restaurée : ${r.tablesRestaurees} module(s), ${r.lignesRestaurees} fiche(s).`;
}
