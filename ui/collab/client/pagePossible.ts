// What the page tells before any request: whether it may be a collaborator's at all. Only such a
// page fetches the collaborator client's code; the desktop window and a main device never do.

export const CHEMIN_REJOINDRE = '/rejoindre-equipe';
export const NOM_MARQUEUR = 'velkor-wifi-host';

export interface AdressePage {
  pathname: string;
  search: string;
}

export function marqueurPresent(document: Pick<Document, 'querySelector'>): boolean {
  return document.querySelector(`meta[name="${NOM_MARQUEUR}"]`) !== null;
}

/** The `invite` parameter of the address, trimmed ('' when absent). */
export function inviteDe(adresse: AdressePage): string {
  return (new URLSearchParams(adresse.search).get('invite') ?? '').trim();
}

/** The address is an invitation link. */
export function lienRejoindre(adresse: AdressePage): boolean {
  return adresse.pathname.includes(CHEMIN_REJOINDRE) || inviteDe(adresse) !== '';
}

/** An invitation link, or a page the main device's server served outside the desktop program. */
export function pageCollaborateurPossible(adresse: AdressePage, marqueur: boolean, hotePresent: boolean): boolean {
  const lien = lienRejoindre(adresse);
  return (!hotePresent || lien) && (marqueur || lien);
}
