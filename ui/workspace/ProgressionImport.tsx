// The progress of the running CSV import, wherever the user is.
import { useEffect, useState } from 'preact/hooks';
import type { ImportEnCours, SuiviImport } from './csv';

/** Follows `suivi` and answers its running import (null when none); redraws only its caller. */
export function useImportEnCours(suivi: SuiviImport): ImportEnCours | null {
  const [p, setP] = useState<ImportEnCours | null>(suivi.progression);
  useEffect(() => {
    setP(suivi.progression);
    return suivi.ecouter(() => setP(suivi.progression));
  }, [suivi]);
  return p;
}

/** "Import CSV : n / total" with the module's name, while an import runs. */
export function ProgressionImport({ suivi }: { suivi: SuiviImport }) {
  const p = useImportEnCours(suivi);
  if (!p) return null;
  return (
    <div class="velkor-carte velkor-progression-import">
      <span>
        Import CSV : {p.faites} / {p.total || '…'}
      </span>
      <span class="velkor-discret">{p.nomModule}</span>
      <progress max={p.total || 1} value={p.faites} aria-label={`Progression de l'import CSV (${p.nomModule})`} />
    </div>
  );
}
