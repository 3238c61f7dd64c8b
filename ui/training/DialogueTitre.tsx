// The certificate or diploma over the training screen: a preview of the document and its PDF save.
import { useEffect, useState } from 'preact/hooks';
import type { EnvironnementSortie } from '../documents';
import { empilerFermetureRetour } from '../shell/registreRetour';
import { EDITEUR, MEDIAS_EDITEUR } from './editeur';
import { SignatureEditeur } from './SignatureEditeur';
import { MESSAGE_TITRE_GENERE, enregistrerTitrePdf } from './sortieTitre';
import { textesTitre, type DonneesTitre } from './titre';

export interface DialogueTitreProps {
  titre: DonneesTitre;
  onFermer(): void;
  /** The save's message, for the training screen's message box. */
  onMessage(message: string): void;
  env?: EnvironnementSortie;
}

export function DialogueTitre({ titre, onFermer, onMessage, env }: DialogueTitreProps) {
  const textes = textesTitre(titre);
  const [enCours, setEnCours] = useState(false);
  const [dernier, setDernier] = useState('');

  // A back request closes the dialog before leaving the screen.
  useEffect(() => empilerFermetureRetour(onFermer), []);

  const telecharger = async () => {
    setEnCours(true);
    try {
      const r = await enregistrerTitrePdf(titre, env);
      const message = r.message || MESSAGE_TITRE_GENERE;
      setDernier(message);
      onMessage(message);
    } finally {
      setEnCours(false);
    }
  };

  return (
    <div class="velkor-voile">
      <div class="velkor-dialogue velkor-dialogue-titre" role="dialog" aria-modal="true" aria-label="Titre officiel VELKOR">
        <div class="velkor-dialogue-titre-entete">
          <h2>{textes.enteteDialogue}</h2>
          <button type="button" class="velkor-bouton" onClick={onFermer}>
            Fermer
          </button>
        </div>
        <ApercuTitre titre={titre} />
        <div class="velkor-boutons">
          <button type="button" class="velkor-bouton velkor-primaire" disabled={enCours} onClick={() => void telecharger()}>
            Télécharger en PDF officiel
          </button>
        </div>
        {dernier && (
          <p class="velkor-discret" role="status">
            {dernier}
          </p>
        )}
      </div>
    </div>
  );
}

/** The document as the dialog shows it: the same parts as the PDF, drawn in the page. */
export function ApercuTitre({ titre }: { titre: DonneesTitre }) {
  const textes = textesTitre(titre);
  return (
    <div class="velkor-apercu-titre">
      <div class="velkor-apercu-titre-bande" />
      <div class="velkor-apercu-titre-entete">
        <div>
          <div class="velkor-apercu-titre-editeur">{EDITEUR.mot}</div>
          <div class="velkor-apercu-titre-slogan">{EDITEUR.slogan}</div>
          <div class="velkor-apercu-titre-detail">{EDITEUR.assistance}</div>
        </div>
        <img src={MEDIAS_EDITEUR.logo} alt="Logo VELKOR" height={52} />
        <div class="velkor-apercu-titre-ref">
          <div>
            <strong>Réf. :</strong> {titre.reference}
          </div>
          <div>Réussite : {titre.dateReussite}</div>
          <div>Délivré le : {titre.dateDelivrance}</div>
        </div>
      </div>
      <div class="velkor-apercu-titre-nom-titre">{textes.titre}</div>
      <div class="velkor-apercu-titre-apprenant">{titre.apprenant}</div>
      <p class="velkor-apercu-titre-enonce">{textes.enonceDialogue}</p>
      <div class="velkor-apercu-titre-signature">
        <div class="velkor-apercu-titre-lieu">
          Fait à {EDITEUR.lieuDelivrance}, le {titre.dateDelivrance}
        </div>
        <SignatureEditeur />
      </div>
    </div>
  );
}
