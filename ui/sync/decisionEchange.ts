// What an import does with one record, given what each side holds and the common base: take the
// other side's state, keep ours, or ask a person. Pure, so the rules read as a table in the tests.
import { EMPREINTE_SUPPRIMEE, empreinteContenu, type BaseCommune, type Enregistrement } from '../store';
import { comparerVersions } from './detectionConflits';

/** One side of a record: present, deleted (a tombstone), or unknown to that side. */
export type EtatFiche = { enregistrement: Enregistrement } | { supprime: true } | null;

export interface SituationFiche {
  local: EtatFiche;
  distant: EtatFiche;
  /** This device's base (its last exchange of the record). */
  baseLocale?: BaseCommune;
  /** The sender's base, as its package says. */
  baseDistante?: BaseCommune;
  /** The package carries bases (written by this version); a previous version's package has none. */
  avecBases: boolean;
}

/**
 * "identique": both sides hold the same state; "prendre": the other side's state replaces ours
 * (added, replaced or deleted); "garder": ours stays; "conflit": both changed since the base.
 * `anciennesRegles`: decided by the rules of packages without bases (version numbers).
 */
export type Decision = { type: 'identique' | 'garder' | 'conflit' } | { type: 'prendre'; anciennesRegles: boolean };

export function empreinteEtat(etat: EtatFiche): string | null {
  if (!etat) return null;
  return 'supprime' in etat ? EMPREINTE_SUPPRIMEE : empreinteContenu(etat.enregistrement);
}

function version(e: Enregistrement): number | undefined {
  const v = (e as Record<string, unknown>).version_enregistrement;
  return v === undefined || v === null ? undefined : Number(v);
}

/** A record still at its first version was never changed since its creation. */
function changeDepuisCreation(e: Enregistrement): boolean {
  const v = version(e);
  return v !== undefined && v > 1;
}

/**
 * The rules of packages without bases: versions compared as numbers, the higher one replacing;
 * equal versions with different content are a conflict; a deletion applies; a record deleted here
 * comes back. With no base on either side (`sansBase`), a deletion against a record changed since
 * its creation (version above 1) is asked rather than applied: nobody can tell it was seen.
 */
function anciennesRegles(local: EtatFiche, distant: EtatFiche, sansBase: boolean): Decision {
  const prendre: Decision = { type: 'prendre', anciennesRegles: true };
  if (!local || !distant) return prendre;
  if ('supprime' in local) return prendre;
  if ('supprime' in distant) return sansBase && changeDepuisCreation(local.enregistrement) ? { type: 'conflit' } : prendre;
  const comparaison = comparerVersions(distant.enregistrement, local.enregistrement);
  if (comparaison === 'superieure') return prendre;
  return comparaison === 'egale' ? { type: 'conflit' } : { type: 'garder' };
}

export function deciderEchange(s: SituationFiche): Decision {
  const l = empreinteEtat(s.local);
  const d = empreinteEtat(s.distant);
  if (d === null) return { type: 'garder' };
  if (l === d) return { type: 'identique' };
  if (l === null) return { type: 'prendre', anciennesRegles: false };
  const bl = s.baseLocale?.empreinte;
  const bd = s.baseDistante?.empreinte;
  // The other side built on exactly what we hold: a plain step forward.
  if (bd !== undefined && l === bd) return { type: 'prendre', anciennesRegles: false };
  // The other side holds what we last exchanged: old news, our later change stays.
  if (bl !== undefined && d === bl) return { type: 'garder' };
  if (bd !== undefined) return d === bd ? { type: 'garder' } : { type: 'conflit' };
  if (s.avecBases) {
    // The sender never exchanged this record: it is new or changed there.
    if (bl !== undefined && l === bl) return { type: 'prendre', anciennesRegles: false };
    if (bl !== undefined) return { type: 'conflit' };
    return anciennesRegles(s.local, s.distant, true);
  }
  // A previous version's package: its rules, plus a conflict when both sides changed since our base.
  if (bl !== undefined) return l === bl ? anciennesRegles(s.local, s.distant, false) : { type: 'conflit' };
  return anciennesRegles(s.local, s.distant, true);
}
