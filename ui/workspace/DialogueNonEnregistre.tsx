/** Leaving a form with unsaved changes: continue, abandon or save. */
export function DialogueNonEnregistre(props: { onContinuer: () => void; onAbandonner: () => void; onEnregistrer: () => void }) {
  return (
    <div class="velkor-voile">
      <div class="velkor-dialogue" role="alertdialog" aria-modal="true" aria-labelledby="velkor-non-enregistre-titre">
        <h3 id="velkor-non-enregistre-titre">Modifications non enregistrées</h3>
        <p>Vous avez commencé à renseigner ce formulaire. Souhaitez-vous enregistrer avant de quitter ou abandonner vos modifications ?</p>
        <div class="velkor-boutons">
          <button type="button" class="velkor-bouton" onClick={props.onContinuer}>
            Continuer la saisie
          </button>
          <button type="button" class="velkor-bouton velkor-destructif" onClick={props.onAbandonner}>
            Abandonner
          </button>
          <button type="button" class="velkor-bouton velkor-primaire" onClick={props.onEnregistrer}>
            Enregistrer
          </button>
        </div>
      </div>
    </div>
  );
}
