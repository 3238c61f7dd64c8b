// The one table of roles: code → label and rights. Every screen and action asks it before opening or acting.

export type CodeRole = 'proprietaire' | 'gestionnaire' | 'operateur' | 'lecteur';

export interface DroitsRole {
  readonly peutEcrire: boolean;
  readonly peutSupprimer: boolean;
  readonly peutGererEquipe: boolean;
  readonly peutGererParametres: boolean;
  readonly peutVoirAudit: boolean;
}

interface DefinitionRole {
  readonly libelle: string;
  readonly droits: DroitsRole;
}

function definition(libelle: string, droits: DroitsRole): DefinitionRole {
  return Object.freeze({ libelle, droits: Object.freeze({ ...droits }) });
}

const TABLE_ROLES: ReadonlyMap<CodeRole, DefinitionRole> = new Map<CodeRole, DefinitionRole>([
  [
    'proprietaire',
    definition('Propriétaire', {
      peutEcrire: true,
      peutSupprimer: true,
      peutGererEquipe: true,
      peutGererParametres: true,
      peutVoirAudit: true,
    }),
  ],
  [
    'gestionnaire',
    definition('Gestionnaire', {
      peutEcrire: true,
      peutSupprimer: true,
      peutGererEquipe: false,
      peutGererParametres: false,
      peutVoirAudit: true,
    }),
  ],
  [
    'operateur',
    definition('Opérateur', {
      peutEcrire: true,
      peutSupprimer: false,
      peutGererEquipe: false,
      peutGererParametres: false,
      peutVoirAudit: false,
    }),
  ],
  [
    'lecteur',
    definition('Lecteur', {
      peutEcrire: false,
      peutSupprimer: false,
      peutGererEquipe: false,
      peutGererParametres: false,
      peutVoirAudit: false,
    }),
  ],
]);

/** The role codes in table order (for lists of roles on screens). */
export const CODES_ROLES: readonly CodeRole[] = Object.freeze([...TABLE_ROLES.keys()]);

/** The role that any unknown or missing value stands for: the least privileged one. */
export const ROLE_PAR_DEFAUT: CodeRole = 'lecteur';

/**
 * The role the interface runs with while no account mechanism exists yet (before the
 * accounts come into play, the single user of the device is its owner).
 */
export const ROLE_SANS_COMPTE: CodeRole = 'proprietaire';

/** Maps any stored value to a known role code; anything but the four exact codes reads as "lecteur". */
export function roleNormalise(role: unknown): CodeRole {
  // A Map (not an object literal) so that "constructor" or "__proto__" never match an inherited key.
  return typeof role === 'string' && TABLE_ROLES.has(role as CodeRole) ? (role as CodeRole) : ROLE_PAR_DEFAUT;
}

/** The five rights of a role (a frozen object shared by every caller). */
export function droitsDuRole(role: unknown): DroitsRole {
  return TABLE_ROLES.get(roleNormalise(role))!.droits;
}

/** The French label of a role. */
export function libelleDuRole(role: unknown): string {
  return TABLE_ROLES.get(roleNormalise(role))!.libelle;
}

/** The part of an account record that decides its rights. */
export interface CompteAvecRole {
  readonly role?: unknown;
}

/**
 * Rights of the current session: those of the current account's role. Without an account
 * (accounts not in use yet on this device) the owner's rights apply; once accounts exist the
 * start-up always makes one of them current, so the shell always passes it.
 */
export function droitsCourants(compte?: CompteAvecRole | null): DroitsRole {
  return droitsDuRole(compte == null ? ROLE_SANS_COMPTE : compte.role);
}
