// The progress of a running CSV import.
import { useEffect, useState } from 'preact/hooks';
import type { Progression, SuiviImport } from './csv';

/** "Import CSV : n / total" while an import runs; redraws alone at each line. */
export function ProgressionImport({ suivi }: { suivi: SuiviImport }) {
  const [p, setP] = useState<Progression | null>(suivi.progression);
  useEffect(() => suivi.ecouter(setP), [suivi]);
  const faites = p?.faites ?? 0;
  const total = p?.total ?? 0;
  return (
    <div class="velkor-carte velkor-progression-import">
      <span>
        Import CSV : {faites} / {total || '…'}
      </span>
      <progress max={total || 1} value={faites} aria-label="Progression de l'import CSV" />
    </div>
  );
}
