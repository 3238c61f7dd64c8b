// Drafts of new records in local storage, one per module and mode. Storage failures are ignored:
// without storage the form simply keeps no draft.

import { stockageAppareil, lireObjetJson, effacerCle, ecrireJson } from '../platform/stockageLocal';

export type ValeursFormulaire = Record<string, unknown>;

export function cleBrouillon(moduleId: string, formation: boolean): string {
  return `velkor-draft-${moduleId}-${formation ? 'form' : 'op'}`;
}

/** The stored draft, or null when there is none or it cannot be read as an object. */
export function lireBrouillon(moduleId: string, formation: boolean): ValeursFormulaire | null {
  return lireObjetJson(stockageAppareil(), cleBrouillon(moduleId, formation));
}

/** Values that cannot be written as text keep no draft. */
export function ecrireBrouillon(moduleId: string, formation: boolean, valeurs: ValeursFormulaire): void {
  ecrireJson(stockageAppareil(), cleBrouillon(moduleId, formation), valeurs);
}

export function effacerBrouillon(moduleId: string, formation: boolean): void {
  effacerCle(stockageAppareil(), cleBrouillon(moduleId, formation));
}
