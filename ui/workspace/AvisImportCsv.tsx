// What the shell shows of CSV imports above every screen: the progress of the running one, then the
// outcome of each finished one, kept until the user closes it (an import goes on when its module is
// left, and its outcome must not be lost with the screen).
import { useEffect, useState } from 'preact/hooks';
import { SUIVI_IMPORT_CSV, type AvisImport, type SuiviImport } from './csv';
import { ProgressionImport } from './ProgressionImport';

function useAvis(suivi: SuiviImport): readonly AvisImport[] {
  const [avis, setAvis] = useState(suivi.avis);
  useEffect(() => {
    setAvis(suivi.avis);
    return suivi.ecouter(() => setAvis(suivi.avis));
  }, [suivi]);
  return avis;
}

function Avis({ avis, onFermer }: { avis: AvisImport; onFermer: () => void }) {
  return (
    <div class="velkor-carte velkor-message velkor-avis-import" role="status">
      <div>
        <p>
          {avis.nomModule && <strong>Import CSV · {avis.nomModule} — </strong>}
          <span class="velkor-avis-import-message">{avis.message}</span>
        </p>
        {avis.details.length > 0 && (
          <ul class="velkor-avis-import-details" tabIndex={0} aria-label="Lignes refusées">
            {avis.details.map((d, i) => (
              <li key={i}>{d}</li>
            ))}
          </ul>
        )}
      </div>
      <button type="button" class="velkor-bouton" aria-label="Fermer l'avis d'import CSV" onClick={onFermer}>
        Fermer
      </button>
    </div>
  );
}

export function AvisImportCsv({ suivi = SUIVI_IMPORT_CSV }: { suivi?: SuiviImport }) {
  const avis = useAvis(suivi);
  return (
    <div class="velkor-avis-imports">
      <ProgressionImport suivi={suivi} />
      {avis.map((a) => (
        <Avis key={a.numero} avis={a} onFermer={() => suivi.fermerAvis(a.numero)} />
      ))}
    </div>
  );
}
