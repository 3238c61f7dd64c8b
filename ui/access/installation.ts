// Owner setup on first start: the checks, the organisation identity and the owner account.
import { appliquerStructure, FONCTION_SIGNATAIRE_DEFAUT, NOM_ORGANISME_PAR_DEFAUT, type Structure } from '../commun/identite';
import { mentionsDuPays, paysParCode } from '../commun/pays';
import type { BrouillonInstallation } from './brouillonInstallation';
import type { Compte } from './compte';
import { pinComplet } from './saisiePin';
import { genererSel, hacherSecret } from '../commun/secret';
import { nouvelUuid } from '../store/identifiants';

export const MESSAGE_IDENTIFIANT_OBLIGATOIRE = "L'identifiant Propriétaire est obligatoire.";
export const MESSAGE_PIN_SIX_CHIFFRES = 'Le code PIN doit comporter exactement 6 chiffres.';

const VILLE_PAR_DEFAUT = 'Brazzaville';

/** The first refusal of a submit, or null when it may go on. */
export function verifierInstallation(identifiant: string, pin: string): string | null {
  if (!identifiant.trim()) return MESSAGE_IDENTIFIANT_OBLIGATOIRE;
  if (!pinComplet(pin)) return MESSAGE_PIN_SIX_CHIFFRES;
  return null;
}

/** The organisation identity the setup stores, from the draft's fields and country. */
export function structureInstallation(brouillon: BrouillonInstallation): Structure {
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
  hacher?: (secret: string, selHex: string) => Promise<string>;
  nouvelId?: () => string;
  maintenant?: () => Date;
}

/** The owner account: identifier kept as typed (trimmed, case kept), PIN only as a salted digest. */
export async function compteProprietaire(
  identifiant: string,
  pin: string,
  signataireNom: string,
  outils: OutilsCompte = {},
): Promise<Compte> {
  const hacher = outils.hacher ?? hacherSecret;
  const selHex = genererSel();
  const pinHashHex = await hacher(pin, selHex);
  const nettoye = identifiant.trim();
  return {
    id: (outils.nouvelId ?? nouvelUuid)(),
    identifiant: nettoye,
    nom_affiche: nettoye,
    nom_complet: signataireNom.trim() || nettoye,
    role: 'proprietaire',
    sel_hex: selHex,
    pin_hash_hex: pinHashHex,
    actif: true,
    cree_le: (outils.maintenant ?? (() => new Date()))().toISOString(),
  };
}

export type ResultatInstallation = { ok: true; compte: Compte; structure: Structure } | { ok: false; message: string };

export interface DependancesInstallation extends OutilsCompte {
  /** Stores the account, the identity and the journal entry (all or nothing). */
  enregistrer: (compte: Compte, structure: Structure) => Promise<void>;
  /** Called once everything is stored: open the session, then forget the draft. */
  apresEnregistrement: (compte: Compte) => void;
}

/** One submit of the setup screen, from either step. */
export async function installer(
  brouillon: BrouillonInstallation,
  pin: string,
  dependances: DependancesInstallation,
): Promise<ResultatInstallation> {
  const refus = verifierInstallation(brouillon.identifiant, pin);
  if (refus) return { ok: false, message: refus };
  try {
    const structure = structureInstallation(brouillon);
    const compte = await compteProprietaire(brouillon.identifiant, pin, brouillon.signataireNom, dependances);
    await dependances.enregistrer(compte, structure);
    dependances.apresEnregistrement(compte);
    return { ok: true, compte, structure };
  } catch (erreur) {
    const detail = erreur instanceof Error && erreur.message ? erreur.message : String(erreur);
    return { ok: false, message: `Initialisation impossible : ${detail}` };
  }
}
