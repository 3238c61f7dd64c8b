// "Importer CSV" and "CSV" of the list tools. The file picker itself stays in the workspace, outside
// the phone's tools menu, which closes as soon as a tool is used.
import type { Ref } from 'preact';
import { FICHIERS_ACCEPTES } from './csv';

export interface PropsOutilsCsv {
  peutEcrire: boolean;
  listeVide: boolean;
  importEnCours: boolean;
  onImporter(): void;
  onExporter(): void;
}

export function OutilsCsv(p: PropsOutilsCsv) {
  return (
    <>
      {p.peutEcrire && (
        <button type="button" class="velkor-bouton velkor-petit" disabled={p.importEnCours} onClick={p.onImporter}>
          Importer CSV
        </button>
      )}
      <button type="button" class="velkor-bouton velkor-petit" disabled={p.listeVide} onClick={p.onExporter}>
        CSV
      </button>
    </>
  );
}

/** The hidden file picker behind "Importer CSV". */
export function ChoixFichierCsv({ champ, onChoix }: { champ: Ref<HTMLInputElement>; onChoix(champ: HTMLInputElement): void }) {
  return (
    <input
      ref={champ}
      type="file"
      accept={FICHIERS_ACCEPTES}
      hidden
      aria-label="Fichier CSV à importer"
      onChange={(e) => onChoix(e.currentTarget)}
    />
  );
}
