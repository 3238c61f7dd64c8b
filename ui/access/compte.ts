// The account record of the `comptes` store and the lookups every access screen shares.
import type { CodeRole } from '../commun/roles';

/** One user of the main device: the owner or a collaborator (who also has a password). */
export interface Compte {
  id: string;
  identifiant: string;
  nom_affiche: string;
  nom_complet: string;
  role: CodeRole | string;
  sel_hex: string;
  pin_hash_hex: string;
  /** Collaborators only: the owner has no password. */
  mot_de_passe_hash_hex?: string;
  actif: boolean;
  /** Collaborators only: true until the first network login replaced the initial secrets. */
  premier_acces?: boolean;
  telephone_whatsapp?: string;
  cree_le: string;
  [autre: string]: unknown;
}

/** Lookups compare identifiers trimmed and in lower case; stored identifiers keep their case. */
export function identifiantCompare(identifiant: unknown): string {
  return typeof identifiant === 'string' ? identifiant.trim().toLowerCase() : '';
}

/** The account (active or not) whose identifier matches the typed one, or undefined. */
export function chercherCompte(comptes: readonly Compte[], saisie: string): Compte | undefined {
  const cherche = identifiantCompare(saisie);
  if (!cherche) return undefined;
  return comptes.find((c) => identifiantCompare(c.identifiant) === cherche);
}

/** Only `actif` exactly true counts: a damaged record never opens the device. */
export function compteActif(compte: Compte | undefined | null): compte is Compte {
  return !!compte && compte.actif === true;
}

export function comptesActifs(comptes: readonly Compte[]): Compte[] {
  return comptes.filter(compteActif);
}

/** Store order is the order of the primary key `id`. */
export function parOrdreDuStore(comptes: readonly Compte[]): Compte[] {
  return [...comptes].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
}

/** How an account is offered in the unlock list. */
export function libelleCompte(compte: Compte): string {
  return `${compte.nom_complet} (${compte.identifiant})`;
}
