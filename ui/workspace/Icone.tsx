// An icon of the UI's `icones` folder, decorative: the button or entry around it carries the name.

export function Icone({ nom }: { nom: string }) {
  return <img class="velkor-icone" src={`/icones/${nom}.svg`} alt="" aria-hidden="true" width={18} height={18} />;
}
