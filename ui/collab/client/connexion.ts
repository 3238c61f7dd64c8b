// Redeeming an invitation code and logging in from the collaborator's browser. The PIN and the
// passwords never leave the device: only their salted digests are sent, and at first access the
// new salt and digests are computed here.

import { genererSel } from '../../commun/secret';
import type { ApiWifi, CompteCollaborateur, ObjetJson } from './apiWifi';
import { hacherEnParallele, type Demande } from './hachageParallele';

export const MESSAGES_CONNEXION = {
  codeInvalide: "Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire.",
  codeRefuse: "Code d'invitation refusé par l'appareil maître.",
  injoignable: "Impossible de joindre l'appareil maître sur le réseau Wi-Fi local.",
  identifiantVide: 'Saisissez votre identifiant collaborateur.',
  pinInvalide: 'Saisissez votre code PIN à 6 chiffres.',
  compteIntrouvable: "Compte collaborateur introuvable sur l'appareil maître.",
  premierAccesDetecte:
    'Premier accès détecté : définissez votre nouveau mot de passe personnel et votre nouveau PIN à 6 chiffres ci-dessous.',
  motDePasseVide: 'Saisissez votre mot de passe.',
  nouveauMotDePasseCourt: 'Votre nouveau mot de passe personnel doit contenir au moins 6 caractères.',
  confirmationMotDePasse: 'La confirmation du nouveau mot de passe ne correspond pas.',
  motDePasseIdentique: 'Choisissez un mot de passe différent du mot de passe initial.',
  nouveauPinInvalide: 'Votre nouveau PIN personnel doit comporter exactement 6 chiffres.',
  confirmationPin: 'La confirmation du nouveau PIN ne correspond pas.',
  pinIdentique: 'Choisissez un PIN personnel différent du PIN initial.',
  connexionRefusee: "Connexion refusée par l'appareil maître.",
  communication: "Erreur de communication avec l'appareil maître sur le Wi-Fi local.",
} as const;

const LONGUEUR_MOT_DE_PASSE_MIN = 6;
const SIX_CHIFFRES = /^[0-9]{6}$/;

/** What the join screen knows of the account being logged into. */
export interface ContexteConnexion {
  /** The account's salt; null until redeemed or asked for. */
  sel: string | null;
  aMotDePasse: boolean;
  premierAcces: boolean;
  /** The redeemed code ('' when logging in directly). */
  codeInvite: string;
  /** Name shown on the login tab ('' when unknown). */
  nom: string;
}

export const CONTEXTE_INITIAL: ContexteConnexion = { sel: null, aMotDePasse: true, premierAcces: false, codeInvite: '', nom: '' };

export interface SaisieConnexion {
  identifiant: string;
  motDePasse: string;
  pin: string;
  nouveauMotDePasse: string;
  confirmationMotDePasse: string;
  nouveauPin: string;
  confirmationPin: string;
}

export type IssueRachat = { ok: false; erreur: string } | { ok: true; identifiant: string; contexte: ContexteConnexion; message: string };

export async function racheterCode(code: string, api: Pick<ApiWifi, 'rejoindre'>, deviceLabel: string): Promise<IssueRachat> {
  const saisi = code.trim();
  if (!SIX_CHIFFRES.test(saisi)) return { ok: false, erreur: MESSAGES_CONNEXION.codeInvalide };
  let reponse: ObjetJson;
  try {
    reponse = await api.rejoindre(saisi, deviceLabel);
  } catch {
    return { ok: false, erreur: MESSAGES_CONNEXION.injoignable };
  }
  if (reponse.ok !== true || !texte(reponse.identifiant) || typeof reponse.sel_hex !== 'string') {
    return { ok: false, erreur: texte(reponse.erreur) || MESSAGES_CONNEXION.codeRefuse };
  }
  const identifiant = texte(reponse.identifiant);
  const nom = texte(reponse.nom_complet) || identifiant;
  const premierAcces = reponse.premier_acces === true;
  return {
    ok: true,
    identifiant,
    contexte: { sel: reponse.sel_hex, aMotDePasse: reponse.a_mot_de_passe === true, premierAcces, codeInvite: saisi, nom },
    message: premierAcces
      ? `Invitation validée pour ${nom}. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.`
      : `Invitation validée pour ${nom}. Saisissez vos identifiants.`,
  };
}

export interface SessionOuverte {
  token: string;
  compte: CompteCollaborateur;
  structure?: ObjetJson;
}

export type IssueConnexion = { ok: false; erreur: string; contexte: ContexteConnexion } | { ok: true; session: SessionOuverte };

export interface OutilsSecrets {
  /** `hacher_secret` of each (secret, salt), in order. */
  hacherTous(demandes: readonly Demande[]): Promise<string[]>;
  nouveauSel(): string;
}

const OUTILS_PAR_DEFAUT: OutilsSecrets = { hacherTous: hacherEnParallele, nouveauSel: () => genererSel() };

