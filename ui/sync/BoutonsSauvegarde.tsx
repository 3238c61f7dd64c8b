// "Exporter sauvegarde AES-256-GCM" and "Restaurer sauvegarde", with their dialog and the notice of
// their outcome, shown beside the buttons (where the user is) until dismissed.
import { useCallback, useState } from 'preact/hooks';
import { MessageInformation } from '../commun/MessageInformation';
import { ErreurContenuSauvegarde } from './controleContenuSauvegarde';
import { DialogueSauvegarde } from './DialogueSauvegarde';
import { ECHEC_RESTAURATION, messageRestauration } from './operationsSauvegarde';
import type { ResultatRestaurationSauvegarde } from './sauvegarde';
import type { ServicesSauvegarde } from './servicesSync';
import { useChoixFichier } from './useChoixFichier';

export interface PropsBoutonsSauvegarde {
  services: ServicesSauvegarde;
  /** The identity in use, which the backup carries. */
  structure: Record<string, unknown>;
  utilisateur: string;
  /** Told every outcome message too (the notice beside the buttons shows it in any case). */
  onMessage?(message: string): void;
  /** After a restore: take the restored identity (when the backup had one) and recount. */
  onRestauree(r: ResultatRestaurationSauvegarde): void;
}

type Ouvert = { mode: 'exporter' } | { mode: 'restaurer'; octets: Uint8Array } | null;

export function BoutonsSauvegarde(p: PropsBoutonsSauvegarde) {
  const [ouvert, setOuvert] = useState<Ouvert>(null);
  const [avis, setAvis] = useState<{ texte: string; n: number } | null>(null);
  const fermer = useCallback(() => setOuvert(null), []);
  const annoncer = (texte: string) => {
    // a counter, so that the same outcome twice is brought into view again
    setAvis((a) => ({ texte, n: (a?.n ?? 0) + 1 }));
    p.onMessage?.(texte);
  };

  const fichierChoisi = async (fichier: File) => {
    try {
      // read whole before the dialog opens; as bytes, which a large backup parses much faster than text
      setOuvert({ mode: 'restaurer', octets: new Uint8Array(await fichier.arrayBuffer()) });
    } catch {
      annoncer(ECHEC_RESTAURATION);
    }
  };
  const choix = useChoixFichier('application/json,.json', 'Fichier de sauvegarde à restaurer', (f) => void fichierChoisi(f));

  const valider = async (phrase: string) => {
    if (!ouvert) return;
    if (ouvert.mode === 'restaurer') {
      let r: ResultatRestaurationSauvegarde;
      try {
        r = await p.services.restaurerSauvegarde(ouvert.octets, phrase, p.utilisateur);
      } catch (erreur) {
        // the passphrase was right but the content is unfit: say what is wrong with it
        if (erreur instanceof ErreurContenuSauvegarde) throw erreur;
        throw new Error(ECHEC_RESTAURATION, { cause: erreur });
      }
      p.onRestauree(r);
      setOuvert(null);
      annoncer(messageRestauration(r));
      return;
    }
    const r = await p.services.exporterSauvegarde(p.structure, phrase);
    setOuvert(null);
    annoncer(r.message);
  };

  return (
    <>
      <button type="button" class="velkor-bouton velkor-primaire" onClick={() => setOuvert({ mode: 'exporter' })}>
        Exporter sauvegarde AES-256-GCM
      </button>
      <button type="button" class="velkor-bouton" onClick={choix.ouvrir}>
        Restaurer sauvegarde
      </button>
      {choix.champ}
      {avis && (
        <div class="velkor-avis-sauvegarde">
          <MessageInformation key={avis.n} texte={avis.texte} onFermer={() => setAvis(null)} />
        </div>
      )}
      {ouvert && <DialogueSauvegarde key={ouvert.mode} mode={ouvert.mode} valider={valider} onFermer={fermer} />}
    </>
  );
}
