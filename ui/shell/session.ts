// The session as the shell sees it: the current account (none while accounts are not in use
// on this device) and the rights it runs with.

import { droits_courants, libelle_du_role, type DroitsRole } from '../access/roles';

export interface ShellAccount {
  id: string;
  identifiant: string;
  nom_complet?: string;
  role: string;
}

/** User name written in the journal when no account is current. */
export const USER_WITHOUT_ACCOUNT = 'proprietaire';

export function sessionRights(account: ShellAccount | null): DroitsRole {
  return droits_courants(account);
}

export function sessionUser(account: ShellAccount | null): string {
  return account?.identifiant ?? USER_WITHOUT_ACCOUNT;
}

/** Full name and role label shown on the home dashboard. */
export function sessionDisplay(account: ShellAccount | null): { nom: string; role: string } {
  return {
    nom: account ? account.nom_complet || account.identifiant : USER_WITHOUT_ACCOUNT,
    role: libelle_du_role(account ? account.role : 'proprietaire'),
  };
}

export interface LockTexts {
  /** Accessible name of the header button. */
  bouton: string;
  /** Tooltip of the header button. */
  titre: string;
  /** Entry of the modules menu. */
  menu: string;
  /** Entry of the "Plus" menu. */
  plus: string;
}

export function lockTexts(collaboratorMode: boolean, identifiant: string): LockTexts {
  return collaboratorMode
    ? { bouton: 'Déconnecter la session Wi-Fi', titre: 'Déconnexion (' + identifiant + ')', menu: 'Déconnexion Wi-Fi', plus: 'Déconnexion Wi-Fi' }
    : { bouton: 'Verrouiller la session', titre: 'Verrouiller (' + identifiant + ')', menu: 'Verrouiller la session', plus: 'Verrouiller' };
}
