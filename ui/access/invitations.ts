// Team invitations: the six-digit, 15-minute code that lets a collaborator join, its join link,
// its validation rules and the ready-made WhatsApp text.

export const DUREE_INVITATION_MS = 15 * 60 * 1000;
/** Invitations the list keeps, newest first. */
export const MAX_INVITATIONS = 30;
/** Meta key of the invitation list. */
export const CLE_INVITATIONS = 'invitations_equipe';
export const CHEMIN_REJOINDRE = '/rejoindre-equipe?invite=';

export type StatutInvitation = 'active' | 'consommee' | 'annulee' | string;

export interface Invitation {
  code: string;
  collaborateur_id: string;
  identifiant: string;
  nom_complet: string;
  telephone_whatsapp: string;
  lien_local: string;
  cree_le: string;
  expire_le: string;
  expire_le_ms: number;
  statut: StatutInvitation;
  [autre: string]: unknown;
}

export type ResultatValidation = { valide: true } | { valide: false; raison: string };

export const RAISON_ANNULEE = 'Cette invitation a été annulée.';
export const RAISON_CONSOMMEE = 'Cette invitation a déjà été utilisée.';
export const RAISON_EXPIREE = 'Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.';
export const RAISON_CODE_INCORRECT = "Code d'invitation incorrect.";

/** A 32-bit draw of the cryptographic source, modulo one million, written on six digits. */
export function genererCodeInvitation(source: Pick<Crypto, 'getRandomValues'> | undefined = globalThis.crypto): string {
  // Never a predictable generator: an invitation code opens the team to whoever holds it.
  if (typeof source?.getRandomValues !== 'function') {
    throw new Error("Générateur aléatoire sécurisé indisponible sur cet appareil : impossible de créer un code d'invitation.");
  }
  const tirage = source.getRandomValues(new Uint32Array(1))[0];
  return String(tirage % 1_000_000).padStart(6, '0');
}

/** The join link: the base address without trailing "/", the join path and the code. */
export function lienInvitation(adresseBase: string, code: string): string {
  return adresseBase.replace(/\/+$/, '') + CHEMIN_REJOINDRE + code;
}

export interface InvitePar {
  id: string;
  identifiant: string;
  nom_complet: string;
}

/** A new invitation record (not stored yet), valid 15 minutes from `maintenantMs`. */
export function creerInvitation(
  compte: InvitePar,
  telephoneWhatsapp: string,
  adresseBase: string,
  maintenantMs: number = Date.now(),
  code: string = genererCodeInvitation(),
): Invitation {
  const expireMs = maintenantMs + DUREE_INVITATION_MS;
  return {
    code,
    collaborateur_id: compte.id,
    identifiant: compte.identifiant,
    nom_complet: compte.nom_complet,
    telephone_whatsapp: telephoneWhatsapp,
    lien_local: lienInvitation(adresseBase, code),
    cree_le: new Date(maintenantMs).toISOString(),
    expire_le: new Date(expireMs).toISOString(),
    expire_le_ms: expireMs,
    statut: 'active',
  };
}

/**
 * The instant an invitation stops being valid: `expire_le`, else `expire_le_ms`. An invitation
 * with neither readable is treated as already expired rather than valid forever.
 */
export function expirationMs(invitation: Pick<Invitation, 'expire_le' | 'expire_le_ms'>): number {
  const date = typeof invitation.expire_le === 'string' ? Date.parse(invitation.expire_le) : NaN;
  if (Number.isFinite(date)) return date;
  const ms = invitation.expire_le_ms;
  return typeof ms === 'number' && Number.isFinite(ms) ? ms : -Infinity;
}

/** First matching rule wins; an invitation is still valid at the very millisecond of its expiry. */
export function validerInvitation(invitation: Invitation, codeSaisi: string, maintenantMs: number = Date.now()): ResultatValidation {
  if (invitation.statut === 'annulee') return { valide: false, raison: RAISON_ANNULEE };
  if (invitation.statut === 'consommee') return { valide: false, raison: RAISON_CONSOMMEE };
  if (maintenantMs > expirationMs(invitation)) return { valide: false, raison: RAISON_EXPIREE };
  if (invitation.code !== String(codeSaisi).trim()) return { valide: false, raison: RAISON_CODE_INCORRECT };
  return { valide: true };
}

/** The list with `invitation` at its head, the oldest beyond 30 dropped. */
export function ajouterInvitation(liste: readonly Invitation[], invitation: Invitation): Invitation[] {
  return [invitation, ...liste].slice(0, MAX_INVITATIONS);
}

/** Every invitation bearing `code` marked used; the others unchanged. */
export function marquerConsommee(liste: readonly Invitation[], code: string): Invitation[] {
  return liste.map((i) => (i.code === code ? { ...i, statut: 'consommee' } : i));
}

/** A stored list value as a list of invitations (anything but an array reads as empty). */
export function listeInvitations(valeur: unknown): Invitation[] {
  return Array.isArray(valeur) ? (valeur.filter((i) => typeof i === 'object' && i !== null) as Invitation[]) : [];
}

const deuxChiffres = (n: number) => String(n).padStart(2, '0');

/** Local time of day of an instant, "HH:MM" on a 24-hour clock. */
export function heureMinute(instantMs: number): string {
  const d = new Date(instantMs);
  return `${deuxChiffres(d.getHours())}:${deuxChiffres(d.getMinutes())}`;
}

export const RESEAU_PAR_DEFAUT = "le réseau Wi-Fi de l'équipe";

/** The WhatsApp invitation, 18 lines joined by line feeds (asterisks are WhatsApp's bold marks). */
export function messageInvitation(nomApplication: string, invitation: Invitation, nomWifi: string, nomProprietaire: string): string {
  const reseau = nomWifi.trim() === '' ? RESEAU_PAR_DEFAUT : nomWifi;
  return [
    "*VELKOR | Invitation à rejoindre l'équipe*",
    '',
    `Bonjour *${invitation.nom_complet}*,`,
    '',
    `Votre accès collaborateur à *${nomApplication}* est prêt.`,
    '',
    "*1. Rejoignez le Wi-Fi de l'équipe*",
    `Connectez votre appareil à ${reseau}. L'appareil maître doit être allumé et le partage local actif.`,
    '',
    '*2. Ouvrez votre invitation*',
    invitation.lien_local,
    `Code d'invitation : *${invitation.code}*`,
    `Valable jusqu'à *${heureMinute(expirationMs(invitation))}*, soit 15 minutes après sa génération.`,
    '',
    '*3. Connectez-vous à votre compte*',
    `Sur « Rejoindre l'équipe », saisissez le code d'invitation. Sur « Connexion collaborateur », utilisez votre identifiant *${invitation.identifiant}*, votre mot de passe et votre PIN personnel à six chiffres.`,
    '',
    `Si votre invitation a expiré, demandez-en une nouvelle à ${nomProprietaire}.`,
  ].join('\n');
}
