// Storages for tests: one kept in memory, one that refuses every access.
import type { StockageTexte } from './stockage';

export class StockageMemoire implements StockageTexte {
  readonly valeurs = new Map<string, string>();
  getItem(cle: string): string | null {
    return this.valeurs.get(cle) ?? null;
  }
  setItem(cle: string, valeur: string): void {
    this.valeurs.set(cle, valeur);
  }
  removeItem(cle: string): void {
    this.valeurs.delete(cle);
  }
}

export const stockage_refuse: StockageTexte = {
  getItem() {
    throw new Error('SecurityError');
  },
  setItem() {
    throw new Error('QuotaExceededError');
  },
  removeItem() {
    throw new Error('SecurityError');
  },
};
