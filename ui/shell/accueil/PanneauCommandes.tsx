// The orders panel: how many records stand at each status (the catalogue's options and badge
// colours), and the total of the declared amount indicator ("Solde à percevoir").

import { champStatut, HEX_BADGE, texteArgent, type DefinitionModule } from '../../catalogue';
import type { RepartitionStatuts } from './chiffresTableauBord';
import { CadrePanneau } from './CadrePanneau';

export interface PropsPanneauCommandes {
  module: DefinitionModule;
  repartition: RepartitionStatuts;
  devise: string;
  exemples: boolean;
}

/** Name shown for records whose status is empty. */
export const SANS_STATUT = 'Sans statut';

export function PanneauCommandes(props: PropsPanneauCommandes) {
  const { repartition } = props;
  const plus = Math.max(1, ...repartition.lignes.map((l) => l.nombre));
  const libelleStatut = champStatut(props.module).libelle;
  const n = repartition.total;
  return (
    <CadrePanneau
      id={props.module.id}
      titre={props.module.nomCourt}
      sousTitre={`${n} ${n > 1 ? 'enregistrements' : 'enregistrement'} par « ${libelleStatut} »`}
      exemples={props.exemples}
    >
      <ul class="velkor-tb-statuts" aria-label={`Nombre par « ${libelleStatut} »`}>
        {repartition.lignes.map((l) => (
          <li key={l.statut}>
            <span class="velkor-badge velkor-tb-badge" style={{ background: HEX_BADGE[l.couleur] }}>
              {l.statut || SANS_STATUT}
            </span>
            <span class="velkor-tb-nombre">{l.nombre}</span>
            <span class="velkor-tb-jauge" aria-hidden="true">
              <span style={{ width: `${(l.nombre / plus) * 100}%`, background: HEX_BADGE[l.couleur] }} />
            </span>
          </li>
        ))}
      </ul>
      <p class="velkor-tb-total">
        <span>{repartition.libelleMontant}</span>
        <strong>{texteArgent(repartition.montant, props.devise)}</strong>
      </p>
    </CadrePanneau>
  );
}
