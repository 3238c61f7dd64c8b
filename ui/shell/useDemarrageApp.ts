// The start-up of the window: what it decided (collaborator mode, session, identity, counts), the
// failure text when it could not start, and the code fetched after the first frame.

import { useEffect, useState } from 'preact/hooks';
import type { EtatSession } from '../access/session';
import type { ServicesAcces } from '../access/servicesAcces';
import { structureParDefaut, type Structure } from '../commun/identite';
import { chargerPanneaux, preparerPanneaux } from './accueil/chargementPanneaux';
import { demarrer, texteEchecDemarrage, type CrochetsDemarrage, type DecisionSession } from './demarrage';
import { prechargerEcrans } from './ecransDifferes';
import type { NombresParModule, ServicesEcrans } from './servicesEcrans';

function decisionDeSession(etat: EtatSession): DecisionSession {
  if (!etat.compte) return { etat: 'installation' };
  return etat.verrouille ? { etat: 'verrouille', compte: etat.compte, raison: etat.raison } : { etat: 'deverrouille', compte: etat.compte };
}

export function useDemarrageApp(services: ServicesEcrans, acces: ServicesAcces | undefined, crochets: CrochetsDemarrage | undefined) {
  const [pret, setPret] = useState(false);
  const [echec, setEchec] = useState('');
  const [modeCollaborateur, setModeCollaborateur] = useState(false);
  const [session, setSession] = useState<DecisionSession>({ etat: 'sans_comptes' });
  const [structure, setStructure] = useState<Structure>(structureParDefaut);
  const [nombres, setNombres] = useState<NombresParModule>({});

  useEffect(() => {
    // The home screen's panels are fetched after the first frame, while the store is being read.
    void chargerPanneaux().catch(() => undefined);
    // The other screens' code follows while the page is idle, so that none waits when it opens.
    void prechargerEcrans();
    const deciderSession = acces ? async () => decisionDeSession(await acces.decider()) : undefined;
    // The home panels' figures are computed from the same in-memory records as the counts, each as
    // soon as its store has been read.
    const source = services.sourceEnregistrements;
    const auDebutDuComptage = source ? () => preparerPanneaux(source) : undefined;
    demarrer(services, { deciderSession, auDebutDuComptage, ...crochets }).then(
      (resultat) => {
        setModeCollaborateur(resultat.modeCollaborateur);
        setSession(resultat.session);
        setStructure(resultat.identite);
        setNombres(resultat.nombres);
        setPret(true);
      },
      (e) => setEchec(texteEchecDemarrage(e)),
    );
  }, []);

  return {
    pret,
    echec,
    modeCollaborateur,
    session,
    definirSession: setSession,
    structure,
    definirStructure: setStructure,
    nombres,
    definirNombres: setNombres,
  };
}
