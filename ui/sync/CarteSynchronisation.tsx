// The sync package buttons: export this device's tables and deletions, import another's.
// Self-contained, so it can sit on whichever screen holds the team's tools.
import { useState } from 'preact/hooks';
import { ajouterConflits } from './conflits';
import { ECHEC_IMPORT_SYNC, messageImport } from './paquetSync';
import type { ServicesPaquets } from './servicesSync';
import { useChoixFichier } from './useChoixFichier';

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

  const importer = (fichier: File) =>
    executer(async () => {
      try {
        const r = await p.services.importerPaquet(await fichier.text(), p.utilisateur);
        p.onDonneesModifiees();
        ajouterConflits(r.conflits);
        return messageImport(r);
      } catch {
        return ECHEC_IMPORT_SYNC;
      }
    });
  const choix = useChoixFichier('application/json', 'Paquet de synchronisation à importer', (f) => void importer(f));
  if (!p.droits.peutGererEquipe) return null;

  return (
    <section class="velkor-carte velkor-carte-synchronisation" aria-labelledby="velkor-titre-synchronisation">
      <h3 id="velkor-titre-synchronisation">Synchronisation sans réseau (paquets .json)</h3>
      <div class="velkor-boutons">
        <button type="button" class="velkor-bouton" disabled={enCours} onClick={() => void exporter()}>
          Exporter paquet sync (.json)
        </button>
        <button type="button" class="velkor-bouton" disabled={enCours} onClick={choix.ouvrir}>
          Importer paquet sync (.json)
        </button>
        {choix.champ}
      </div>
    </section>
  );
}
