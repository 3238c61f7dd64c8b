// The sync package buttons: export this device's tables and deletions, import another's.
// Self-contained, so it can sit on whichever screen holds the team's tools.
import { useRef, useState } from 'preact/hooks';
import { ajouterConflits } from './conflits';
import { ECHEC_IMPORT_SYNC, messageImport } from './paquet_sync';
import type { ServicesPaquets } from './services_sync';

export interface PropsCarteSynchronisation {
  services: ServicesPaquets;
  /** Sync packages are for roles that manage the team. */
  droits: { peutGererEquipe: boolean };
  /** Identifier of the current account, for the journal. */
  utilisateur: string;
  onMessage(message: string): void;
  /** Records changed: the shell recounts (and republishes to collaborators). */
  onDonneesModifiees(): void;
}

export function CarteSynchronisation(p: PropsCarteSynchronisation) {
  const [enCours, setEnCours] = useState(false);
  const choixFichier = useRef<HTMLInputElement>(null);
  if (!p.droits.peutGererEquipe) return null;

  const executer = async (action: () => Promise<string>) => {
    if (enCours) return;
    setEnCours(true);
    try {
      p.onMessage(await action());
    } finally {
      setEnCours(false);
    }
  };

  const exporter = () =>
    executer(async () => {
      try {
        return (await p.services.exporterPaquet()).message;
      } catch (erreur) {
        return `Échec de l'export du paquet de synchronisation : ${erreur instanceof Error ? erreur.message : String(erreur)}`;
      }
    });

  const importer = async (entree: HTMLInputElement) => {
    const fichier = entree.files?.[0];
    // reset at once, so that choosing the same file again is noticed
    entree.value = '';
    if (!fichier) return;
    await executer(async () => {
      try {
        const r = await p.services.importerPaquet(await fichier.text(), p.utilisateur);
        p.onDonneesModifiees();
        ajouterConflits(r.conflits);
        return messageImport(r);
      } catch {
        return ECHEC_IMPORT_SYNC;
      }
    });
  };

  return (
    <section class="velkor-carte velkor-carte-synchronisation" aria-labelledby="velkor-titre-synchronisation">
      <h3 id="velkor-titre-synchronisation">Synchronisation sans réseau (paquets .json)</h3>
      <div class="velkor-boutons">
        <button type="button" class="velkor-bouton" disabled={enCours} onClick={() => void exporter()}>
          Exporter paquet sync (.json)
        </button>
        <button type="button" class="velkor-bouton" disabled={enCours} onClick={() => choixFichier.current?.click()}>
          Importer paquet sync (.json)
        </button>
        <input
          ref={choixFichier}
          type="file"
          accept="application/json"
          hidden
          aria-label="Paquet de synchronisation à importer"
          onChange={(e) => void importer(e.currentTarget)}
        />
      </div>
    </section>
  );
}
