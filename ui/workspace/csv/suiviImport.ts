// The page's CSV import, followed wherever the user goes: its progress while it runs, then its
// outcome kept as a notice until the user closes it. An import outlives the module screen that
// started it, so its state lives here and not in that screen; only the small parts of the page
// that draw it redraw at each batch.

export interface Progression {
  faites: number;
  total: number;
}

/** The import running: the module store it writes to and the module's short name. */
export interface ImportEnCours extends Progression {
  table: string;
  nomModule: string;
}

/** The outcome of one import, shown until closed. */
export interface AvisImport {
  numero: number;
  nomModule: string;
  message: string;
  /** One line per refused line of the file (the first ones). */
  details: readonly string[];
}

export class SuiviImport {
  private actuel: ImportEnCours | null = null;
  private liste: readonly AvisImport[] = [];
  private numero = 0;
  private readonly ecouteurs = new Set<() => void>();
  private readonly ecouteursFin = new Set<(table: string) => void>();

  /** The import running, or null. */
  get progression(): ImportEnCours | null {
    return this.actuel;
  }

  get avis(): readonly AvisImport[] {
    return this.liste;
  }

  /** True while an import writes to `table` (its screen then waits for the end to read it again). */
  importe(table: string): boolean {
    return this.actuel?.table === table;
  }

  commencer(table: string, nomModule: string): void {
    this.actuel = { table, nomModule, faites: 0, total: 0 };
    this.avertir();
  }

  publier(p: Progression): void {
    if (!this.actuel) return;
    this.actuel = { ...this.actuel, ...p };
    this.avertir();
  }

  /** Ends the import and keeps its outcome as a notice; those who follow `table` hear of the end. */
  terminer(message: string, details: readonly string[] = []): void {
    const fini = this.actuel;
    this.actuel = null;
    this.liste = [...this.liste, { numero: ++this.numero, nomModule: fini?.nomModule ?? '', message, details }];
    this.avertir();
    if (fini) for (const ecouteur of [...this.ecouteursFin]) ecouteur(fini.table);
  }

  fermerAvis(numero: number): void {
    this.liste = this.liste.filter((a) => a.numero !== numero);
    this.avertir();
  }

  /** Any change (progress, end, notice closed); answers the unsubscribe. */
  ecouter(ecouteur: () => void): () => void {
    this.ecouteurs.add(ecouteur);
    return () => this.ecouteurs.delete(ecouteur);
  }

  /** The end of each import, with the table it wrote to; answers the unsubscribe. */
  ecouterFin(ecouteur: (table: string) => void): () => void {
    this.ecouteursFin.add(ecouteur);
    return () => this.ecouteursFin.delete(ecouteur);
  }

  private avertir(): void {
    for (const ecouteur of [...this.ecouteurs]) ecouteur();
  }
}

/** The page's one import follower: the module screens start imports, the shell shows them. */
export const SUIVI_IMPORT_CSV = new SuiviImport();
