// Who is at work and on which data: the main device's session, or in collaborator mode the account
// of the network session (or of the entry kept when it ended), the shared tables' counts and
// identity, and the revision the open workspace reads its list again at.

import type { RefObject } from 'preact';
import { useEffect, useMemo, useState } from 'preact/hooks';
import { nombresParModule, compteDuShell, useEtatCollaborateur } from '../collab/client/useClientCollaborateur';
import type { ClientCollaborateur } from '../collab/client/clientCollaborateur';
import { sourceCollaborateur } from '../collab/client/sourceCollaborateur';
import { useSaisieGardee } from '../collab/client/useSaisieGardee';
import type { Structure } from '../commun/identite';
import type { DecisionSession } from './demarrage';
import type { NombresParModule } from './servicesEcrans';
import type { CompteAffiche } from './session';

export interface ContexteCompteCourant {
  collaborateur?: ClientCollaborateur;
  modeCollaborateur: boolean;
  session: DecisionSession;
  /** An entry form holds unsaved changes (filled once the navigation exists). */
  formulaireOuvert: RefObject<boolean>;
  nombres: NombresParModule;
  structure: Structure;
}

export function useCompteCourant(c: ContexteCompteCourant) {
  const etatCollaborateur = useEtatCollaborateur(c.collaborateur);
  const enCollaboration = c.modeCollaborateur && !!c.collaborateur && !!etatCollaborateur;
  const [saisieGardee, oublierSaisieGardee] = useSaisieGardee(enCollaboration ? etatCollaborateur : null, c.formulaireOuvert.current);
  const session = c.session;
  const compte: CompteAffiche | null = enCollaboration
    ? compteDuShell(etatCollaborateur.compte ?? saisieGardee?.compte ?? null)
    : session.etat === 'deverrouille' || session.etat === 'verrouille'
      ? session.compte
      : null;
  const sourceCollab = useMemo(() => (c.collaborateur ? sourceCollaborateur(c.collaborateur) : undefined), [c.collaborateur]);
  const nombresAffiches = useMemo(
    () => (enCollaboration ? nombresParModule(etatCollaborateur.tables) : c.nombres),
    [enCollaboration, etatCollaborateur?.tables, c.nombres],
  );
  // Raised when collaborators' changes arrive, through Wi-Fi sharing or a new snapshot (or a change
  // queued offline): the open workspace reads its list again.
  const [revisionDonnees, setRevisionDonnees] = useState(0);
  const tablesCollaborateur = etatCollaborateur?.tables;
  useEffect(() => {
    if (enCollaboration) setRevisionDonnees((n) => n + 1);
  }, [tablesCollaborateur]);

  return {
    etatCollaborateur,
    enCollaboration,
    saisieGardee,
    oublierSaisieGardee,
    compte,
    sourceCollab,
    nombresAffiches,
    structureAffichee: enCollaboration ? etatCollaborateur.structure : c.structure,
    revisionDonnees,
    signalerDonnees: () => setRevisionDonnees((n) => n + 1),
  };
}

export type CompteCourant = ReturnType<typeof useCompteCourant>;
