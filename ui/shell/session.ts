// The session as the shell sees it: the current account (none while accounts are not in use
// on this device) and the rights it runs with.

import { droitsCourants, libelleDuRole, type DroitsRole } from '../commun/roles';

export interface CompteAffiche {
  id: string;
  identifiant: string;
  nom_complet?: string;
  role: string;
}

/** User name written in the journal when no account is current. */
export const UTILISATEUR_SANS_COMPTE = 'proprietaire';

export function droitsSession(account: CompteAffiche | null): DroitsRole {
  return droitsCourants(account);
}

export function utilisateurSession(account: CompteAffiche | null): string {
  return account?.identifiant ?? UTILISATEUR_SANS_COMPTE;
}

/** Full name and role label shown on the home dashboard. */
export function affichageSession(account: CompteAffiche | null): { nom: string; role: string } {
  return {
    nom: account ? account.nom_complet || account.identifiant : UTILISATEUR_SANS_COMPTE,
    role: libelleDuRole(account ? account.role : 'proprietaire'),
  };
}

export interface TextesVerrouillage {
  /** Accessible name of the header button. */
  bouton: string;
  /** Tooltip of the header button. */
  titre: string;
  /** Entry of the modules menu. */
  menu: string;
  /** Entry of the "Plus" menu. */
  plus: string;
}

export function textesVerrouillage(collaboratorMode: boolean, identifiant: string): TextesVerrouillage {
  return collaboratorMode
    ? {
        bouton: 'Déconnecter la session Wi-Fi',
        titre: 'Déconnexion (' + identifiant + ')',
        menu: 'Déconnexion Wi-Fi',
        plus: 'Déconnexion Wi-Fi',
      }
    : { bouton: 'Verrouiller la session', titre: 'Verrouiller (' + identifiant + ')', menu: 'Verrouiller la session', plus: 'Verrouiller' };
}
