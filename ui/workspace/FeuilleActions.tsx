import type { DroitsRole } from '../commun/roles';
import { Icone } from '../commun/Icone';

/** The phone sheet of actions on one record; a tap outside it closes it. */
export function FeuilleActions(props: {
  libelle: string;
  droits: DroitsRole;
  onFermer: () => void;
  onOuvrir: () => void;
  onModifier: () => void;
  onSupprimer: () => void;
  /** "Consulter / PDF A4 interne": the viewer on the record. */
  onConsulter?: () => void;
  /** "Imprimer A4": its record sheet printed. */
  onImprimer?: () => void;
}) {
  const choisir = (action: () => void) => () => {
    props.onFermer();
    action();
  };
  return (
    <div class="velkor-voile velkor-voile-feuille" onClick={(e) => e.target === e.currentTarget && props.onFermer()}>
      <div class="velkor-feuille" role="dialog" aria-modal="true" aria-label={'Actions — ' + props.libelle}>
        <div class="velkor-feuille-barre">
          <button type="button" class="velkor-bouton velkor-petit" onClick={props.onFermer}>
            <Icone nom="chevron-gauche" />
            Retour
          </button>
          <strong class="velkor-coupe" title={props.libelle}>
            {props.libelle}
          </strong>
          <button type="button" class="velkor-bouton velkor-petit" onClick={props.onFermer}>
            <Icone nom="fermer" />
            Fermer
          </button>
        </div>
        <div class="velkor-feuille-entrees">
          <button type="button" class="velkor-entree" onClick={choisir(props.onOuvrir)}>
            <Icone nom="apercu" />
            Ouvrir la fiche détaillée
          </button>
          {props.droits.peutEcrire && (
            <button type="button" class="velkor-entree" onClick={choisir(props.onModifier)}>
              <Icone nom="crayon" />
              Modifier l'enregistrement
            </button>
          )}
          {props.onConsulter && (
            <button type="button" class="velkor-entree" onClick={choisir(props.onConsulter)}>
              <Icone nom="exporter" />
              Consulter / PDF A4 interne
            </button>
          )}
          {props.onImprimer && (
            <button type="button" class="velkor-entree" onClick={choisir(props.onImprimer)}>
              <Icone nom="imprimer" />
              Imprimer A4
            </button>
          )}
          {props.droits.peutSupprimer && (
            <button type="button" class="velkor-entree velkor-destructif" onClick={choisir(props.onSupprimer)}>
              <Icone nom="corbeille" />
              Supprimer
            </button>
          )}
        </div>
      </div>
    </div>
  );
}
