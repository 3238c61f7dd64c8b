// The orientation selector shared by the list tools, the record view, the viewer and the
// settings: "Portrait" / "Paysage", the chosen one in the primary style.
import { indicationRecommandee, LIBELLES_COURTS_ORIENTATION, type Orientation, type TypeOrientation } from '../index';

export const NOM_SELECTEUR_ORIENTATION = 'Orientation du document A4 (impression et PDF)';
const ORIENTATIONS: readonly Orientation[] = ['portrait', 'landscape'];

export interface PropsSelecteurOrientation {
  type: TypeOrientation;
  valeur: Orientation;
  onChange(o: Orientation): void;
  /** Compact form: no recommendation hint, lower buttons. */
  compact?: boolean;
  /** Accessible name of the group (the viewer names its own "Orientation A4"). */
  nom?: string;
  /** Caption before the buttons; the viewer's group has none. */
  legende?: string | null;
}

export function SelecteurOrientation(p: PropsSelecteurOrientation) {
  const legende = p.legende === undefined ? 'Orientation :' : p.legende;
  return (
    <div
      class={'velkor-orientation' + (p.compact ? ' velkor-orientation-compacte' : '')}
      role="radiogroup"
      aria-label={p.nom ?? NOM_SELECTEUR_ORIENTATION}
    >
      {legende && <span class="velkor-orientation-legende">{legende}</span>}
      {ORIENTATIONS.map((o) => {
        const choisie = o === p.valeur;
        return (
          <button
            key={o}
            type="button"
            role="radio"
            aria-checked={choisie}
            class={'velkor-bouton' + (p.compact ? ' velkor-petit' : '') + (choisie ? ' velkor-primaire' : '')}
            onClick={() => {
              if (!choisie) p.onChange(o);
            }}
          >
            {LIBELLES_COURTS_ORIENTATION[o]}
          </button>
        );
      })}
      {!p.compact && <span class="velkor-discret">{indicationRecommandee(p.type)}</span>}
    </div>
  );
}
