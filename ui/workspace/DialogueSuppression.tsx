import { Icone } from '../commun/Icone';

/** "Confirmer la suppression" with the label of what is about to be deleted. */
export function DialogueSuppression(props: { libelle: string; onAnnuler: () => void; onConfirmer: () => void; enCours: boolean }) {
  return (
    <div class="velkor-voile">
      <div class="velkor-dialogue" role="alertdialog" aria-modal="true" aria-labelledby="velkor-suppression-titre">
        <h3 id="velkor-suppression-titre">Confirmer la suppression</h3>
        <p>
          Voulez-vous supprimer définitivement <strong>{props.libelle}</strong> ? Cette opération est enregistrée dans le journal d'audit
          SHA-256.
        </p>
        <div class="velkor-boutons">
          <button type="button" class="velkor-bouton" onClick={props.onAnnuler}>
            Annuler
          </button>
          <button type="button" class="velkor-bouton velkor-destructif" disabled={props.enCours} onClick={props.onConfirmer}>
            <Icone nom="corbeille" />
            Confirmer la suppression
          </button>
        </div>
      </div>
    </div>
  );
}
