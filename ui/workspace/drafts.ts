// Drafts of new records in local storage, one per module and mode. Storage failures are ignored:
// without storage the form simply keeps no draft.

import { deviceStorage, readKey, removeKey, writeKey } from '../platform/local_storage';

export type ValeursFormulaire = Record<string, unknown>;

export function cleBrouillon(moduleId: string, formation: boolean): string {
  return `velkor-draft-${moduleId}-${formation ? 'form' : 'op'}`;
}

/** The stored draft, or null when there is none or it cannot be read as an object. */
export function lireBrouillon(moduleId: string, formation: boolean): ValeursFormulaire | null {
  const brut = readKey(deviceStorage(), cleBrouillon(moduleId, formation));
  if (!brut) return null;
  try {
    const valeur: unknown = JSON.parse(brut);
    if (!valeur || typeof valeur !== 'object' || Array.isArray(valeur)) return null;
    return valeur as ValeursFormulaire;
  } catch {
    return null;
  }
}

export function ecrireBrouillon(moduleId: string, formation: boolean, valeurs: ValeursFormulaire): void {
  let texte: string;
  try {
    texte = JSON.stringify(valeurs);
  } catch {
    return; // values that cannot be written as text keep no draft
  }
  writeKey(deviceStorage(), cleBrouillon(moduleId, formation), texte);
}

export function effacerBrouillon(moduleId: string, formation: boolean): void {
  removeKey(deviceStorage(), cleBrouillon(moduleId, formation));
}
