// Whether this interface runs in a collaborator's browser: the page was served by a main device
// (its marker), or the address is an invitation link. Decided before anything else of the shell.

import { infoDepuis, type ApiWifi, type InfoMaitre } from './apiWifi';

export const CHEMIN_REJOINDRE = '/rejoindre-equipe';
export const NOM_MARQUEUR = 'velkor-wifi-host';

export interface AdressePage {
  pathname: string;
  search: string;
}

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

export function marqueurPresent(document: Pick<Document, 'querySelector'>): boolean {
  return document.querySelector(`meta[name="${NOM_MARQUEUR}"]`) !== null;
}

export async function detecterModeCollaborateur(env: EnvironnementDetection): Promise<Detection> {
  const invite = (new URLSearchParams(env.adresse.search).get('invite') ?? '').trim();
  const lienRejoindre = env.adresse.pathname.includes(CHEMIN_REJOINDRE) || invite !== '';
  const non: Detection = { collaborateur: false, info: null, invite };
  if (env.hotePresent && !lienRejoindre) return non;
  if (!env.marqueur && !lienRejoindre) return non;

  const reponse = await env.api.info();
  switch (reponse.type) {
    case 'pas_json':
      return non;
    case 'json':
      if (reponse.corps.mode_principal === true) return { collaborateur: true, info: infoDepuis(reponse.corps), invite };
      return { collaborateur: lienRejoindre, info: null, invite };
    case 'reseau':
      // No answer at all: a page with the marker came from a main device (offline, from the
      // browser's cache), so it stays a collaborator's page; an invitation link still opens the join screen.
      return { collaborateur: lienRejoindre || env.marqueur, info: null, invite };
    default:
      // An error status: an invitation link still opens the join screen.
      return { collaborateur: lienRejoindre, info: null, invite };
  }
}

/** The code an invitation link prefills: the first six digits of its `invite` parameter. */
export function codePrerempli(invite: string): string {
  return invite.replace(/\D/g, '').slice(0, 6);
}
