// "Exporter sauvegarde AES-256-GCM" and "Restaurer sauvegarde", with their dialog.
import { useCallback, useRef, useState } from 'preact/hooks';
import { DialogueSauvegarde } from './DialogueSauvegarde';
import { ECHEC_RESTAURATION, messageRestauration } from './operations_sauvegarde';
import type { ResultatRestaurationSauvegarde } from './sauvegarde';
import type { ServicesSauvegarde } from './services_sync';

export interface PropsBoutonsSauvegarde {
  services: ServicesSauvegarde;
  /** The identity in use, which the backup carries. */
  structure: Record<string, unknown>;
  utilisateur: string;
  onMessage(message: string): void;
  /** After a restore: take the restored identity (when the backup had one) and recount. */
  onRestauree(r: ResultatRestaurationSauvegarde): void;
}

type Ouvert = { mode: 'exporter' } | { mode: 'restaurer'; texte: string } | null;

export function BoutonsSauvegarde(p: PropsBoutonsSauvegarde) {
  const [ouvert, setOuvert] = useState<Ouvert>(null);
  const choixFichier = useRef<HTMLInputElement>(null);
  const fermer = useCallback(() => setOuvert(null), []);

  const fichierChoisi = async (entree: HTMLInputElement) => {
    const fichier = entree.files?.[0];
    // reset at once, so that choosing the same file again is noticed
    entree.value = '';
    if (!fichier) return;
    try {
      setOuvert({ mode: 'restaurer', texte: await fichier.text() });
    } catch {
      p.onMessage(ECHEC_RESTAURATION);
    }
  };

  const valider = async (phrase: string) => {
    if (!ouvert) return;
    if (ouvert.mode === 'restaurer') {
      let r: ResultatRestaurationSauvegarde;
      try {
        r = await p.services.restaurerSauvegarde(ouvert.texte, phrase, p.utilisateur);
      } catch (erreur) {
        throw new Error(ECHEC_RESTAURATION, { cause: erreur });
      }
      p.onRestauree(r);
      setOuvert(null);
      p.onMessage(messageRestauration(r));
      return;
    }
    const r = await p.services.exporterSauvegarde(p.structure, phrase);
    setOuvert(null);
    p.onMessage(r.message);
  };

  return (
    <>
      <button type="button" class="velkor-bouton velkor-primaire" onClick={() => setOuvert({ mode: 'exporter' })}>
        Exporter sauvegarde AES-256-GCM
      </button>
      <button type="button" class="velkor-bouton" onClick={() => choixFichier.current?.click()}>
        Restaurer sauvegarde
      </button>
      <input
        ref={choixFichier}
        type="file"
        accept="application/json,.json"
        hidden
        aria-label="Fichier de sauvegarde à restaurer"
        onChange={(e) => void fichierChoisi(e.currentTarget)}
      />
      {ouvert && (
        <DialogueSauvegarde
          key={ouvert.mode}
          mode={ouvert.mode}
          valider={valider}
          onFermer={fermer}
        />
      )}
    </>
  );
}
