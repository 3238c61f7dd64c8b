// First of all, so that it notes when the script started to run.
import './platform/debutScript';
// Global styles first, so that each screen's own style sheet can refine them.
import './shell/styles.css';
import { render } from 'preact';
import { servicesAccesMagasin } from './access/servicesAcces';
import { InvitationAffichee } from './access/invitationAffichee';
import { servicesEquipeMagasin } from './access/servicesEquipe';
import { ControleurPartage } from './collab/controleurPartage';
import { notifierApres } from './collab/notifierApres';
import { App } from './shell/App';
import { lancerTachesModeHote } from './platform/modeHote';
import { servicesEcransMagasin } from './shell/servicesEcransMagasin';
import { ouvrirBase, type Base } from './store';
import { lireStructure } from './documents/identiteMagasin';
import { servicesParametresMagasin } from './documents/parametres/servicesParametres';
import type { ClientCollaborateur } from './collab/client/clientCollaborateur';
import { marqueurPresent, pageCollaborateurPossible } from './collab/client/pagePossible';
import { hotePresent } from './platform/pont';
import type { ServicesSync } from './sync/servicesSync';
import { servicesDifferes } from './shell/servicesDifferes';

// One connection for the shell, the workspace and the accounts; a failed opening is tried again.
let connexion: Promise<Base> | null = null;
const base = () =>
  (connexion ??= ouvrirBase().catch((e: unknown) => {
    connexion = null;
    throw e;
  }));

// Only a page that may be a collaborator's (an invitation link, a page the main device served)
// fetches the collaborator client, before its first render; the desktop window never does.
async function clientCollaborateur(): Promise<ClientCollaborateur | undefined> {
  if (!pageCollaborateurPossible(window.location, marqueurPresent(document), hotePresent())) return undefined;
  const { clientDuNavigateur } = await import('./collab/client/clientDuNavigateur');
  return clientDuNavigateur();
}

// Wi-Fi sharing: every successful local write (records, examples, identity) asks for a cycle,
// which does nothing unless sharing runs.
const invitationAffichee = new InvitationAffichee();
const controleur = new ControleurPartage({ base, invitationAffichee });
const apresEcriture = () => controleur.demanderCycle();
const services = notifierApres(servicesEcransMagasin(base), ['genererExemples'], apresEcriture);
if (services.sourceEnregistrements) {
  services.sourceEnregistrements = notifierApres(services.sourceEnregistrements, ['enregistrer', 'supprimerGroupe'], apresEcriture);
}
const parametres = notifierApres(
  servicesParametresMagasin(base),
  ['enregistrerIdentite', 'importerVisuel', 'basculerVisuel', 'retourManuscrit', 'effacerExemples'],
  apresEcriture,
);
// Restores, sync-package imports and conflict resolutions write the tables too.
// Their code (encryption, packages, merges) is fetched at the first use.
const METHODES_SYNC: Record<keyof ServicesSync, true> = {
  exporterSauvegarde: true,
  restaurerSauvegarde: true,
  exporterPaquet: true,
  importerPaquet: true,
  resoudreConflit: true,
};
const synchronisation = notifierApres(
  servicesDifferes<ServicesSync>(METHODES_SYNC, () => import('./sync/servicesSync').then((m) => m.servicesSyncMagasin(base))),
  ['restaurerSauvegarde', 'importerPaquet', 'resoudreConflit'],
  apresEcriture,
);

function afficher(root: HTMLElement, collaborateur: ClientCollaborateur | undefined) {
  const detecterModeCollaborateur = collaborateur
    ? () => collaborateur.demarrer(window.location, marqueurPresent(document), hotePresent())
    : undefined;
  root.textContent = '';
  render(
    <App
      services={services}
      acces={servicesAccesMagasin(base)}
      parametres={parametres}
      sync={synchronisation}
      equipe={{ services: servicesEquipeMagasin(base), controleur, invitationAffichee }}
      crochets={{ lireIdentite: async () => lireStructure(await base()), detecterModeCollaborateur }}
      collaborateur={collaborateur}
    />,
    root,
  );
  void lancerTachesModeHote();
}

const root = document.getElementById('app');
if (root) {
  clientCollaborateur().then(
    (collaborateur) => afficher(root, collaborateur),
    (e: unknown) => {
      const message = document.createElement('p');
      message.className = 'velkor-erreur';
      message.setAttribute('role', 'alert');
      message.textContent =
        "Chargement impossible : le code du mode collaborateur n'a pas pu être chargé (" +
        (e instanceof Error ? e.message : String(e)) +
        '). Rechargez la page.';
      root.replaceChildren(message);
    },
  );
}
