// The one navigation of the run, and what an arrival on a screen starts: the home counts read
// again, the settings screen read afresh with its message box emptied.

import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { DroitsRole } from '../commun/roles';
import { MODULES } from '../catalogue';
import { lireConflits, viderConflits } from '../sync/conflits';
import { fermerDialogueSauvegarde } from '../sync/fermetureSauvegarde';
import { EtatNavigation } from './etatNavigation';
import { lierDemandesRetour } from './liaisonsRetour';
import { useNavigation } from './useNavigation';

export interface ContexteNavigation {
  droits: DroitsRole;
  modeCollaborateur: boolean;
  /** The layout of the device: a change closes the menus, which belong to one layout. */
  disposition: string;
  recompter(): Promise<void>;
}

export function useNavigationApp(c: ContexteNavigation) {
  // Raised at every arrival on the settings screen, which then reads its preferences afresh.
  const [ouverturesParametres, setOuverturesParametres] = useState(0);
  // The settings screen's message box; the backup tools write to it too.
  const [messageParametres, setMessageParametres] = useState<string | null>(null);
  // The navigation reads the session through a ref so that one instance serves the whole run.
  const actuel = useRef(c);
  actuel.current = c;

  const nav = useMemo(
    () =>
      new EtatNavigation(
        {
          droits: () => actuel.current.droits,
          modeCollaborateur: () => actuel.current.modeCollaborateur,
          arrivee: (ecran) => {
            if (ecran === 'accueil') void actuel.current.recompter();
            if (ecran === 'parametres') {
              setOuverturesParametres((n) => n + 1);
              setMessageParametres(null);
            }
          },
          remonterEnHaut: () => window.scrollTo(0, 0),
          fermerDialogueSauvegarde,
          effacerConflits: () => {
            if (lireConflits().length === 0) return false;
            viderConflits();
            return true;
          },
        },
        MODULES[0].id,
      ),
    [],
  );
  const instantane = useNavigation(nav);

  useEffect(() => lierDemandesRetour(window, () => nav.retour()), []);
  useEffect(() => nav.fermerMenus(), [c.disposition]);

  return { nav, instantane, ouverturesParametres, messageParametres, definirMessageParametres: setMessageParametres };
}