/** The checks of the first-access block, in order; the first failing one's message, or null. */
function verifierPersonnalisation(s: SaisieConnexion, aMotDePasse: boolean): string | null {
  if (s.nouveauMotDePasse.length < LONGUEUR_MOT_DE_PASSE_MIN) return MESSAGES_CONNEXION.nouveauMotDePasseCourt;
  if (s.confirmationMotDePasse !== s.nouveauMotDePasse) return MESSAGES_CONNEXION.confirmationMotDePasse;
  if (aMotDePasse && s.nouveauMotDePasse === s.motDePasse) return MESSAGES_CONNEXION.motDePasseIdentique;
  if (!SIX_CHIFFRES.test(s.nouveauPin)) return MESSAGES_CONNEXION.nouveauPinInvalide;
  if (s.confirmationPin !== s.nouveauPin) return MESSAGES_CONNEXION.confirmationPin;
  if (s.nouveauPin === s.pin) return MESSAGES_CONNEXION.pinIdentique;
  return null;
}

/**
 * One press of the login button: the checks in order, the salt when it is not known yet, then the
 * login with digests only. The context that comes back (salt, first access) is kept by the screen.
 */
export async function seConnecter(
  saisie: SaisieConnexion,
  contexteDepart: ContexteConnexion,
  api: Pick<ApiWifi, 'sel' | 'login'>,
  deviceLabel: string,
  outils: OutilsSecrets = OUTILS_PAR_DEFAUT,
): Promise<IssueConnexion> {
  let contexte = contexteDepart;
  const refus = (erreur: string): IssueConnexion => ({ ok: false, erreur, contexte });
  const identifiant = saisie.identifiant.trim().toLowerCase();
  if (!identifiant) return refus(MESSAGES_CONNEXION.identifiantVide);
  if (!SIX_CHIFFRES.test(saisie.pin)) return refus(MESSAGES_CONNEXION.pinInvalide);

  if (contexte.sel === null) {
    let reponse: ObjetJson;
    try {
      reponse = await api.sel(identifiant);
    } catch {
      return refus(MESSAGES_CONNEXION.communication);
    }
    if (reponse.ok !== true || typeof reponse.sel_hex !== 'string') {
      return refus(texte(reponse.erreur) || MESSAGES_CONNEXION.compteIntrouvable);
    }
    contexte = {
      ...contexte,
      sel: reponse.sel_hex,
      aMotDePasse: reponse.a_mot_de_passe === true,
      premierAcces: reponse.premier_acces === true,
    };
    if (contexte.premierAcces && (saisie.nouveauMotDePasse === '' || saisie.nouveauPin === '')) {
      return refus(MESSAGES_CONNEXION.premierAccesDetecte);
    }
  }
  if (contexte.aMotDePasse && saisie.motDePasse === '') return refus(MESSAGES_CONNEXION.motDePasseVide);
  if (contexte.premierAcces) {
    const probleme = verifierPersonnalisation(saisie, contexte.aMotDePasse);
    if (probleme) return refus(probleme);
  }

  let reponse: ObjetJson;
  try {
    const sel = contexte.sel!;
    // Every digest of this login at once, under the names the main device reads.
    const demandes: Array<[cle: string, secret: string, sel: string]> = [['pin_hash_hex', saisie.pin, sel]];
    if (saisie.motDePasse) demandes.push(['mot_de_passe_hash_hex', saisie.motDePasse, sel]);
    let nouveauSel = '';
    if (SIX_CHIFFRES.test(saisie.nouveauPin)) {
      nouveauSel = outils.nouveauSel();
      demandes.push(['nouveau_pin_hash_hex', saisie.nouveauPin, nouveauSel]);
      if (saisie.nouveauMotDePasse.length >= LONGUEUR_MOT_DE_PASSE_MIN) {
        demandes.push(['nouveau_mdp_hash_hex', saisie.nouveauMotDePasse, nouveauSel]);
      }
    }
    const empreintes = await outils.hacherTous(demandes.map(([, secret, s]) => [secret, s] as const));
    const corps: ObjetJson = {
      identifiant,
      pin_hash_hex: '',
      mot_de_passe_hash_hex: '',
      code_invite: contexte.codeInvite,
      nouveau_sel_hex: nouveauSel,
      nouveau_pin_hash_hex: '',
      nouveau_mdp_hash_hex: '',
      device_label: deviceLabel,
    };
    demandes.forEach(([cle], i) => (corps[cle] = empreintes[i]));
    reponse = await api.login(corps);
  } catch {
    return refus(MESSAGES_CONNEXION.communication);
  }
  const compte = reponse.compte;
  if (reponse.ok !== true || !texte(reponse.token) || typeof compte !== 'object' || compte === null) {
    return refus(texte(reponse.erreur) || MESSAGES_CONNEXION.connexionRefusee);
  }
  return {
    ok: true,
    session: {
      token: texte(reponse.token),
      compte: compte as CompteCollaborateur,
      structure: typeof reponse.structure === 'object' && reponse.structure !== null ? (reponse.structure as ObjetJson) : undefined,
    },
  };
}

function texte(v: unknown): string {
  return typeof v === 'string' ? v : '';
}
