import { Icone } from '../commun/Icone';

/** On phones the record view and the entry form replace the shell's bar with their own. */
export function BarreContexte(props: { titre: string; libelleFin: 'Fermer' | 'Annuler'; onRetour: () => void; onFin: () => void }) {
  return (
    <div class="velkor-barre-contexte">
      <button type="button" class="velkor-bouton velkor-petit" onClick={props.onRetour}>
        <Icone nom="chevron-gauche" />
        Retour
      </button>
      <strong>{props.titre}</strong>
      <button type="button" class="velkor-bouton velkor-petit" onClick={props.onFin}>
        {props.libelleFin}
      </button>
    </div>
  );
}
