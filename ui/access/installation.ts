// Owner setup on first start: the checks, the organisation identity and the owner account.
import { appliquerStructure, FONCTION_SIGNATAIRE_DEFAUT, type Structure } from '../documents/identite';
import { mentionsDuPays, paysParCode } from '../documents/pays';
import type { BrouillonInstallation } from './brouillon_installation';
import type { Compte } from './compte';
import { pin_complet } from './saisie_pin';
import { generer_sel, hacher_secret } from './secret';
import { nouvel_uuid } from '../store/identifiants';

export const MESSAGE_IDENTIFIANT_OBLIGATOIRE = "L'identifiant Propriétaire est obligatoire.";
export const MESSAGE_PIN_SIX_CHIFFRES = 'Le code PIN doit comporter exactement 6 chiffres.';

const NOM_ORGANISME_PAR_DEFAUT = 'Mon Entreprise';
const VILLE_PAR_DEFAUT = 'Brazzaville';

/** The first refusal of a submit, or null when it may go on. */
export function verifier_installation(identifiant: string, pin: string): string | null {
  if (!identifiant.trim()) return MESSAGE_IDENTIFIANT_OBLIGATOIRE;
  if (!pin_complet(pin)) return MESSAGE_PIN_SIX_CHIFFRES;
  return null;
}

/** The organisation identity the setup stores, from the draft's fields and country. */
export function structure_installation(brouillon: BrouillonInstallation): Structure {
  const pays = paysParCode(brouillon.paysCode);
  return appliquerStructure({
    nomOrganisme: brouillon.nomOrganisme.trim() || NOM_ORGANISME_PAR_DEFAUT,
    niveaux: [],
    paysCode: pays.code,
    devise: pays.deviseAffichee,
    mentionsDroite: mentionsDuPays(pays),
    villeSignature: brouillon.villeSignature.trim() || VILLE_PAR_DEFAUT,
    signataireTitre: '',
    signataireNom: brouillon.signataireNom.trim(),
    signataireFonction: brouillon.signataireFonction.trim() || FONCTION_SIGNATAIRE_DEFAUT,
    afficherLogo: false,
    apposerSignature: false,
    apposerCachet: false,
  });
}

export interface OutilsCompte {
  hacher?: (secret: string, sel_hex: string) => Promise<string>;
  nouvelId?: () => string;
  maintenant?: () => Date;
}

/** The owner account: identifier kept as typed (trimmed, case kept), PIN only as a salted digest. */
export async function compte_proprietaire(
  identifiant: string, pin: string, signataireNom: string, outils: OutilsCompte = {},
): Promise<Compte> {
  const hacher = outils.hacher ?? hacher_secret;
  const sel_hex = generer_sel();
  const pin_hash_hex = await hacher(pin, sel_hex);
  const nettoye = identifiant.trim();
  return {
    id: (outils.nouvelId ?? nouvel_uuid)(),
    identifiant: nettoye,
    nom_affiche: nettoye,
    nom_complet: signataireNom.trim() || nettoye,
    role: 'proprietaire',
    sel_hex,
    pin_hash_hex,
    actif: true,
    cree_le: (outils.maintenant ?? (() => new Date()))().toISOString(),
  };
}

export type ResultatInstallation =
  | { ok: true; compte: Compte; structure: Structure }
  | { ok: false; message: string };

export interface DependancesInstallation extends OutilsCompte {
  /** Stores the account, the identity and the journal entry (all or nothing). */
  enregistrer: (compte: Compte, structure: Structure) => Promise<void>;
  /** Called once everything is stored: open the session, then forget the draft. */
  apresEnregistrement: (compte: Compte) => void;
}

/** One submit of the setup screen, from either step. */
export async function installer(
  brouillon: BrouillonInstallation, pin: string, dependances: DependancesInstallation,
): Promise<ResultatInstallation> {
  const refus = verifier_installation(brouillon.identifiant, pin);
  if (refus) return { ok: false, message: refus };
  try {
    const structure = structure_installation(brouillon);
    const compte = await compte_proprietaire(brouillon.identifiant, pin, brouillon.signataireNom, dependances);
    await dependances.enregistrer(compte, structure);
    dependances.apresEnregistrement(compte);
    return { ok: true, compte, structure };
  } catch (erreur) {
    const detail = erreur instanceof Error && erreur.message ? erreur.message : String(erreur);
    return { ok: false, message: `Initialisation impossible : ${detail}` };
  }
}
