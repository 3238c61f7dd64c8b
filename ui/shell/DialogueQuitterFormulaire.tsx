// The dialog that holds back a navigation while a module form has unsaved changes.

export const TITRE_QUITTER_FORMULAIRE = 'Modifications non enregistrées';
export const TEXTE_QUITTER_FORMULAIRE =
  'Un formulaire en cours comporte des modifications non enregistrées. Voulez-vous rester sur ce formulaire ou quitter sans enregistrer ?';

export function DialogueQuitterFormulaire(props: { onRester(): void; onQuitter(): void }) {
  return (
    <div class="velkor-voile">
      <div
        class="velkor-dialogue"
        role="alertdialog"
        aria-modal="true"
        aria-labelledby="velkor-sortie-titre"
        aria-describedby="velkor-sortie-texte"
      >
        <h2 id="velkor-sortie-titre">{TITRE_QUITTER_FORMULAIRE}</h2>
        <p id="velkor-sortie-texte">{TEXTE_QUITTER_FORMULAIRE}</p>
        <div class="velkor-boutons">
          <button type="button" class="velkor-bouton velkor-destructif" onClick={props.onQuitter}>
            Quitter sans enregistrer
          </button>
          <button type="button" class="velkor-bouton velkor-primaire" onClick={props.onRester} autoFocus>
            Continuer la saisie
          </button>
        </div>
      </div>
    </div>
  );
}
