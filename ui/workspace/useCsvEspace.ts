// The CSV share of the module workspace: the export of the shown list, and the import of a chosen
// file — the question about ignored columns asked here, the progress and the outcome handed to the
// page's import follower, which the shell shows wherever the user goes.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { DefinitionModule } from '../catalogue';
import type { SourceEnregistrements } from '../store/sourceEnregistrements';
import { decoderCsv, detailsRefus, exporterCsv, importerCsv, SUIVI_IMPORT_CSV, type QuestionImport, type SuiviImport } from './csv';
import { useImportEnCours } from './ProgressionImport';
import type { ValeursChamps } from '../catalogue';
import type { EnvironnementSortie } from '../commun/environnement';

/** Shortest time between two drawn progress figures: enough to read them, without a repaint per batch. */
export const INTERVALLE_PROGRESSION_MS = 100;

export interface ContexteCsv {
  module: DefinitionModule;
  source: SourceEnregistrements;
  utilisateur: string;
  formation: boolean;
  peutEcrire: boolean;
  /** Currency label of the organisation, read after amounts. */
  devise: string;
  annoncer(message: string): void;
  /** Reads the list again: called once, when an import into this module ends. */
  recharger(): Promise<void>;
  /** Tells the shell that records changed. */
  signalerChangement(): void;
  env?: EnvironnementSortie;
  /** The page's import follower (its own in tests). */
  suivi?: SuiviImport;
}

export interface CsvEspace {
  /** An import runs (in this module or another): the import button waits. */
  importEnCours: boolean;
  /** The question to show before importing, when the file has ignored columns. */
  question: QuestionImport | null;
  repondre(importer: boolean): void;
  exporter(affiches: readonly ValeursChamps[]): Promise<void>;
  /** The picker's change: takes the file and empties the picker at once, so the same file can be chosen again. */
  fichierChoisi(champ: HTMLInputElement): void;
}

export function useCsvEspace(c: ContexteCsv): CsvEspace {
  const suivi = c.suivi ?? SUIVI_IMPORT_CSV;
  const enCours = useImportEnCours(suivi) !== null;
  const [question, setQuestion] = useState<{ question: QuestionImport; repondre(oui: boolean): void } | null>(null);
  const dernier = useRef(c);
  dernier.current = c;

  // An import into this module, started here or before the screen was opened again, ends with one
  // reading of the list.
  useEffect(
    () =>
      suivi.ecouterFin((table) => {
        if (table === dernier.current.module.table) void dernier.current.recharger();
      }),
    [suivi],
  );
  // A question left open when the screen closes is answered "no": nothing is written.
  const questionOuverte = useRef(question);
  questionOuverte.current = question;
  useEffect(() => () => questionOuverte.current?.repondre(false), []);

  const importer = async (fichier: File) => {
    if (suivi.progression) return;
    const ctx = c;
    suivi.commencer(ctx.module.table, ctx.module.nomCourt);
    let publiee = -Infinity;
    let importees = 0;
    try {
      const r = await importerCsv({
        module: ctx.module,
        source: ctx.source,
        utilisateur: ctx.utilisateur,
        formation: ctx.formation,
        peutEcrire: ctx.peutEcrire,
        devise: ctx.devise,
        lire: async () => decoderCsv(await fichier.arrayBuffer()),
        confirmerColonnesIgnorees: (q) =>
          new Promise<boolean>((repondre) =>
            setQuestion({
              question: q,
              repondre: (oui) => {
                setQuestion(null);
                repondre(oui);
              },
            }),
          ),
        surProgression: (faites, total) => {
          const maintenant = performance.now();
          if (faites < total && maintenant - publiee < INTERVALLE_PROGRESSION_MS) return;
          publiee = maintenant;
          suivi.publier({ faites, total });
        },
      });
      importees = r.importees;
      suivi.terminer(r.message, detailsRefus(r.refusees));
    } catch {
      // importerCsv answers every failure itself; this only keeps the follower from staying busy.
      suivi.terminer('Import CSV interrompu.');
    }
    if (importees > 0) ctx.signalerChangement();
  };

  return {
    importEnCours: enCours,
    question: question?.question ?? null,
    repondre: (oui) => question?.repondre(oui),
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
