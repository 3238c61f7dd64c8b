// The cash book chart: money in and out per month as pairs of bars, in plain SVG drawn at the
// width of its place. Each month is a button: a click, a touch or the keyboard (arrows, Home, End)
// chooses it and the panel shows its figures.

import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { MoisFlux } from './chiffresTableauBord';
import { geometrieFlux } from './geometrieFlux';
import { instant, mesurerDepuis } from './reperesTableauBord';

export interface PropsGraphiqueFluxMensuel {
  mois: readonly MoisFlux[];
  /** Index of the chosen month. */
  choix: number;
  onChoix(index: number): void;
  /** Accessible name of the chart. */
  titre: string;
  /** Accessible name of one month's button. */
  nomMois(m: MoisFlux): string;
}

export function GraphiqueFluxMensuel(props: PropsGraphiqueFluxMensuel) {
  const place = useRef<HTMLDivElement>(null);
  const [largeur, setLargeur] = useState(0);

  useLayoutEffect(() => {
    const element = place.current;
    if (!element) return;
    const mesurer = () => setLargeur(Math.floor(element.clientWidth));
    // The first width read lays the page out: on the timeline, to tell that time from the panels' own.
    const debut = instant();
    mesurer();
    mesurerDepuis('largeur', debut);
    if (typeof ResizeObserver !== 'function') return;
    const observateur = new ResizeObserver(mesurer);
    observateur.observe(element);
    return () => observateur.disconnect();
  }, []);

  const zones = useRef<(SVGRectElement | null)[]>([]);
  const choisir = (index: number, focaliser: boolean) => {
    const i = Math.max(0, Math.min(props.mois.length - 1, index));
    props.onChoix(i);
    if (focaliser) zones.current[i]?.focus();
  };
  const touche = (i: number) => (e: KeyboardEvent) => {
    const cible = { ArrowLeft: i - 1, ArrowRight: i + 1, Home: 0, End: props.mois.length - 1 }[e.key];
    if (cible !== undefined) {
      e.preventDefault();
      choisir(cible, true);
    } else if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      choisir(i, false);
    }
  };

  const g = largeur > 0 ? geometrieFlux(props.mois, largeur) : null;
  return (
    <div class="velkor-tb-graphique" ref={place}>
      {g && (
        <svg width={g.largeur} height={g.hauteur} viewBox={`0 0 ${g.largeur} ${g.hauteur}`} role="group" aria-label={props.titre}>
          {g.graduations.map((t) => (
            <g key={t.texte}>
              <line class="velkor-tb-ligne-grille" x1={g.gauche} x2={g.largeur} y1={t.y} y2={t.y} />
              <text class="velkor-tb-texte-axe velkor-tb-graduation" x={g.gauche - 6} y={t.y + 4}>
                {t.texte}
              </text>
            </g>
          ))}
          {g.cases.map((c, i) => {
            const m = props.mois[i];
            const choisi = i === props.choix;
            return (
              <g key={`${m.annee}-${m.mois}`} class={'velkor-tb-mois' + (choisi ? ' est-choisi' : '')}>
                <rect class="velkor-tb-fond-mois" x={c.x} y={0} width={c.largeur} height={g.hauteur} />
                {c.entree.hauteur > 0 && (
                  <rect class="velkor-tb-barre-entree" x={c.entree.x} y={c.entree.y} width={c.entree.largeur} height={c.entree.hauteur} />
                )}
                {c.sortie.hauteur > 0 && (
                  <rect class="velkor-tb-barre-sortie" x={c.sortie.x} y={c.sortie.y} width={c.sortie.largeur} height={c.sortie.hauteur} />
                )}
                {c.libelle && (
                  <text class="velkor-tb-texte-axe velkor-tb-libelle-mois" x={c.centre} y={g.hauteur - 6}>
                    {c.libelle}
                  </text>
                )}
                <rect
                  ref={(r) => {
                    zones.current[i] = r;
                  }}
                  class="velkor-tb-zone"
                  x={c.x}
                  y={0}
                  width={c.largeur}
                  height={g.hauteur}
                  role="button"
                  tabindex={choisi ? 0 : -1}
                  aria-pressed={choisi}
                  aria-label={props.nomMois(m)}
                  onClick={() => choisir(i, false)}
                  onKeyDown={touche(i)}
                />
              </g>
            );
          })}
        </svg>
      )}
    </div>
  );
}
