// What the module tables went through since the last push to the sharing server, learnt from the
// store's own write notices: per table, each record written (its last committed value) or removed.
// A training record never travels, so one written as training counts as removed. A notice that
// cannot be followed exactly (another window wrote, a table was emptied) asks for everything to be
// read again: the server then gets the full snapshot, which it compares record by record.
import type { ChangementTable } from '../store/avisEcritures';
import type { Enregistrement } from '../store/enregistrements';

/** Per table, per record id: the record as now stored, or null when it is gone (or became training). */
export type Ecarts = Map<string, Map<string, Enregistrement | null>>;

function cleTexte(cle: unknown): string | null {
  return typeof cle === 'string' ? cle : typeof cle === 'number' ? String(cle) : null;
}

export class SuiviEcritures {
  private ecarts: Ecarts = new Map();
  private relire = false;

  /** Takes one notice of committed writes. */
  recevoir(changements: readonly ChangementTable[]): void {
    for (const { table, operations } of changements) {
      if (operations === null) {
        this.relire = true;
        continue;
      }
      for (const o of operations) {
        if (o.type === 'vidage') {
          this.relire = true;
          continue;
        }
        const id = cleTexte(o.type === 'mise' ? o.valeur.id : o.cle);
        if (id === null) {
          this.relire = true;
          continue;
        }
        const valeur = o.type === 'mise' && o.valeur.est_formation !== true ? (o.valeur as Enregistrement) : null;
        let parId = this.ecarts.get(table);
        if (!parId) this.ecarts.set(table, (parId = new Map()));
        parId.set(id, valeur);
      }
    }
  }

  /** True when a table must be read whole again (its changes could not be followed one by one). */
  get relectureRequise(): boolean {
    return this.relire;
  }

  /** True when no record changed since the last push. */
  get vide(): boolean {
    return !this.relire && this.ecarts.size === 0;
  }

  /** The changes heard so far, now in the caller's hands; what comes next is gathered anew. */
  prendre(): Ecarts {
    const pris = this.ecarts;
    this.ecarts = new Map();
    return pris;
  }

  /**
   * Gives back changes whose push failed: they travel at the next one, except where a later write
   * of the same record was heard meanwhile (that one is newer).
   */
  rendre(ecarts: Ecarts): void {
    for (const [table, parId] of ecarts) {
      let actuels = this.ecarts.get(table);
      if (!actuels) this.ecarts.set(table, (actuels = new Map()));
      for (const [id, valeur] of parId) if (!actuels.has(id)) actuels.set(id, valeur);
    }
  }

  /** Forgets everything: what the store holds now is about to be read whole. */
  vider(): void {
    this.ecarts = new Map();
    this.relire = false;
  }
}
