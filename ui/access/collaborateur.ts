// A collaborator account from the team form: the checks and the record with its two digests.
import type { Compte } from './compte';
import { identifiantCompare } from './compte';
import type { OutilsCompte } from './installation';
import { pinComplet } from './saisiePin';
import { genererSel, hacherSecret } from '../commun/secret';
import { nouvelUuid } from '../store/identifiants';

export type RoleCollaborateur = 'gestionnaire' | 'operateur' | 'lecteur';

/** The roles a collaborator may be given, with the form's labels; the owner role never is. */
export const ROLES_COLLABORATEUR: ReadonlyArray<[RoleCollaborateur, string]> = [
  ['gestionnaire', 'Gestionnaire (écriture + suppression + audit)'],
  ['operateur', 'Opérateur (saisie, sans suppression)'],
  ['lecteur', 'Lecteur (consultation seule)'],
];
export const ROLE_COLLABORATEUR_DEFAUT: RoleCollaborateur = 'operateur';
export const LONGUEUR_MOT_DE_PASSE_MIN = 6;

export const MESSAGE_CHAMPS_COLLABORATEUR =
  "Saisissez le nom complet, l'identifiant, un mot de passe initial (6 caractères min.) et un PIN initial à 6 chiffres.";
export const MESSAGE_IDENTIFIANT_EXISTANT = 'Cet identifiant existe déjà sur cet appareil.';
export const MESSAGE_ROLE_COLLABORATEUR = 'Choisissez le rôle Gestionnaire, Opérateur ou Lecteur.';

export interface SaisieCollaborateur {
  nomComplet: string;
  identifiant: string;
  motDePasse: string;
  pin: string;
  role: string;
  telephoneWhatsapp: string;
}

export function estRoleCollaborateur(role: unknown): role is RoleCollaborateur {
  return ROLES_COLLABORATEUR.some(([code]) => code === role);
}

/** The first refusal of the form, or null. The password is counted as typed (not trimmed). */
export function verifierCollaborateur(saisie: SaisieCollaborateur, comptes: readonly Compte[]): string | null {
  if (
    !saisie.nomComplet.trim() ||
    !saisie.identifiant.trim() ||
    saisie.motDePasse.length < LONGUEUR_MOT_DE_PASSE_MIN ||
    !pinComplet(saisie.pin)
  ) {
    return MESSAGE_CHAMPS_COLLABORATEUR;
  }
  const identifiant = identifiantCompare(saisie.identifiant);
  if (comptes.some((c) => identifiantCompare(c.identifiant) === identifiant)) return MESSAGE_IDENTIFIANT_EXISTANT;
  // The list offers only these three; anything else (a forged value) would widen the rights.
  if (!estRoleCollaborateur(saisie.role)) return MESSAGE_ROLE_COLLABORATEUR;
  return null;
}

/** The account record: identifier in lower case, one salt for both digests, first access pending. */
export async function compteCollaborateur(saisie: SaisieCollaborateur, outils: OutilsCompte = {}): Promise<Compte> {
  const hacher = outils.hacher ?? hacherSecret;
  const sel_hex = genererSel();
  const [pin_hash_hex, mot_de_passe_hash_hex] = await Promise.all([hacher(saisie.pin, sel_hex), hacher(saisie.motDePasse, sel_hex)]);
  const identifiant = identifiantCompare(saisie.identifiant);
  return {
    id: (outils.nouvelId ?? nouvelUuid)(),
    identifiant,
    nom_affiche: identifiant,
    nom_complet: saisie.nomComplet.trim(),
    role: saisie.role,
    sel_hex,
    pin_hash_hex,
    mot_de_passe_hash_hex,
    actif: true,
    premier_acces: true,
    telephone_whatsapp: saisie.telephoneWhatsapp.trim(),
    cree_le: (outils.maintenant ?? (() => new Date()))().toISOString(),
  };
}
