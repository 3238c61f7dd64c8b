// Whether this interface runs in a collaborator's browser: the page was served by a main device
// (its marker), or the address is an invitation link. Decided before anything else of the shell.

import { infoDepuis, type ApiWifi, type InfoMaitre } from './apiWifi';
import { inviteDe, lienRejoindre, pageCollaborateurPossible, type AdressePage } from './pagePossible';

export { CHEMIN_REJOINDRE, NOM_MARQUEUR, marqueurPresent, type AdressePage } from './pagePossible';

export interface EnvironnementDetection {
  adresse: AdressePage;
  /** The page carries the `meta` element the main device's server inserts. */
  marqueur: boolean;
  /** The desktop program's command bridge is present. */
  hotePresent: boolean;
  api: Pick<ApiWifi, 'info'>;
}

export interface Detection {
  collaborateur: boolean;
  /** The main device's information, when it answered as one. */
  info: InfoMaitre | null;
  /** The `invite` parameter of the address, trimmed ('' when absent). */
  invite: string;
}

export async function detecterModeCollaborateur(env: EnvironnementDetection): Promise<Detection> {
  const invite = inviteDe(env.adresse);
  const lien = lienRejoindre(env.adresse);
  const non: Detection = { collaborateur: false, info: null, invite };
  if (!pageCollaborateurPossible(env.adresse, env.marqueur, env.hotePresent)) return non;

  const reponse = await env.api.info();
  switch (reponse.type) {
    case 'pas_json':
      return non;
    case 'json':
      if (reponse.corps.mode_principal === true) return { collaborateur: true, info: infoDepuis(reponse.corps), invite };
      return { collaborateur: lien, info: null, invite };
    case 'reseau':
      // No answer at all: a page with the marker came from a main device (offline, from the
      // browser's cache), so it stays a collaborator's page; an invitation link still opens the join screen.
      return { collaborateur: lien || env.marqueur, info: null, invite };
    default:
      // An error status: an invitation link still opens the join screen.
      return { collaborateur: lien, info: null, invite };
  }
}

/** The code an invitation link prefills: the first six digits of its `invite` parameter. */
export function codePrerempli(invite: string): string {
  return invite.replace(/\D/g, '').slice(0, 6);
}
