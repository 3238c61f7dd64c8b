// Browser entry that shows the module workspace alone, for end-to-end checks of what a role sees.
// Query: ?module=module1&role=lecteur&phone=1 — examples are generated in a database of its own.

import { render } from 'preact';
import { moduleParId } from '../../catalogue';
import { droitsDuRole } from '../../commun/roles';
import { genererExemples, ouvrirBase } from '../../store';
import { EspaceModule } from '../EspaceModule';
import { sourceMagasin } from '../sourceMagasin';

async function demarrer() {
  const parametres = new URLSearchParams(location.search);
  const module = moduleParId(parametres.get('module') ?? 'module1');
  if (!module) throw new Error('module inconnu');
  const role = parametres.get('role') ?? 'proprietaire';
  const base = await ouvrirBase({ nom: 'essai_espace_' + role });
  await genererExemples(base, 'essai');
  const racine = document.createElement('main');
  document.body.appendChild(racine);
  render(
    <EspaceModule
      module={module}
      droits={droitsDuRole(role)}
      compte={{ id: 'essai', identifiant: role }}
      modeFormation={false}
      telephone={parametres.get('phone') === '1'}
      onChangementVue={() => undefined}
      onChangementNonEnregistre={() => undefined}
      onEnregistrementsModifies={() => undefined}
      enregistrerGestionnaireRetour={() => undefined}
      source={sourceMagasin(async () => base)}
    />,
    racine,
  );
  Object.assign(globalThis, { __pret: true });
}

void demarrer();
