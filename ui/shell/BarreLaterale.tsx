// Sidebar of tablets (80 px, icons over short labels) and desktops (248 px, icons beside full names).

import { estActif, type PropsCadre } from './cadre';
import { Icone } from '../commun/Icone';
import { OUTILS_BARRE_LATERALE, entreesOutils } from './entreesMenu';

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

export function BarreLaterale(props: PropsCadre & { large: boolean }) {
  const { nav, instantane, large } = props;
  const tools = entreesOutils(OUTILS_BARRE_LATERALE, props.droits, props.modeCollaborateur);
  return (
    <nav class={'velkor-barre-laterale ' + (large ? 'bureau' : 'tablette')} aria-label="Navigation latérale">
      <SideLink
        icone="accueil"
        libelle="Accueil"
        actif={estActif(instantane, 'accueil')}
        onClick={() => nav.ouvrirEcran('accueil', true)}
      />
      {props.modules.map((m) => (
        <SideLink
          key={m.id}
          icone={m.icone}
          libelle={large ? m.nom : m.nomCourt}
          titre={m.nom}
          actif={estActif(instantane, 'module', m.id)}
          onClick={() => nav.ouvrirModule(m.id)}
        />
      ))}
      {tools.map((t) => (
        <SideLink
          key={t.ecran}
          icone={t.icone}
          libelle={t.libelle}
          actif={estActif(instantane, t.ecran)}
          onClick={() => nav.ouvrirEcran(t.ecran)}
        />
      ))}
    </nav>
  );
}
