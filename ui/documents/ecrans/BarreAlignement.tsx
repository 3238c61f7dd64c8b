// The alignment editor's bar above the list table: the target, the scope and the three groups of formats.
import type { DefinitionModule } from '../../catalogue';
import type { AlignementH, AlignementV, Densite, FormatCellule, PreferencesTableau } from '../index';
import { libelleCible, marquesActives, type CibleAlignement, type Portee } from './editeurAlignement';

const HORIZONTAL: readonly [AlignementH, string][] = [
  ['left', 'Gauche'],
  ['center', 'Centré'],
  ['right', 'Droite'],
];
const VERTICAL: readonly [AlignementV, string][] = [
  ['top', 'Haut'],
  ['middle', 'Milieu'],
  ['bottom', 'Bas'],
];
const MARGES: readonly [Densite, string][] = [
  ['compact', 'Compact'],
  ['normal', 'Normal'],
  ['confort', 'Confort'],
];
const PORTEES: readonly [Portee, string][] = [
  ['cellule', 'Cellule'],
  ['colonne', 'Colonne'],
];

export interface PropsBarreAlignement {
  module: DefinitionModule;
  prefs: PreferencesTableau;
  cible: CibleAlignement | null;
  portee: Portee;
  idsAffiches: readonly string[];
  onPortee(p: Portee): void;
  onChoix(changement: FormatCellule): void;
  onReinitialiser(): void;
}

function Groupe<T extends string>(props: {
  nom: string;
  choix: readonly [T, string][];
  actif: T;
  desactive?: boolean;
  onChoix(v: T): void;
}) {
  return (
    <div class="velkor-groupe-alignement" role="group" aria-label={props.nom}>
      <span class="velkor-discret">{props.nom}</span>
      {props.choix.map(([valeur, libelle]) => (
        <button
          key={valeur}
          type="button"
          class={'velkor-bouton velkor-petit' + (valeur === props.actif ? ' velkor-actif' : '')}
          aria-pressed={valeur === props.actif}
          disabled={props.desactive}
          onClick={() => props.onChoix(valeur)}
        >
          {libelle}
        </button>
      ))}
    </div>
  );
}

export function BarreAlignement(p: PropsBarreAlignement) {
  const marques = marquesActives(p.module, p.prefs, p.cible);
  const sansCible = p.cible === null;
  return (
    <div class="velkor-carte velkor-barre-alignement" role="toolbar" aria-label="Éditeur d'alignement">
      <strong class="velkor-cible-alignement">{libelleCible(p.module, p.cible, p.idsAffiches)}</strong>
      <Groupe nom="Portée" choix={PORTEES} actif={p.portee} onChoix={p.onPortee} />
      <Groupe nom="Horizontal" choix={HORIZONTAL} actif={marques.h} desactive={sansCible} onChoix={(h) => p.onChoix({ h })} />
      <Groupe nom="Vertical" choix={VERTICAL} actif={marques.v} desactive={sansCible} onChoix={(v) => p.onChoix({ v })} />
      <Groupe nom="Marges" choix={MARGES} actif={marques.pad} onChoix={(pad) => p.onChoix({ pad })} />
      <button type="button" class="velkor-bouton velkor-petit" onClick={p.onReinitialiser}>
        Réinitialiser
      </button>
    </div>
  );
}
