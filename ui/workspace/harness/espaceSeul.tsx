// Browser entry that shows the module workspace alone, for end-to-end checks of what a role sees.
// Query: ?module=module1&role=lecteur&phone=1 — examples are generated in a database of its own.

import { render } from 'preact';
import { moduleById } from '../../catalogue';
import { droits_du_role } from '../../access/roles';
import { generer_exemples, ouvrir_base } from '../../store';
import { ModuleWorkspace } from '../ModuleWorkspace';
import { sourceMagasin } from '../records_source';

async function demarrer() {
  const parametres = new URLSearchParams(location.search);
  const module = moduleById(parametres.get('module') ?? 'module1');
  if (!module) throw new Error('module inconnu');
  const role = parametres.get('role') ?? 'proprietaire';
  const base = await ouvrir_base({ nom: 'essai_espace_' + role });
  await generer_exemples(base, 'essai');
  const racine = document.createElement('main');
  document.body.appendChild(racine);
  render(
    <ModuleWorkspace
      module={module}
      rights={droits_du_role(role)}
      account={{ id: 'essai', identifiant: role }}
      trainingMode={false}
      phone={parametres.get('phone') === '1'}
      onViewChange={() => undefined}
      onUnsavedChange={() => undefined}
      onRecordsChanged={() => undefined}
      registerBackHandler={() => undefined}
      source={sourceMagasin(async () => base)}
    />,
    racine,
  );
  Object.assign(globalThis, { __pret: true });
}

void demarrer();
