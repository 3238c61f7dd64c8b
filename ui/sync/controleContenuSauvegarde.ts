// What a decrypted backup must hold before anything local is touched: at least one of this
// program's module tables, records that carry an `id`, and values nested no deeper than the rest of
// the system accepts (the host refuses a snapshot nested beyond 64 levels, so a restored record
// nested deeper could never be shared again).
import { APPLICATION, MODULES } from '../catalogue';

/** Deepest nesting a restored record or identity may have, the record itself counting as 1. */
export const PROFONDEUR_MAX_FICHE = 32;

/**
 * A backup whose passphrase was right but whose content cannot be restored: its message says what
 * is wrong, where "Phrase secrète incorrecte…" would mislead.
 */
export class ErreurContenuSauvegarde extends Error {
  constructor(message: string, options?: { cause?: unknown }) {
    super(message, options);
    this.name = 'ErreurContenuSauvegarde';
  }
}

export const ERREUR_SANS_TABLE = `Restauration refusée : fichier de sauvegarde invalide, il ne contient aucune table de ${APPLICATION.nom}.`;
export const ERREUR_CONTENU_ILLISIBLE =
  'Restauration refusée : fichier de sauvegarde invalide, son contenu déchiffré est illisible (un objet JSON est attendu).';

/**
 * Nesting depth of `valeur` (a scalar is 0, `{}` or `[]` is 1), counted without recursion so that
 * a hostile file cannot exhaust the stack; stops once `limite` is passed.
 */
export function profondeur(valeur: unknown, limite: number): number {
  let max = 0;
  const pile: [unknown, number][] = [[valeur, 1]];
  while (pile.length > 0) {
    const [v, niveau] = pile.pop()!;
    if (typeof v !== 'object' || v === null) continue;
    if (niveau > max) max = niveau;
    if (max > limite) return max;
    for (const enfant of Array.isArray(v) ? v : Object.values(v)) {
      if (typeof enfant === 'object' && enfant !== null) pile.push([enfant, niveau + 1]);
    }
  }
  return max;
}

const aUnIdentifiant = (e: Record<string, unknown>) =>
  (typeof e.id === 'string' && e.id.trim() !== '') || (typeof e.id === 'number' && Number.isFinite(e.id));

/** Refuses, with a precise French sentence, a content that a restore must not write. */
export function verifierContenuSauvegarde(contenu: Record<string, unknown>): void {
  const tables = MODULES.filter((m) => Array.isArray(contenu[m.table]));
  if (tables.length === 0) throw new ErreurContenuSauvegarde(ERREUR_SANS_TABLE);
  for (const m of tables) {
    (contenu[m.table] as unknown[]).forEach((e, i) => {
      const position = `la fiche n° ${i + 1} de « ${m.nomCourt || m.nom} »`;
      if (typeof e !== 'object' || e === null || Array.isArray(e) || !aUnIdentifiant(e as Record<string, unknown>)) {
        throw new ErreurContenuSauvegarde(`Restauration refusée : fichier de sauvegarde invalide, ${position} n’a pas d’identifiant (id).`);
      }
      if (profondeur(e, PROFONDEUR_MAX_FICHE) > PROFONDEUR_MAX_FICHE) {
        throw new ErreurContenuSauvegarde(
          `Restauration refusée : fichier de sauvegarde invalide, ${position} est imbriquée sur plus de ${PROFONDEUR_MAX_FICHE} niveaux.`,
        );
      }
    });
  }
  if (profondeur(contenu.structure, PROFONDEUR_MAX_FICHE) > PROFONDEUR_MAX_FICHE) {
    throw new ErreurContenuSauvegarde(
      `Restauration refusée : fichier de sauvegarde invalide, l’identité de l’atelier est imbriquée sur plus de ${PROFONDEUR_MAX_FICHE} niveaux.`,
    );
  }
}
