// Learners' progress: one entry per learner and module, the marking of an evaluation and what the
// training screen keeps of the stored entries.
import { ABREVIATION_PRODUIT, aujourdhui, type DefinitionModule } from '../catalogue';
import { texteOuRien } from '../catalogue/textes';
import type { Question } from './questions';

export const NOTE_REUSSITE = 14;
export const POINTS_PAR_BONNE_REPONSE = 4;

export const MESSAGE_EVALUATION_INCOMPLETE = "Répondez à l'ensemble des 5 questions avant de valider votre évaluation.";

export type EtatProgression = 'reussi' | 'en_cours';

/** A stored progress entry of the `formation` store. */
export interface Progression {
  id: string;
  apprenant_id: string;
  module_id: string;
  etat: EtatProgression;
  note: number;
  date_reussite?: string;
  date_delivrance?: string;
  reference: string;
}

/** What the training screen keeps of a module's entry. */
export interface Suivi {
  note?: number;
  dateReussite?: string;
  dateDelivrance?: string;
  reference?: string;
}

/** Question id → index of the chosen answer. */
export type Reponses = Readonly<Record<string, number>>;

export function idProgression(apprenant: string, moduleId: string): string {
  return `${apprenant}::${moduleId}`;
}

function quatreDerniersChiffres(maintenantMs: number): string {
  return String(Math.trunc(Math.abs(maintenantMs)))
    .padStart(4, '0')
    .slice(-4);
}

/** "CERT-ZQV-MODULE1-7338": created at a module's first evaluation, never changed. */
export function referenceCertificat(moduleId: string, maintenantMs: number): string {
  return `CERT-${ABREVIATION_PRODUIT}-${moduleId.toUpperCase()}-${quatreDerniersChiffres(maintenantMs)}`;
}

/** "DIPL-ZQV-4821": a new one at each opening of the diploma, not stored. */
export function referenceDiplome(maintenantMs: number): string {
  return `DIPL-${ABREVIATION_PRODUIT}-${quatreDerniersChiffres(maintenantMs)}`;
}

/**
 * The learner's progress by module id, from every stored entry: other learners' entries and
 * entries without a module id are ignored; a mark is kept only when it is a number.
 */
export function suivisDeApprenant(entrees: readonly unknown[], apprenant: string): Map<string, Suivi> {
  const suivis = new Map<string, Suivi>();
  for (const e of entrees) {
    if (typeof e !== 'object' || e === null) continue;
    const p = e as Record<string, unknown>;
    if (p.apprenant_id !== apprenant || typeof p.module_id !== 'string') continue;
    const note = typeof p.note === 'number' && Number.isFinite(p.note) ? p.note : undefined;
    suivis.set(p.module_id, {
      note,
      dateReussite: texteOuRien(p.date_reussite),
      dateDelivrance: texteOuRien(p.date_delivrance),
      reference: texteOuRien(p.reference),
    });
  }
  return suivis;
}

export function estReussi(suivi: Suivi | undefined): boolean {
  return (suivi?.note ?? 0) >= NOTE_REUSSITE;
}

export type BadgeFormation = { texte: 'À commencer' | 'Réussi' | 'À reprendre'; couleur: 'orange' | 'green' };

export function badgeDuModule(suivi: Suivi | undefined): BadgeFormation {
  if (suivi?.note === undefined) return { texte: 'À commencer', couleur: 'orange' };
  return estReussi(suivi) ? { texte: 'Réussi', couleur: 'green' } : { texte: 'À reprendre', couleur: 'orange' };
}

export type ResultatEvaluation =
  { ok: false; message: string } | { ok: true; progression: Progression; note: number; bonnes: number; message: string };

export interface Evaluation {
  apprenant: string;
  module: DefinitionModule;
  questions: readonly Question[];
  reponses: Reponses;
  /** The learner's stored entry for this module, when there is one. */
  stockee: Suivi | undefined;
  maintenant: Date;
}

/**
 * Marks an evaluation: four points a right answer, the best mark kept, the reference of the first
 * evaluation kept, the dates of the first success kept. The message speaks of this attempt's mark.
 */
export function corrigerEvaluation(e: Evaluation): ResultatEvaluation {
  const repondues = e.questions.filter((q) => Number.isInteger(e.reponses[q.id])).length;
  if (repondues < e.questions.length) return { ok: false, message: MESSAGE_EVALUATION_INCOMPLETE };

  const bonnes = e.questions.filter((q) => e.reponses[q.id] === q.bonne).length;
  const note = bonnes * POINTS_PAR_BONNE_REPONSE;
  const meilleure = Math.max(e.stockee?.note ?? 0, note);
  const reussi = meilleure >= NOTE_REUSSITE;
  const jour = aujourdhui(e.maintenant);
  const progression: Progression = {
    id: idProgression(e.apprenant, e.module.id),
    apprenant_id: e.apprenant,
    module_id: e.module.id,
    etat: reussi ? 'reussi' : 'en_cours',
    note: meilleure,
    reference: e.stockee?.reference ?? referenceCertificat(e.module.id, e.maintenant.getTime()),
  };
  const dateReussite = reussi ? (e.stockee?.dateReussite ?? jour) : e.stockee?.dateReussite;
  const dateDelivrance = reussi ? (e.stockee?.dateDelivrance ?? jour) : e.stockee?.dateDelivrance;
  if (dateReussite !== undefined) progression.date_reussite = dateReussite;
  if (dateDelivrance !== undefined) progression.date_delivrance = dateDelivrance;

  const message =
    note >= NOTE_REUSSITE
      ? `Évaluation réussie pour « ${e.module.nom} » : ${note}/20 (${bonnes}/5 bonnes réponses). Certificat officiel débloqué !`
      : `Note obtenue : ${note}/20 (${bonnes}/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.`;
  return { ok: true, progression, note, bonnes, message };
}

/** The stored entry read back as the screen keeps it (after a save, without reading the store again). */
export function suiviDe(p: Progression): Suivi {
  return { note: p.note, dateReussite: p.date_reussite, dateDelivrance: p.date_delivrance, reference: p.reference };
}
