// The icons of the `icones` folder, carried inside the script as data addresses: an icon never
// waits for the network, and a page opened without it (a phone whose main device is off, the
// icon never drawn before) never shows a broken image.

const FICHIERS = import.meta.glob<string>('../../assets/icones/*.svg', { query: '?inline', import: 'default', eager: true });

/** Icon name (the file name without ".svg") → its data address. */
export const ICONES: Readonly<Record<string, string>> = Object.freeze(
  Object.fromEntries(
    Object.entries(FICHIERS).map(([chemin, adresse]) => [chemin.slice(chemin.lastIndexOf('/') + 1, -'.svg'.length), adresse]),
  ),
);

/** The address an icon is drawn from; a name the folder does not hold keeps its served path. */
export function adresseIcone(nom: string): string {
  return Object.hasOwn(ICONES, nom) ? ICONES[nom] : `/icones/${nom}.svg`;
}
