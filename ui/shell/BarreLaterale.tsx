// Sidebar of tablets (80 px, icons over short labels) and desktops (248 px, icons beside full names).

import { isActive, type FrameProps } from './frame';
import { Icone } from './Icone';
import { SIDEBAR_TOOLS, toolEntries } from './menu_entries';

function SideLink(props: { icone: string; libelle: string; titre?: string; actif: boolean; onClick(): void }) {
  return (
    <button
      type="button"
      class={'velkor-lien-lateral' + (props.actif ? ' actif' : '')}
      title={props.titre}
      aria-current={props.actif ? 'page' : undefined}
      onClick={props.onClick}
    >
      <Icone nom={props.icone} taille={22} />
      <span>{props.libelle}</span>
    </button>
  );
}

export function Sidebar(props: FrameProps & { wide: boolean }) {
  const { nav, snap, wide } = props;
  const tools = toolEntries(SIDEBAR_TOOLS, props.rights, props.collaboratorMode);
  return (
    <nav class={'velkor-barre-laterale ' + (wide ? 'bureau' : 'tablette')} aria-label="Navigation latérale">
      <SideLink icone="accueil" libelle="Accueil" actif={isActive(snap, 'accueil')} onClick={() => nav.openScreen('accueil', true)} />
      {props.modules.map((m) => (
        <SideLink
          key={m.id}
          icone={m.icone}
          libelle={wide ? m.nom : m.nomCourt}
          titre={m.nom}
          actif={isActive(snap, 'module', m.id)}
          onClick={() => nav.openModule(m.id)}
        />
      ))}
      {tools.map((t) => (
        <SideLink key={t.screen} icone={t.icone} libelle={t.libelle} actif={isActive(snap, t.screen)} onClick={() => nav.openScreen(t.screen)} />
      ))}
    </nav>
  );
}
