// The header: navigation buttons on the left, application identity, theme / settings / lock on the right.

import { useLayoutEffect, useRef } from 'preact/hooks';
import { ajusterElementTitre, type Disposition } from './appareil';
import type { PropsCadre } from './cadre';
import { Icone } from '../commun/Icone';
import { ICONE_APPLICATION, LOGO_VELKOR } from '../commun/imagesMarque';

export interface PropsEnTete {
  cadre: PropsCadre;
  disposition: Disposition;
  telephone: boolean;
  nomApplication: string;
  barreLateraleMasquee: boolean;
  onBasculerBarreLaterale(): void;
  onRetour(): void;
  /** Settings button; absent while the session may not open the settings screen. */
  onOuvrirParametres: (() => void) | null;
}

export function EnTete(props: PropsEnTete) {
  const { cadre: frame, disposition: layout } = props;
  const title = useRef<HTMLHeadingElement>(null);

  useLayoutEffect(() => {
    const el = title.current;
    if (!el) return;
    const fit = () => ajusterElementTitre(el, props.telephone);
    fit();
    if (!props.telephone) return;
    window.addEventListener('resize', fit);
    return () => window.removeEventListener('resize', fit);
  }, [props.telephone, props.nomApplication]);

  return (
    <header class="velkor-entete">
      <div class="velkor-entete-gauche">
        {layout === 'tablette' && frame.instantane.ecran !== 'accueil' && (
          <button type="button" class="velkor-bouton-icone" aria-label="Retour" title="Retour" onClick={props.onRetour}>
            <Icone nom="chevron-gauche" taille={22} />
          </button>
        )}
        {layout !== 'bureau' && (
          <button
            type="button"
            class="velkor-bouton-icone"
            aria-label="Modules — menu principal"
            aria-expanded={frame.instantane.menuModulesOuvert}
            onClick={() => frame.nav.basculerMenuModules()}
          >
            <Icone nom="menu" taille={22} />
            <span>Modules</span>
          </button>
        )}
        {layout === 'bureau' && (
          <button
            type="button"
            class="velkor-bouton-icone"
            aria-expanded={!props.barreLateraleMasquee}
            onClick={props.onBasculerBarreLaterale}
          >
            {props.barreLateraleMasquee ? 'Afficher menu' : 'Masquer menu'}
          </button>
        )}
        <img class="velkor-entete-icone-app" src={ICONE_APPLICATION} alt="" aria-hidden="true" />
        {layout === 'bureau' && <img class="velkor-entete-logo" src={LOGO_VELKOR} alt="VELKOR" />}
        <h1 ref={title}>{props.nomApplication}</h1>
      </div>
      <div class="velkor-entete-droite">
        {layout !== 'telephone' && (
          <button
            type="button"
            class="velkor-bouton-icone"
            aria-label="Changer de thème"
            title="Changer de thème"
            onClick={frame.onBasculerTheme}
          >
            <Icone nom={frame.theme === 'sombre' ? 'mode-clair' : 'mode-sombre'} taille={22} />
          </button>
        )}
        {layout !== 'telephone' && props.onOuvrirParametres && (
          <button type="button" class="velkor-bouton-icone" aria-label="Paramètres" title="Paramètres" onClick={props.onOuvrirParametres}>
            <Icone nom="parametres" taille={22} />
          </button>
        )}
        {frame.verrouillage && (
          <button
            type="button"
            class="velkor-bouton-icone"
            aria-label={frame.verrouillage.textes.bouton}
            title={frame.verrouillage.textes.titre}
            onClick={frame.verrouillage.onVerrouiller}
          >
            <Icone nom="cadenas" taille={22} />
          </button>
        )}
      </div>
    </header>
  );
}

/** The header reduced to the application icon and name (join, setup and unlock screens). */
export function EnTeteReduit(props: { applicationName: string }) {
  return (
    <header class="velkor-entete">
      <div class="velkor-entete-gauche">
        <img class="velkor-entete-icone-app" src={ICONE_APPLICATION} alt="" aria-hidden="true" />
        <h1>{props.applicationName}</h1>
      </div>
    </header>
  );
}
