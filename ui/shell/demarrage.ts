// The start-up sequence of the interface, up to the point where the window can show something.

import { structureParDefaut, type Structure } from '../documents/identite';
import type { ModuleCounts, ShellServices } from './services';
import type { ShellAccount } from './session';

/** Outcome of the session decision taken once the store is open. */
export type SessionDecision =
  | { kind: 'sans_comptes' }
  | { kind: 'installation' }
  | { kind: 'deverrouille'; account: ShellAccount }
  | { kind: 'verrouille'; account: ShellAccount; reason: string };

export interface StartupHooks {
  /** Whether this interface runs on a collaborator's device; the start-up ends there when it does. */
  detectCollaboratorMode?(): Promise<boolean>;
  /** The session decision of the accounts; without it the device runs without accounts. */
  decideSession?(): Promise<SessionDecision>;
  /** The organisation identity laid over its defaults. */
  readIdentity?(): Promise<Structure>;
}

export interface StartupOutcome {
  collaboratorMode: boolean;
  session: SessionDecision;
  identity: Structure;
  counts: ModuleCounts;
}

export async function runStartup(services: ShellServices, hooks: StartupHooks = {}): Promise<StartupOutcome> {
  if (await hooks.detectCollaboratorMode?.()) {
    return { collaboratorMode: true, session: { kind: 'sans_comptes' }, identity: structureParDefaut(), counts: {} };
  }
  await services.open();
  const session = (await hooks.decideSession?.()) ?? { kind: 'sans_comptes' };
  const identity = (await hooks.readIdentity?.()) ?? structureParDefaut();
  const counts = await services.countRecords();
  return { collaboratorMode: false, session, identity, counts };
}

export function startupFailureText(e: unknown): string {
  return 'Démarrage impossible : ' + (e instanceof Error ? e.message : String(e));
}
