// Drafts of new records in local storage, one per module and mode. Storage failures are ignored:
// without storage the form simply keeps no draft.

export type ValeursFormulaire = Record<string, unknown>;

export function cleBrouillon(moduleId: string, formation: boolean): string {
  return `velkor-draft-${moduleId}-${formation ? 'form' : 'op'}`;
}

function stockage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** The stored draft, or null when there is none or it cannot be read as an object. */
export function lireBrouillon(moduleId: string, formation: boolean): ValeursFormulaire | null {
  try {
    const brut = stockage()?.getItem(cleBrouillon(moduleId, formation));
    if (!brut) return null;
    const valeur: unknown = JSON.parse(brut);
    if (!valeur || typeof valeur !== 'object' || Array.isArray(valeur)) return null;
    return valeur as ValeursFormulaire;
  } catch {
    return null;
  }
}

export function ecrireBrouillon(moduleId: string, formation: boolean, valeurs: ValeursFormulaire): void {
  try {
    stockage()?.setItem(cleBrouillon(moduleId, formation), JSON.stringify(valeurs));
  } catch {
    // No storage, or full: the form works on without a draft.
  }
}

export function effacerBrouillon(moduleId: string, formation: boolean): void {
  try {
    stockage()?.removeItem(cleBrouillon(moduleId, formation));
  } catch {
    // Ignored like every storage failure.
  }
}
