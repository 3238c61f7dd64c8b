import type { DefinitionModule } from '../catalogue';
import { valeursIndicateurs } from './listeDerivee';
import { texteArgent } from '../catalogue';
import { memoise } from './memoise';
import type { ValeursChamps } from '../catalogue';

/**
 * One card per indicator, in catalogue order; computed again only when the records change, and
 * drawn again only then (a keystroke that keeps the same records leaves the cards alone).
 */
export const CartesIndicateurs = memoise(function CartesIndicateurs(props: {
  module: DefinitionModule;
  enregistrements: readonly ValeursChamps[];
  devise: string;
}) {
  // Kept with the rows they were computed over: a render with the same rows computes nothing.
  const valeurs = valeursIndicateurs(props.module, props.enregistrements);
  return (
    <div class="velkor-indicateurs">
      {props.module.indicateurs.map((indicateur, i) => {
        const valeur = valeurs[i];
        const texte = indicateur.estMontant ? texteArgent(valeur, props.devise) : String(valeur);
        return (
          <div class="velkor-carte velkor-indicateur" key={indicateur.libelle}>
            <div class="velkor-indicateur-libelle">{indicateur.libelle}</div>
            <div class="velkor-indicateur-valeur" style={{ '--velkor-longueur': motLePlusLong(texte) }}>
              {texte}
            </div>
          </div>
        );
      })}
    </div>
  );
});

/** The length of the longest part a value cannot be wrapped inside (a figure, a word), at least 8. */
function motLePlusLong(texte: string): number {
  return Math.max(8, ...texte.split(' ').map((mot) => mot.length));
}
