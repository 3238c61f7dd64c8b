// A monochrome icon of the UI's `icones` folder, decorative: the button or entry around it carries the name.
import { adresseIcone } from './icones';

export function Icone({ nom, taille = 18 }: { nom: string; taille?: number }) {
  return <img class="velkor-icone" src={adresseIcone(nom)} alt="" aria-hidden="true" width={taille} height={taille} />;
}
