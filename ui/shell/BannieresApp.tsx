// The bands above the frame: in collaborator mode the connection band and the refusals received
// (or the notice that the session ended, with the entry kept), and the training band.

import { useState } from 'preact/hooks';
import { BanniereConnexion, RefusRecus, SessionTerminee } from '../collab/client/BanniereConnexion';
import type { ClientCollaborateur } from '../collab/client/clientCollaborateur';
import { BanniereFormation } from './BanniereFormation';
import type { EtatNavigation } from './etatNavigation';
import type { CompteCourant } from './useCompteCourant';

export interface PropsBannieresApp {
  courant: CompteCourant;
  collaborateur?: ClientCollaborateur;
  nav: EtatNavigation;
  modeFormation: boolean;
  onQuitterFormation(): void;
}

export function BannieresApp({ courant, collaborateur, nav, modeFormation, onQuitterFormation }: PropsBannieresApp) {
  const [synchronisation, setSynchronisation] = useState(false);
  const { enCollaboration, etatCollaborateur, saisieGardee } = courant;
  return (
    <>
      {enCollaboration && etatCollaborateur?.compte && (
        <>
          <BanniereConnexion
            compte={etatCollaborateur.compte}
            enLigne={etatCollaborateur.enLigne}
            enAttente={etatCollaborateur.enAttente}
            synchronisation={synchronisation}
            onSynchroniser={() => {
              setSynchronisation(true);
              void collaborateur!.synchroniser().finally(() => setSynchronisation(false));
            }}
            onDeconnexion={() => void collaborateur!.deconnecter()}
          />
          <RefusRecus refus={etatCollaborateur.refus} onFermer={(op) => collaborateur!.oublierRefus(op)} />
        </>
      )}
      {enCollaboration && !etatCollaborateur?.compte && saisieGardee && (
        <SessionTerminee
          message={saisieGardee.message}
          onReconnecter={() => {
            courant.oublierSaisieGardee();
            nav.revenirAccueil();
          }}
        />
      )}
      {modeFormation && <BanniereFormation onLeave={onQuitterFormation} />}
    </>
  );
}
