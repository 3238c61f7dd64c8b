// What the screens of the application's frame are drawn from: the services, the session, the
// navigation and the shell's state they share, gathered once per drawing of the shell.

import type { DroitsRole } from '../commun/roles';
import type { Structure } from '../commun/identite';
import type { StockageCleValeur } from '../platform/stockageLocal';
import type { EtatNavigation, InstantaneNavigation } from './etatNavigation';
import type { PropsApp } from './proprietesApp';
import type { CompteAffiche } from './session';
import type { CompteCourant } from './useCompteCourant';

export interface ContexteEcrans extends PropsApp {
  stockage: StockageCleValeur | null;
  nav: EtatNavigation;
  instantane: InstantaneNavigation;
  courant: CompteCourant;
  compte: CompteAffiche | null;
  droits: DroitsRole;
  modeCollaborateur: boolean;
  telephone: boolean;
  /** The main device's organisation identity, as the settings edit it. */
  structure: Structure;
  definirStructure(structure: Structure): void;
  modeFormation: boolean;
  definirModeFormation(actif: boolean): void;
  /** Reads the counts of the home screen again (main device). */
  recompter(): Promise<void>;
  messageEquipe: { texte: string } | null;
  revisionComptes: number;
  ouverturesParametres: number;
  messageParametres: string | null;
  definirMessageParametres(message: string | null): void;
}
