// The CSV share of the module workspace: the export of the shown list, the import of a chosen file
// with its progress, and the messages of both.
import { useRef, useState } from 'preact/hooks';
import type { DefinitionModule } from '../catalogue';
import type { EnvironnementSortie } from '../documents';
import type { LigneListe } from './rechercheListe';
import type { SourceEnregistrements } from './sourceEnregistrements';
import { decoderCsv, exporterCsv, importerCsv, SuiviImport } from './csv';

/** Shortest time between two drawn progress figures: enough to read them, without a repaint per line. */
export const INTERVALLE_PROGRESSION_MS = 100;

export interface ContexteCsv {
  module: DefinitionModule;
  source: SourceEnregistrements;
  utilisateur: string;
  formation: boolean;
  peutEcrire: boolean;
  annoncer(message: string): void;
  /** Reloads the list once the import is over. */
  recharger(): Promise<void>;
  /** Tells the shell that records changed. */
  signalerChangement(): void;
  env?: EnvironnementSortie;
}

export interface CsvEspace {
  importEnCours: boolean;
  suivi: SuiviImport;
  exporter(affiches: readonly LigneListe[]): Promise<void>;
  /** The picker's change: takes the file and empties the picker at once, so the same file can be chosen again. */
  fichierChoisi(champ: HTMLInputElement): void;
}

export function useCsvEspace(c: ContexteCsv): CsvEspace {
  const [importEnCours, setImportEnCours] = useState(false);
  const enCours = useRef(false);
  const [suivi] = useState(() => new SuiviImport());

  const importer = async (fichier: File) => {
    if (enCours.current) return;
    enCours.current = true;
    setImportEnCours(true);
    let publiee = -Infinity;
    try {
      const r = await importerCsv({
        module: c.module,
        source: c.source,
        utilisateur: c.utilisateur,
        formation: c.formation,
        peutEcrire: c.peutEcrire,
        lire: async () => decoderCsv(await fichier.arrayBuffer()),
        surProgression: (faites, total) => {
          const maintenant = performance.now();
          if (faites < total && maintenant - publiee < INTERVALLE_PROGRESSION_MS) return;
          publiee = maintenant;
          suivi.publier({ faites, total });
        },
      });
      if (r.importees > 0) {
        await c.recharger();
        c.signalerChangement();
      }
      c.annoncer(r.message);
    } finally {
      enCours.current = false;
      suivi.publier(null);
      setImportEnCours(false);
    }
  };

  return {
    importEnCours,
    suivi,
    async exporter(affiches) {
      const r = await exporterCsv(c.module, affiches, c.env);
      if (r) c.annoncer(r.message);
    },
    fichierChoisi(champ) {
      const fichier = champ.files?.[0];
      champ.value = '';
      if (fichier) void importer(fichier);
    },
  };
}
