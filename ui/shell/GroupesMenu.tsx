// Groups of entries the two floating menus (modules menu, "Plus" menu) share: module entries,
// tool entries, and the theme and lock entries.

import type { ModuleDefinition } from '../catalogue';
import { isActive, type FrameProps } from './frame';
import { MenuEntry } from './MenuEntry';
import { themeEntryLabel, type ToolEntry } from './menu_entries';

export function ModuleEntries(props: Pick<FrameProps, 'nav' | 'snap'> & { modules: readonly ModuleDefinition[] }) {
  const { nav, snap } = props;
  return (
    <>
      {props.modules.map((m) => (
        <MenuEntry key={m.id} icone={m.icone} libelle={m.nom} actif={isActive(snap, 'module', m.id)} onClick={() => nav.openModule(m.id)} />
      ))}
    </>
  );
}

export function ToolEntries(props: Pick<FrameProps, 'nav' | 'snap'> & { tools: readonly ToolEntry[] }) {
  const { nav, snap } = props;
  return (
    <>
      {props.tools.map((t) => (
        <MenuEntry
          key={t.screen}
          icone={t.icone}
          libelle={t.libelle}
          actif={isActive(snap, t.screen)}
          onClick={() => nav.openScreen(t.screen, t.screen === 'accueil')}
        />
      ))}
    </>
  );
}

/** The theme entry (which also closes the menu) and, when accounts are in use, the lock entry. */
export function SessionEntries(props: FrameProps & { lockLabel: string }) {
  return (
    <>
      <MenuEntry
        icone={props.theme === 'sombre' ? 'mode-clair' : 'mode-sombre'}
        libelle={themeEntryLabel(props.theme)}
        onClick={() => {
          props.onToggleTheme();
          props.nav.closeMenus();
        }}
      />
      {props.lock && <MenuEntry icone="cadenas" libelle={props.lockLabel} onClick={props.lock.onLock} />}
    </>
  );
}
