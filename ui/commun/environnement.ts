// What the output routines need from the platform, gathered so tests can stand in for it.
import { hotePresent, invoquer } from '../platform/pont';

export interface EnvironnementSortie {
  hotePresent(): boolean;
  invoquer<T>(commande: string, args: Record<string, unknown>): Promise<T>;
  document?: Document;
  fenetre?: Pick<Window, 'print' | 'open'>;
  URL: Pick<typeof URL, 'createObjectURL' | 'revokeObjectURL'>;
  attendre(ms: number, action: () => void): void;
}

export function environnementNavigateur(): EnvironnementSortie {
  const g = globalThis as { document?: Document; window?: Window };
  return {
    hotePresent: hotePresent,
    invoquer: invoquer,
    document: g.document,
    fenetre: g.window,
    URL,
    attendre: (ms, action) => {
      setTimeout(action, ms);
    },
  };
}

/** The reason of a failure as one French text. */
export function raison(erreur: unknown): string {
  if (erreur instanceof Error) return erreur.message;
  return typeof erreur === 'string' ? erreur : String(erreur);
}
