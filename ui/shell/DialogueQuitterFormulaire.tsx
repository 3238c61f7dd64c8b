// The dialog that holds back a navigation while a module form has unsaved changes.

export const LEAVE_FORM_TITLE = 'Modifications non enregistrées';
export const LEAVE_FORM_TEXT =
  'Un formulaire en cours comporte des modifications non enregistrées. Voulez-vous rester sur ce formulaire ou quitter sans enregistrer ?';

export function LeaveFormDialog(props: { onStay(): void; onLeave(): void }) {
  return (
    <div class="velkor-voile">
      <div class="velkor-dialogue" role="alertdialog" aria-modal="true" aria-labelledby="velkor-sortie-titre" aria-describedby="velkor-sortie-texte">
        <h2 id="velkor-sortie-titre">{LEAVE_FORM_TITLE}</h2>
        <p id="velkor-sortie-texte">{LEAVE_FORM_TEXT}</p>
        <div class="velkor-boutons">
          <button type="button" class="velkor-bouton velkor-destructif" onClick={props.onLeave}>
            Quitter sans enregistrer
          </button>
          <button type="button" class="velkor-bouton velkor-primaire" onClick={props.onStay} autoFocus>
            Continuer la saisie
          </button>
        </div>
      </div>
    </div>
  );
}
