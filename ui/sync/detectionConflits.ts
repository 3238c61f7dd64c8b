// The previous version's merge of one table of a sync package: by record version alone. Imports
// now decide against the common base (`decisionEchange.ts`) and fall back on this comparison of
// versions where a package or a record has no base.
import type { Enregistrement } from '../store';
import type { ElementConflit } from './conflits';

export interface ResultatFusion {
  /** Package records whose `id` is not here. */
  ajoutes: Enregistrement[];
  /** Package records of a higher version than the local one. */
  remplaces: Enregistrement[];
  /** Same version, different content. */
  conflits: ElementConflit[];
}

/** The record's version as a number, or undefined when it has none. */
function versionOuRien(e: Enregistrement): number | undefined {
  const v = e.version_enregistrement as unknown;
  return v === undefined || v === null ? undefined : Number(v);
}

/** Serialisation of a record without what every write changes (time and operation). */
function contenuComparable(e: Enregistrement): string {
  return JSON.stringify({ ...e, modifie_le: '', op_uuid: '' });
}

export type Comparaison = 'superieure' | 'egale' | 'autre';

/**
 * Versions compared as numbers. A record without a version is neither above nor equal to a
 * numbered one; two records without one count as the same version.
 */
export function comparerVersions(distant: Enregistrement, local: Enregistrement): Comparaison {
  const vd = versionOuRien(distant);
  const vl = versionOuRien(local);
  if (vd === undefined && vl === undefined) return 'egale';
  if (vd === undefined || vl === undefined) return 'autre';
  if (vd > vl) return 'superieure';
  return vd === vl ? 'egale' : 'autre';
}

export function detecterConflits(locaux: readonly Enregistrement[], distants: readonly Enregistrement[], table: string): ResultatFusion {
  const parId = new Map(locaux.map((e) => [String(e.id), e]));
  const resultat: ResultatFusion = { ajoutes: [], remplaces: [], conflits: [] };
  for (const distant of distants) {
    const id = String(distant.id);
    const local = parId.get(id);
    if (!local) {
      resultat.ajoutes.push(distant);
      continue;
    }
    const comparaison = comparerVersions(distant, local);
    if (comparaison === 'superieure') resultat.remplaces.push(distant);
    else if (comparaison === 'egale' && contenuComparable(local) !== contenuComparable(distant)) {
      resultat.conflits.push({ table, id, local, distant, source: 'paquet' });
    }
  }
  return resultat;
}
