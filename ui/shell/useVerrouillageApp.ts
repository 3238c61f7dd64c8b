// Locking and unlocking the window: by hand, after inactivity on the main device, and in
// collaborator mode the network session closed after 5 minutes without input.

import { useVerrouillageAutomatique } from '../access/useVerrouillageAutomatique';
import { DELAI_VERROUILLAGE_COLLABORATEUR_MS } from '../access/verrouillageAuto';
import type { ServicesAcces } from '../access/servicesAcces';
import type { ClientCollaborateur } from '../collab/client/clientCollaborateur';
import type { DecisionSession } from './demarrage';
import type { EtatNavigation } from './etatNavigation';
import type { CompteAffiche } from './session';

/** Collaborator mode closes the network session (instead of locking) after 5 minutes without input. */
const RAISONS_COLLABORATEUR = {
  delaiMs: DELAI_VERROUILLAGE_COLLABORATEUR_MS,
  raisonInactivite: "Session Wi-Fi expirée après 5 minutes d'inactivité.",
  raisonArrierePlan: "Session Wi-Fi fermée après 5 minutes d'inactivité.",
};

export interface ContexteVerrouillage {
  acces?: ServicesAcces;
  collaborateur?: ClientCollaborateur;
  nav: EtatNavigation;
  modeCollaborateur: boolean;
  session: DecisionSession;
  definirSession(maj: DecisionSession | ((s: DecisionSession) => DecisionSession)): void;
  /** A network session is open in collaborator mode. */
  sessionCollaborateur: boolean;
}

export function useVerrouillageApp(c: ContexteVerrouillage) {
  const { acces, nav, definirSession } = c;
  const verrouiller = (raison: string) => {
    acces?.verrouiller();
    nav.fermerMenus();
    definirSession((s) => (s.etat === 'deverrouille' ? { etat: 'verrouille', compte: s.compte, raison: raison } : s));
  };
  const deverrouille = (compte: CompteAffiche) => {
    definirSession({ etat: 'deverrouille', compte });
    nav.revenirAccueil();
  };
  useVerrouillageAutomatique(!!acces && !c.modeCollaborateur && c.session.etat === 'deverrouille', verrouiller);
  useVerrouillageAutomatique(c.sessionCollaborateur, (raison) => void c.collaborateur?.deconnecter(raison), RAISONS_COLLABORATEUR);
  return { verrouiller, deverrouille };
}
