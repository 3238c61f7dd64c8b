// The certificate or diploma over the training screen: a preview of the document and its PDF save.
import { useEffect, useState } from 'preact/hooks';
import type { StockageCleValeur } from '../platform/stockageLocal';
import { ERREUR_NOM_TITULAIRE, nomTitulaireValide, retenirNomTitulaire, type CompteTitulaire } from './nomTitulaire';
import { empilerFermetureRetour } from '../commun/registreRetour';
import { EDITEUR } from '../catalogue/application';
import { MEDIAS_EDITEUR } from '../commun/mediasEditeur';
import { SignatureEditeur } from '../commun/SignatureEditeur';
import { MESSAGE_TITRE_GENERE, enregistrerTitrePdf } from './sortieTitre';
import { textesTitre, type DonneesTitre } from './titre';
import type { EnvironnementSortie } from '../commun/environnement';

export interface DialogueTitreProps {
  titre: DonneesTitre;
  onFermer(): void;
  /** The save's message, for the training screen's message box. */
  onMessage(message: string): void;
  env?: EnvironnementSortie;
  /**
   * The session's account: the learner may then correct the printed name, which must not be its
   * identifier, and it is remembered for that account.
   */
  compte?: CompteTitulaire | null;
  stockage?: StockageCleValeur | null;
}

export function DialogueTitre({ titre: donnees, onFermer, onMessage, env, compte, stockage = null }: DialogueTitreProps) {
  const [nom, setNom] = useState(donnees.apprenant);
  const [erreurNom, setErreurNom] = useState('');
  const titre = compte === undefined ? donnees : { ...donnees, apprenant: nom.trim() };
  const textes = textesTitre(titre);
  const [enCours, setEnCours] = useState(false);
  const [dernier, setDernier] = useState('');

  // A back request closes the dialog before leaving the screen.
  useEffect(() => empilerFermetureRetour(onFermer), []);

  const telecharger = async () => {
    if (compte !== undefined) {
      if (!nomTitulaireValide(nom, compte)) {
        setErreurNom(ERREUR_NOM_TITULAIRE);
        return;
      }
      retenirNomTitulaire(stockage, compte, nom);
    }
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
        {compte !== undefined && (
          <div class="velkor-champ velkor-nom-titulaire">
            <label class="velkor-libelle" for="velkor-nom-titulaire">
              Nom de l'apprenant inscrit sur le titre *
            </label>
            <input
              id="velkor-nom-titulaire"
              class="velkor-controle"
              type="text"
              maxLength={80}
              autoComplete="name"
              placeholder="Prénom et nom"
              value={nom}
              aria-invalid={erreurNom ? true : undefined}
              aria-describedby="velkor-nom-titulaire-erreur"
              onInput={(e) => {
                setNom(e.currentTarget.value);
                setErreurNom('');
              }}
            />
            <p id="velkor-nom-titulaire-erreur" class="velkor-erreur" role="alert">
              {erreurNom}
            </p>
          </div>
        )}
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
