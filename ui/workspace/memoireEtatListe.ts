// Per-module list state remembered for the whole run (in memory only, never stored), so that coming
// back to a module shows its list as it was left.

import { FILTRE_TOUS } from './rechercheListe';
import type { SensTri } from './triListe';

export interface EtatListe {
  recherche: string;
  filtreStatut: string;
  colonneTri: string;
  sensTri: SensTri;
  defilement: number;
}

const etatsParModule = new Map<string, EtatListe>();

/** The remembered state of a module, or its starting state from its default sort. */
export function etatListeMemorise(moduleId: string, triDefaut: { colonne: string; sens: SensTri }): EtatListe {
  const memorise = etatsParModule.get(moduleId);
  if (memorise) return { ...memorise };
  return { recherche: '', filtreStatut: FILTRE_TOUS, colonneTri: triDefaut.colonne, sensTri: triDefaut.sens, defilement: 0 };
}

export function memoriserEtatListe(moduleId: string, etat: EtatListe): void {
  etatsParModule.set(moduleId, { ...etat });
}

/** For tests: forget every module's state. */
export function oublierEtatsListe(): void {
  etatsParModule.clear();
}
