// The stock panel: the items at or below their alert threshold, the furthest below first, each
// opening its record; beyond the first few, a button opens the module.

import type { DefinitionModule } from '../../catalogue';
import { libelleEnregistrement } from '../../commun/libelleEnregistrement';
import type { AlertesSeuil } from './chiffresTableauBord';
import { CadrePanneau } from './CadrePanneau';

export interface PropsPanneauStock {
  module: DefinitionModule;
  /** The items in alert: their number and the first few, listed (the others are reached through the module). */
  alertes: AlertesSeuil;
  exemples: boolean;
  onOuvrirModule(id: string): void;
  onOuvrirFiche(moduleId: string, id: string): void;
}

export function PanneauStock(props: PropsPanneauStock) {
  const { module, alertes } = props;
  const n = alertes.nombre;
  return (
    <CadrePanneau
      id={module.id}
      titre={module.nomCourt}
      sousTitre={n === 0 ? "Aucun article au seuil d'alerte." : `${n} ${n > 1 ? 'articles' : 'article'} au seuil d'alerte ou en dessous`}
      exemples={props.exemples}
    >
      {n > 0 && (
        <ul class="velkor-tb-alertes">
          {alertes.premieres.map((a) => {
            const nom = libelleEnregistrement(a.enregistrement);
            return (
              <li key={a.id}>
                <button type="button" class="velkor-tb-alerte" onClick={() => props.onOuvrirFiche(module.id, a.id)}>
                  {/* The name read aloud is the text shown, with what the button does before it. */}
                  <span class="velkor-tb-masque">Ouvrir </span>
                  <span class="velkor-tb-alerte-nom">{nom}</span>{' '}
                  <span class="velkor-tb-alerte-quantite">
                    Qté <strong>{a.quantite}</strong> · seuil {a.seuil}
                  </span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
      {n > alertes.premieres.length && (
        <button type="button" class="velkor-bouton velkor-tb-suite" onClick={() => props.onOuvrirModule(module.id)}>
          Voir les {n} articles dans « {module.nomCourt} »
        </button>
      )}
    </CadrePanneau>
  );
}
