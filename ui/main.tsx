// Global styles first, so that each screen's own style sheet can refine them.
import './shell/styles.css';
import { render } from 'preact';
import { services_acces_magasin } from './access/services_acces';
import { InvitationAffichee } from './access/invitation_affichee';
import { servicesEquipeMagasin } from './access/services_equipe';
import { ControleurPartage } from './collab/controleur_partage';
import { notifierApres } from './collab/notifier_apres';
import { App } from './shell/App';
import { runHostModeTasks } from './platform/host_mode';
import { storeServices } from './shell/store_services';
import { ouvrir_base, type Base } from './store';
import { lireStructure } from './documents';
import { servicesParametresMagasin } from './documents/parametres';
import { clientDuNavigateur } from './collab/client/client_du_navigateur';
import { marqueurPresent } from './collab/client/detection';
import { hostPresent } from './platform/bridge';
import { servicesSyncMagasin } from './sync/services_sync';

// One connection for the shell, the workspace and the accounts; a failed opening is tried again.
let connexion: Promise<Base> | null = null;
const base = () =>
  (connexion ??= ouvrir_base().catch((e: unknown) => {
    connexion = null;
    throw e;
  }));

const collaborateur = clientDuNavigateur();
const detecterModeCollaborateur = () => collaborateur.demarrer(window.location, marqueurPresent(document), hostPresent());

// Wi-Fi sharing: every successful local write (records, examples, identity) asks for a cycle,
// which does nothing unless sharing runs.
const invitationAffichee = new InvitationAffichee();
const controleur = new ControleurPartage({ base, invitationAffichee });
const apresEcriture = () => controleur.demanderCycle();
const services = notifierApres(storeServices(base), ['generateExamples'], apresEcriture);
if (services.recordSource) services.recordSource = notifierApres(services.recordSource, ['enregistrer', 'supprimerGroupe'], apresEcriture);
const parametres = notifierApres(
  servicesParametresMagasin(base),
  ['enregistrerIdentite', 'importerVisuel', 'basculerVisuel', 'retourManuscrit', 'effacerExemples'],
  apresEcriture,
);

const root = document.getElementById('app');
if (root) {
  root.textContent = '';
  render(
    <App
      services={services}
      acces={services_acces_magasin(base)}
      parametres={parametres}
      sync={servicesSyncMagasin(base)}
      equipe={{ services: servicesEquipeMagasin(base), controleur, invitationAffichee }}
      hooks={{ readIdentity: async () => lireStructure(await base()), detectCollaboratorMode: detecterModeCollaborateur }}
      collaborateur={collaborateur}
    />,
    root,
  );
}
void runHostModeTasks();
