// The header: navigation buttons on the left, application identity, theme / settings / lock on the right.

import { useLayoutEffect, useRef } from 'preact/hooks';
import { fitTitleElement, type Layout } from './device';
import type { FrameProps } from './frame';
import { Icone } from './Icone';

export interface HeaderProps {
  frame: FrameProps;
  layout: Layout;
  phone: boolean;
  applicationName: string;
  sidebarHidden: boolean;
  onToggleSidebar(): void;
  onBack(): void;
  /** Settings button; absent while the session may not open the settings screen. */
  onOpenSettings: (() => void) | null;
}

export function Header(props: HeaderProps) {
  const { frame, layout } = props;
  const title = useRef<HTMLHeadingElement>(null);

  useLayoutEffect(() => {
    const el = title.current;
    if (!el) return;
    const fit = () => fitTitleElement(el, props.phone);
    fit();
    if (!props.phone) return;
    window.addEventListener('resize', fit);
    return () => window.removeEventListener('resize', fit);
  }, [props.phone, props.applicationName]);

  return (
    <header class="velkor-entete">
      <div class="velkor-entete-gauche">
        {layout === 'tablette' && frame.snap.screen !== 'accueil' && (
          <button type="button" class="velkor-bouton-icone" aria-label="Retour" title="Retour" onClick={props.onBack}>
            <Icone nom="chevron-gauche" taille={22} />
          </button>
        )}
        {layout !== 'bureau' && (
          <button
            type="button"
            class="velkor-bouton-icone"
            aria-label="Menu principal"
            aria-expanded={frame.snap.modulesMenuOpen}
            onClick={() => frame.nav.toggleModulesMenu()}
          >
            <Icone nom="menu" taille={22} />
            <span>Modules</span>
          </button>
        )}
        {layout === 'bureau' && (
          <button type="button" class="velkor-bouton-icone" aria-expanded={!props.sidebarHidden} onClick={props.onToggleSidebar}>
            {props.sidebarHidden ? 'Afficher menu' : 'Masquer menu'}
          </button>
        )}
        <img class="velkor-entete-icone-app" src="/favicon.svg" alt="" aria-hidden="true" />
        {layout === 'bureau' && <img class="velkor-entete-logo" src="/medias/logo-velkor.svg" alt="VELKOR" />}
        <h1 ref={title}>{props.applicationName}</h1>
      </div>
      <div class="velkor-entete-droite">
        {layout !== 'telephone' && (
          <button type="button" class="velkor-bouton-icone" aria-label="Changer de thème" title="Changer de thème" onClick={frame.onToggleTheme}>
            <Icone nom={frame.theme === 'sombre' ? 'mode-clair' : 'mode-sombre'} taille={22} />
          </button>
        )}
        {layout !== 'telephone' && props.onOpenSettings && (
          <button type="button" class="velkor-bouton-icone" aria-label="Paramètres" title="Paramètres" onClick={props.onOpenSettings}>
            <Icone nom="parametres" taille={22} />
          </button>
        )}
        {frame.lock && (
          <button
            type="button"
            class="velkor-bouton-icone"
            aria-label={frame.lock.texts.bouton}
            title={frame.lock.texts.titre}
            onClick={frame.lock.onLock}
          >
            <Icone nom="cadenas" taille={22} />
          </button>
        )}
      </div>
    </header>
  );
}

/** The header reduced to the application icon and name (join, setup and unlock screens). */
export function ReducedHeader(props: { applicationName: string }) {
  return (
    <header class="velkor-entete">
      <div class="velkor-entete-gauche">
        <img class="velkor-entete-icone-app" src="/favicon.svg" alt="" aria-hidden="true" />
        <h1>{props.applicationName}</h1>
      </div>
    </header>
  );
}
