import type { DefinitionModule } from '../catalogue';
import { valeursIndicateurs } from './listeDerivee';
import type { LigneListe } from './rechercheListe';
import { texteArgent } from '../catalogue';

/** One card per indicator, in catalogue order; computed again only when the records change. */
export function CartesIndicateurs(props: { module: DefinitionModule; enregistrements: readonly LigneListe[]; devise: string }) {
  // Kept with the rows they were computed over: a render with the same rows computes nothing.
  const valeurs = valeursIndicateurs(props.module, props.enregistrements);
  return (
    <div class="velkor-indicateurs">
      {props.module.indicateurs.map((indicateur, i) => {
        const valeur = valeurs[i];
        return (
          <div class="velkor-carte velkor-indicateur" key={indicateur.libelle}>
            <div class="velkor-indicateur-libelle">{indicateur.libelle}</div>
            <div class="velkor-indicateur-valeur">
              {indicateur.estMontant ? texteArgent(valeur, props.devise) : String(valeur)}
            </div>
          </div>
        );
      })}
    </div>
  );
}
