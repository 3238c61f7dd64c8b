// What runs on the main device once the store is open: Wi-Fi sharing with the collaborators, the
// counts following every write, and each module's list made ready while the page is idle.

import { useEffect, useState } from 'preact/hooks';
import { MODULES } from '../catalogue';
import { preparerListes } from '../workspace/listeDerivee';
import type { EquipeApp } from './proprietesApp';
import type { NombresParModule, ServicesEcrans } from './servicesEcrans';

export interface ContexteAppareilPrincipal {
  services: ServicesEcrans;
  equipe?: EquipeApp;
  pret: boolean;
  modeCollaborateur: boolean;
  /** Identifier of the current account; null when none is. */
  identifiant: string | undefined;
  idCompte: string | null;
  definirNombres(nombres: NombresParModule): void;
  recompter(): Promise<void>;
  /** Collaborators' changes of records arrived. */
  signalerDonnees(): void;
}

/** Answers the revision of the accounts, raised when collaborators' accounts change. */
export function useAppareilPrincipal(c: ContexteAppareilPrincipal): number {
  const { services, equipe, pret, modeCollaborateur } = c;
  const [revisionComptes, setRevisionComptes] = useState(0);

  // Wi-Fi sharing runs on the main device only, once the store is open.
  useEffect(() => {
    if (!equipe || !pret || modeCollaborateur) return;
    const stop = equipe.controleur.ecouterChangements((changement) => {
      if (changement === 'donnees') {
        void c.recompter();
        c.signalerDonnees();
      } else {
        setRevisionComptes((n) => n + 1);
      }
    });
    void equipe.controleur.initialiser();
    return () => {
      stop();
      equipe.controleur.fermer();
    };
  }, [pret, modeCollaborateur]);

  useEffect(() => equipe?.controleur.definirUtilisateur(c.identifiant), [c.identifiant]);

  // On the main device the counts follow every change of records as it is written, whoever writes.
  useEffect(() => (pret && !modeCollaborateur ? services.suivreNombres?.(c.definirNombres) : undefined), [pret, modeCollaborateur]);
  // Once a session is open, each module's list is made ready while the page is idle, so that
  // opening a module shows it at once (nothing is read behind the lock screen).
  useEffect(() => {
    const source = services.sourceEnregistrements;
    return pret && !modeCollaborateur && c.idCompte !== null && source ? preparerListes(MODULES, source) : undefined;
  }, [pret, modeCollaborateur, c.idCompte]);

  return revisionComptes;
}
