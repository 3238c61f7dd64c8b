// Checking an unlock attempt: identifier, PIN, account state, then the digest.
import { chercherCompte, compteActif, identifiantCompare, type Compte } from './compte';
import { hacherSecret } from '../commun/secret';
import { pinComplet } from './saisiePin';

export const MESSAGE_IDENTIFIANT_VIDE = 'Sélectionnez ou saisissez votre identifiant.';
export const MESSAGE_PIN_INCOMPLET = 'Saisissez votre code PIN personnel à 6 chiffres.';
export const MESSAGE_IDENTIFIANT_INCONNU = 'Identifiant introuvable sur cet appareil.';
export const MESSAGE_COMPTE_REVOQUE = 'Ce compte a été révoqué par le Propriétaire.';
export const MESSAGE_PIN_INCORRECT = 'Code PIN incorrect. Veuillez réessayer.';
const MESSAGE_VERIFICATION_IMPOSSIBLE = 'Vérification du code PIN impossible sur cet appareil.';

export type ResultatDeverrouillage =
  | { ok: true; compte: Compte }
  /** `viderPin`: the PIN field is emptied (wrong PIN only). */
  | { ok: false; message: string; viderPin: boolean };

type Hacheur = (secret: string, selHex: string) => Promise<string>;

/**
 * Checks one attempt against all accounts, in the fixed order of the messages. The digest is
 * computed once per attempt and only when every other check has passed.
 */
export async function verifierDeverrouillage(
  comptes: readonly Compte[],
  identifiantSaisi: string,
  pin: string,
  hacher: Hacheur = hacherSecret,
): Promise<ResultatDeverrouillage> {
  if (!identifiantCompare(identifiantSaisi)) return echec(MESSAGE_IDENTIFIANT_VIDE);
  if (!pinComplet(pin)) return echec(MESSAGE_PIN_INCOMPLET);
  const compte = chercherCompte(comptes, identifiantSaisi);
  if (!compte) return echec(MESSAGE_IDENTIFIANT_INCONNU);
  if (!compteActif(compte)) return echec(MESSAGE_COMPTE_REVOQUE);
  let empreinte: string;
  try {
    empreinte = await hacher(pin, compte.sel_hex);
  } catch (erreur) {
    // A damaged account record (salt) or a failing crypto engine: say so, the session stays locked.
    return echec(erreur instanceof Error && erreur.message ? erreur.message : MESSAGE_VERIFICATION_IMPOSSIBLE);
  }
  if (empreinte !== compte.pin_hash_hex) {
    return echec(MESSAGE_PIN_INCORRECT, true);
  }
  return { ok: true, compte };
}

function echec(message: string, viderPin = false): ResultatDeverrouillage {
  return { ok: false, message, viderPin };
}
