// Progress of a running import, published to whoever draws it: only that small part of the screen
// redraws at each line, not the whole workspace and its list.

export interface Progression {
  faites: number;
  total: number;
}

export class SuiviImport {
  private actuelle: Progression | null = null;
  private readonly ecouteurs = new Set<(p: Progression | null) => void>();

  get progression(): Progression | null {
    return this.actuelle;
  }

  publier(p: Progression | null): void {
    this.actuelle = p;
    for (const ecouteur of this.ecouteurs) ecouteur(p);
  }

  /** Returns the function that stops listening. */
  ecouter(ecouteur: (p: Progression | null) => void): () => void {
    this.ecouteurs.add(ecouteur);
    return () => this.ecouteurs.delete(ecouteur);
  }
}
