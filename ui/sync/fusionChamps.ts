// The three-way merge of one record, field by field: against the common base, a field changed on
// one side only is taken from that side; a field changed on both sides to different values is a
// question for a person. Calculated fields are never asked: they follow from the merged values.
import { calculerChamps, moduleParTable } from '../catalogue';
import { contenuCanonique, type Enregistrement } from '../store';
import { CHAMPS_IGNORES } from './comparaisonConflit';
import type { ChoixConflit } from './conflits';

/** A field changed on both sides to different values. */
export interface QuestionChamp {
  cle: string;
  base: unknown;
  local: unknown;
  distant: unknown;
}

/** A field taken without asking, and from which side. */
export interface ChampRepris {
  cle: string;
  cote: ChoixConflit;
}

export interface AnalyseFusion {
  questions: QuestionChamp[];
  repris: ChampRepris[];
}

function pareil(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if ((a === undefined || a === null) && (b === undefined || b === null)) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  return contenuCanonique({ v: a }) === contenuCanonique({ v: b });
}

function champsCalcules(table: string): ReadonlySet<string> {
  const module = moduleParTable(table);
  return new Set(module ? module.champs.filter((c) => c.type === 'calcule').map((c) => c.cle) : []);
}

/** The keys compared: local ones in their order, then the distant ones not listed, minus the envelope. */
function clesComparees(local: Record<string, unknown>, distant: Record<string, unknown>): string[] {
  return [...new Set([...Object.keys(local), ...Object.keys(distant)])].filter((c) => !CHAMPS_IGNORES.has(c));
}

/**
 * Sorts the fields of the two sides against `base` (null: no common base known, so every field
 * that differs is a question). Calculated fields are left out: they are recomputed.
 */
export function analyserFusion(
  table: string,
  base: Record<string, unknown> | null,
  local: Record<string, unknown>,
  distant: Record<string, unknown>,
): AnalyseFusion {
  const calcules = champsCalcules(table);
  const questions: QuestionChamp[] = [];
  const repris: ChampRepris[] = [];
  for (const cle of clesComparees(local, distant)) {
    if (calcules.has(cle)) continue;
    const l = local[cle];
    const d = distant[cle];
    if (pareil(l, d)) continue;
    const b = base ? base[cle] : undefined;
    if (base && pareil(l, b)) repris.push({ cle, cote: 'distant' });
    else if (base && pareil(d, b)) repris.push({ cle, cote: 'local' });
    else questions.push({ cle, base: b, local: l, distant: d });
  }
  return { questions, repris };
}

/**
 * The merged record: the local record, each differing field taken from the side the merge or the
 * person chose (a question without an answer keeps the local value), calculated fields
 * recomputed. The envelope stays the local one; the caller versions it.
 */
export function fusionner(
  table: string,
  analyse: AnalyseFusion,
  local: Enregistrement,
  distant: Enregistrement,
  reponses: Readonly<Record<string, ChoixConflit>>,
): Enregistrement {
  const resultat: Record<string, unknown> = { ...local };
  const prendre = (cle: string, cote: ChoixConflit) => {
    if (cote !== 'distant') return;
    if ((distant as Record<string, unknown>)[cle] === undefined) delete resultat[cle];
    else resultat[cle] = (distant as Record<string, unknown>)[cle];
  };
  for (const r of analyse.repris) prendre(r.cle, r.cote);
  for (const q of analyse.questions) prendre(q.cle, reponses[q.cle] ?? 'local');
  const module = moduleParTable(table);
  return (module ? { ...resultat, ...calculerChamps(module, resultat) } : resultat) as Enregistrement;
}

/** Whose values the merged record holds: one side only, or both. */
export function origineFusion(analyse: AnalyseFusion, reponses: Readonly<Record<string, ChoixConflit>>): ChoixConflit | 'fusion' {
  const cotes = new Set<ChoixConflit>([...analyse.repris.map((r) => r.cote), ...analyse.questions.map((q) => reponses[q.cle] ?? 'local')]);
  if (cotes.size === 2) return 'fusion';
  return cotes.has('distant') ? 'distant' : 'local';
}
