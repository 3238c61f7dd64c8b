// What the application shell is given: the services of each room it shows.

import type { CarteMontee } from '../access/EcranEquipe';
import type { InvitationAffichee } from '../access/invitationAffichee';
import type { ServicesAcces } from '../access/servicesAcces';
import type { ServicesEquipe } from '../access/servicesEquipe';
import type { ControleurPartage } from '../collab/controleurPartage';
import type { ClientCollaborateur } from '../collab/client/clientCollaborateur';
import type { ServicesParametres } from '../documents/parametres/servicesParametres';
import type { ServicesSync } from '../sync/servicesSync';
import type { CrochetsDemarrage } from './demarrage';
import type { ServicesEcrans } from './servicesEcrans';

export interface PropsApp {
  services: ServicesEcrans;
  crochets?: CrochetsDemarrage;
  /** Accounts of the main device: start-up decision, setup, unlock and lock. */
  acces?: ServicesAcces;
  /** The settings screen's saves; without them the settings screen is not offered. */
  parametres?: ServicesParametres;
  /** Encrypted backups, sync packages and conflict resolution on the record store. */
  sync?: ServicesSync;
  /** The collaborator client, used when start-up finds the page in a collaborator's browser. */
  collaborateur?: ClientCollaborateur;
  /** The team screen and Wi-Fi sharing of the main device; without them the team screen shows nothing. */
  equipe?: EquipeApp;
}

export interface EquipeApp {
  services: ServicesEquipe;
  controleur: ControleurPartage;
  invitationAffichee: InvitationAffichee;
  /** The sync package actions, mounted at the foot of the team screen. */
  carteSync?: CarteMontee;
}
