// The start-up sequence of the interface, up to the point where the window can show something.

import { structureParDefaut, type Structure } from '../commun/identite';
import type { NombresParModule, ServicesEcrans } from './servicesEcrans';
import type { CompteAffiche } from './session';

/** Outcome of the session decision taken once the store is open. */
export type DecisionSession =
  | { etat: 'sans_comptes' }
  | { etat: 'installation' }
  | { etat: 'deverrouille'; compte: CompteAffiche }
  | { etat: 'verrouille'; compte: CompteAffiche; raison: string };

export interface CrochetsDemarrage {
  /** Whether this interface runs on a collaborator's device; the start-up ends there when it does. */
  detecterModeCollaborateur?(): Promise<boolean>;
  /** The session decision of the accounts; without it the device runs without accounts. */
  deciderSession?(): Promise<DecisionSession>;
  /** The organisation identity laid over its defaults. */
  lireIdentite?(): Promise<Structure>;
  /** Told on the main device as its records start being read for the counts. */
  auDebutDuComptage?(): void;
}

export interface ResultatDemarrage {
  modeCollaborateur: boolean;
  session: DecisionSession;
  identite: Structure;
  nombres: NombresParModule;
}

export async function demarrer(services: ServicesEcrans, hooks: CrochetsDemarrage = {}): Promise<ResultatDemarrage> {
  if (await hooks.detecterModeCollaborateur?.()) {
    return { modeCollaborateur: true, session: { etat: 'sans_comptes' }, identite: structureParDefaut(), nombres: {} };
  }
  await services.ouvrir();
  const session = (await hooks.deciderSession?.()) ?? { etat: 'sans_comptes' };
  const identity = (await hooks.lireIdentite?.()) ?? structureParDefaut();
  hooks.auDebutDuComptage?.();
  const counts = await services.compterFiches();
  return { modeCollaborateur: false, session, identite: identity, nombres: counts };
}

export function texteEchecDemarrage(e: unknown): string {
  return 'Démarrage impossible : ' + (e instanceof Error ? e.message : String(e));
}
