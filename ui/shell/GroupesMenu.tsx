// Groups of entries the two floating menus (modules menu, "Plus" menu) share: module entries,
// tool entries, and the theme and lock entries.

import type { DefinitionModule } from '../catalogue';
import { estActif, type PropsCadre } from './cadre';
import { EntreeMenu } from './EntreeMenu';
import { libelleEntreeTheme, type EntreeOutil } from './entreesMenu';

export function EntreesModules(props: Pick<PropsCadre, 'nav' | 'instantane'> & { modules: readonly DefinitionModule[] }) {
  const { nav, instantane: snap } = props;
  return (
    <>
      {props.modules.map((m) => (
        <EntreeMenu
          key={m.id}
          icone={m.icone}
          libelle={m.nom}
          actif={estActif(snap, 'module', m.id)}
          onClick={() => nav.ouvrirModule(m.id)}
        />
      ))}
    </>
  );
}

export function EntreesOutils(props: Pick<PropsCadre, 'nav' | 'instantane'> & { tools: readonly EntreeOutil[] }) {
  const { nav, instantane: snap } = props;
  return (
    <>
      {props.tools.map((t) => (
        <EntreeMenu
          key={t.ecran}
          icone={t.icone}
          libelle={t.libelle}
          actif={estActif(snap, t.ecran)}
          onClick={() => nav.ouvrirEcran(t.ecran, t.ecran === 'accueil')}
        />
      ))}
    </>
  );
}

/** The theme entry (which also closes the menu) and, when accounts are in use, the lock entry. */
export function EntreesSession(props: PropsCadre & { lockLabel: string }) {
  return (
    <>
      <EntreeMenu
        icone={props.theme === 'sombre' ? 'mode-clair' : 'mode-sombre'}
        libelle={libelleEntreeTheme(props.theme)}
        onClick={() => {
          props.onBasculerTheme();
          props.nav.fermerMenus();
        }}
      />
      {props.verrouillage && <EntreeMenu icone="cadenas" libelle={props.lockLabel} onClick={props.verrouillage.onVerrouiller} />}
    </>
  );
}
