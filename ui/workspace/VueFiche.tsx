import type { ComponentChildren } from 'preact';
import type { DefinitionModule } from '../catalogue';
import type { DroitsRole } from '../commun/roles';
import { texteBrut } from './texteCellule';
import { BadgeStatut } from './BadgeStatut';
import { Icone } from '../commun/Icone';
import { presentationChamp, texteArgent, afficheEnMontant } from '../catalogue';
import type { ValeursChamps } from '../catalogue';

/** A cell takes the whole row beyond this many characters. */
const LONGUEUR_CELLULE_MAX = 26;
const VALEUR_ABSENTE = '—';

export function titreFiche(module: DefinitionModule, e: ValeursChamps): string {
  const reference = texteBrut(e[module.colonnes[0]]) || texteBrut(e.id).slice(0, 8);
  return `Fiche ${module.objetCentral} — ${reference}`;
}

/** The read-only record view ("fiche"). */
export function VueFiche(props: {
  module: DefinitionModule;
  enregistrement: ValeursChamps;
  droits: DroitsRole;
  devise: string;
  onSupprimer: () => void;
  onModifier: () => void;
  /** The document buttons, after "Supprimer" and "Modifier". */
  outils?: ComponentChildren;
}) {
  const { module, enregistrement: e, devise } = props;
  const statut = texteBrut(e.statut);
  return (
    <section class="velkor-carte velkor-fiche" aria-label={titreFiche(module, e)}>
      <div class="velkor-fiche-entete">
        <h3>{titreFiche(module, e)}</h3>
        <span class="velkor-discret">Version {texteBrut(e.version_enregistrement)}</span>
        {statut && <BadgeStatut statut={statut} />}
      </div>
      <dl class="velkor-fiche-grille">
        {module.champs.map((champ) => {
          const valeur = e[champ.cle];
          const absent = valeur === undefined || valeur === null;
          const texte = absent ? VALEUR_ABSENTE : afficheEnMontant(champ) ? texteArgent(valeur, devise) : texteBrut(valeur);
          const large = champ.type === 'textarea' || texte.length > LONGUEUR_CELLULE_MAX;
          return (
            <div key={champ.cle} class={'velkor-fiche-cellule' + (large ? ' velkor-fiche-large' : '')}>
              <dt>{presentationChamp(champ, devise).libelleCourt}</dt>
              <dd>
                {champ.type === 'statut' && !absent && texte ? (
                  <BadgeStatut statut={texte} />
                ) : !absent && afficheEnMontant(champ) ? (
                  <span class="velkor-sans-retour">{texte}</span>
                ) : (
                  texte
                )}
              </dd>
            </div>
          );
        })}
      </dl>
      <div class="velkor-boutons">
        {props.droits.peutSupprimer && (
          <button type="button" class="velkor-bouton velkor-destructif" onClick={props.onSupprimer}>
            <Icone nom="corbeille" />
            Supprimer
          </button>
        )}
        {props.droits.peutEcrire && (
          <button type="button" class="velkor-bouton" onClick={props.onModifier}>
            <Icone nom="crayon" />
            Modifier
          </button>
        )}
        {props.outils}
      </div>
    </section>
  );
}
