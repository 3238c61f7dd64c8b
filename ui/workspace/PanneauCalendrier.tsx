import { useLayoutEffect, useRef } from 'preact/hooks';
import { dateIsoEnFrancais } from '../catalogue';
import { JOURS_SEMAINE, MOIS, anneesCalendrier, avancerDixAns, grilleDuMois, reculerDixAns } from './calendrier';

const ANNEES = anneesCalendrier();

export interface JourActif {
  jour: number;
  mois0: number;
  annee: number;
}

/** Room kept between the panel and the window's edges. */
const MARGE_FENETRE_PX = 8;

/**
 * A field near the right edge would push its panel out of the window: slide it left so it
 * stays whole. On phones the style sheet makes it a sheet fixed at the bottom instead.
 */
function garderDansLaFenetre(el: HTMLElement | null): void {
  if (!el || getComputedStyle(el).position === 'fixed') return;
  const cadre = el.getBoundingClientRect();
  const largeurFenetre = document.documentElement.clientWidth;
  const depassement = cadre.right - (largeurFenetre - MARGE_FENETRE_PX);
  const decalage = Math.min(Math.max(0, depassement), Math.max(0, cadre.left - MARGE_FENETRE_PX));
  if (decalage > 0) el.style.left = `${-decalage}px`;
}

/** The calendar panel of a date field: month and year lists, ten-year jumps, the month grid. */
export function PanneauCalendrier(props: {
  annee: number;
  mois0: number;
  actif: JourActif | null;
  /** The field's date as "AAAA-MM-JJ" when valid, to prime the system picker. */
  iso: string | null;
  onAfficher: (annee: number, mois0: number) => void;
  onChoisirJour: (jour: number) => void;
  onAujourdhui: () => void;
  onSysteme: (dateFrancaise: string) => void;
  onFermer: () => void;
}) {
  const selecteurSysteme = useRef<HTMLInputElement>(null);
  const panneau = useRef<HTMLDivElement>(null);
  const annee = props.annee;
  useLayoutEffect(() => garderDansLaFenetre(panneau.current), []);
  const cellules = grilleDuMois(annee, props.mois0);

  const ouvrirSysteme = () => {
    const el = selecteurSysteme.current;
    if (!el) return;
    el.value = props.iso ?? '';
    try {
      if (typeof el.showPicker === 'function') el.showPicker();
      else el.click();
    } catch {
      // A platform without its own date picker: the button does nothing.
    }
  };

  return (
    <div ref={panneau} class="velkor-calendrier" role="dialog" aria-label="Calendrier">
      <div class="velkor-calendrier-haut">
        <button
          type="button"
          class="velkor-bouton velkor-petit"
          title="Reculer de 10 ans"
          onClick={() => props.onAfficher(reculerDixAns(annee), props.mois0)}
        >
          -10a
        </button>
        <select aria-label="Mois" value={String(props.mois0)} onChange={(e) => props.onAfficher(annee, Number(e.currentTarget.value))}>
          {MOIS.map((nom, i) => (
            <option key={nom} value={String(i)}>
              {nom}
            </option>
          ))}
        </select>
        <select aria-label="Année" value={String(annee)} onChange={(e) => props.onAfficher(Number(e.currentTarget.value), props.mois0)}>
          {ANNEES.map((a) => (
            <option key={a} value={String(a)}>
              {a}
            </option>
          ))}
        </select>
        <button
          type="button"
          class="velkor-bouton velkor-petit"
          title="Avancer de 10 ans"
          onClick={() => props.onAfficher(avancerDixAns(annee), props.mois0)}
        >
          +10a
        </button>
      </div>
      <div class="velkor-calendrier-grille">
        {JOURS_SEMAINE.map((j) => (
          <span key={j} class="velkor-calendrier-tete">
            {j}
          </span>
        ))}
        {cellules.map((jour, i) =>
          jour === null ? (
            <span key={`vide-${i}`} />
          ) : (
            <button
              key={jour}
              type="button"
              class={
                'velkor-calendrier-jour' +
                (props.actif && props.actif.jour === jour && props.actif.mois0 === props.mois0 && props.actif.annee === annee
                  ? ' velkor-actif'
                  : '')
              }
              aria-pressed={props.actif?.jour === jour && props.actif.mois0 === props.mois0 && props.actif.annee === annee}
              onClick={() => props.onChoisirJour(jour)}
            >
              {jour}
            </button>
          ),
        )}
      </div>
      <div class="velkor-calendrier-bas">
        <button type="button" class="velkor-bouton velkor-petit" onClick={props.onAujourdhui}>
          Aujourd'hui
        </button>
        <button type="button" class="velkor-bouton velkor-petit" title="Sélecteur système" onClick={ouvrirSysteme}>
          Système
        </button>
        <button type="button" class="velkor-bouton velkor-petit" onClick={props.onFermer}>
          Fermer
        </button>
        <input
          ref={selecteurSysteme}
          type="date"
          class="velkor-selecteur-systeme"
          tabIndex={-1}
          aria-hidden="true"
          onChange={(e) => {
            const valeur = e.currentTarget.value;
            if (valeur) props.onSysteme(dateIsoEnFrancais(valeur));
          }}
        />
      </div>
    </div>
  );
}
