// What the window shows before the application itself: the join screen of a collaborator's
// browser, the first setup of the main device, or its unlock screen.

import { EcranDeverrouillage } from '../access/EcranDeverrouillage';
import { EcranInstallation } from '../access/EcranInstallation';
import type { ServicesAcces } from '../access/servicesAcces';
import { APPLICATION } from '../catalogue';
import type { ClientCollaborateur, EtatCollaborateur } from '../collab/client/clientCollaborateur';
import { appliquerStructure, type Structure } from '../commun/identite';
import type { ContenuFenetre } from './contenuFenetre';
import type { DecisionSession } from './demarrage';
import { Differe } from './Differe';
import { ECRAN_REJOINDRE } from './ecransDifferes';
import { EnTeteReduit } from './EnTete';
import type { EtatNavigation } from './etatNavigation';
import type { CompteAffiche } from './session';

export interface PropsEcransAvantSession {
  contenu: Exclude<ContenuFenetre, 'application'>;
  acces?: ServicesAcces;
  collaborateur?: ClientCollaborateur;
  etatCollaborateur: EtatCollaborateur | null;
  session: DecisionSession;
  nav: EtatNavigation;
  onStructure(structure: Structure): void;
  onDeverrouille(compte: CompteAffiche): void;
}

export function EcransAvantSession(p: PropsEcransAvantSession) {
  const { contenu, acces, collaborateur, etatCollaborateur, session } = p;
  return (
    <div class="velkor-app">
      <EnTeteReduit applicationName={APPLICATION.nom} />
      {contenu === 'rejoindre' && collaborateur && etatCollaborateur && (
        <Differe
          code={ECRAN_REJOINDRE}
          nom="l'écran de connexion à l'appareil principal"
          rendu={(m) => (
            <m.EcranRejoindre
              applicationName={APPLICATION.nom}
              structureNom={etatCollaborateur.info?.structure_nom ?? ''}
              invite={etatCollaborateur.invite}
              messageInitial={etatCollaborateur.messageRejoindre}
              api={collaborateur.api}
              deviceLabel={collaborateur.libelleAppareil}
              onConnecte={async (ouverte) => {
                p.nav.revenirAccueil();
                await collaborateur.ouvrirSession(ouverte);
              }}
            />
          )}
        />
      )}
      {contenu === 'installation' && acces && (
        <EcranInstallation
          nomApplication={APPLICATION.nom}
          acces={acces}
          onTermine={(compte, enregistree) => {
            p.onStructure(appliquerStructure(enregistree));
            p.onDeverrouille(compte);
          }}
        />
      )}
      {contenu === 'deverrouillage' && acces && session.etat === 'verrouille' && (
        <EcranDeverrouillage nomApplication={APPLICATION.nom} raison={session.raison} acces={acces} onDeverrouille={p.onDeverrouille} />
      )}
    </div>
  );
}
