// Global styles first, so that each screen's own style sheet can refine them.
import './shell/styles.css';
import { render } from 'preact';
import { servicesAccesMagasin } from './access/servicesAcces';
import { App } from './shell/App';
import { lancerTachesModeHote } from './platform/modeHote';
import { servicesEcransMagasin } from './shell/servicesEcransMagasin';
import { ouvrirBase, type Base } from './store';
import { lireStructure } from './documents';
import { servicesParametresMagasin } from './documents/parametres';

// One connection for the shell, the workspace and the accounts; a failed opening is tried again.
let connexion: Promise<Base> | null = null;
const base = () =>
  (connexion ??= ouvrirBase().catch((e: unknown) => {
    connexion = null;
    throw e;
  }));

const root = document.getElementById('app');
if (root) {
  root.textContent = '';
  render(
    <App
      services={servicesEcransMagasin(base)}
      acces={servicesAccesMagasin(base)}
      parametres={servicesParametresMagasin(base)}
      crochets={{ lireIdentite: async () => lireStructure(await base()) }}
    />,
    root,
  );
}
void lancerTachesModeHote();
