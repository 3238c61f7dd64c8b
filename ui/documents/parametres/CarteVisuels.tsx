// "Logo, signature et cachet client sur vos documents A4": one row per visual with its
// import button, its switch and, when an image is stored, a thumbnail.
import { useRef } from 'preact/hooks';
import { TYPES_VISUELS_ACCEPTES, type Visuel } from '../index';
import type { Structure } from '../../commun/identite';

interface LigneVisuel {
  visuel: Visuel;
  importer: string;
  interrupteur: string;
  url: 'logoDataUrl' | 'signatureDataUrl' | 'cachetDataUrl';
  actif: 'afficherLogo' | 'apposerSignature' | 'apposerCachet';
  largeurMiniature: number;
}

const LIGNES: readonly LigneVisuel[] = [
  {
    visuel: 'logo',
    importer: 'Importer mon logo',
    interrupteur: ' Afficher mon logo sur les PDF',
    url: 'logoDataUrl',
    actif: 'afficherLogo',
    largeurMiniature: 80,
  },
  {
    visuel: 'signature',
    importer: 'Importer ma signature',
    interrupteur: ' Apposer ma signature',
    url: 'signatureDataUrl',
    actif: 'apposerSignature',
    largeurMiniature: 80,
  },
  {
    visuel: 'cachet',
    importer: 'Importer mon cachet',
    interrupteur: ' Apposer mon cachet',
    url: 'cachetDataUrl',
    actif: 'apposerCachet',
    largeurMiniature: 44,
  },
];

export interface PropsCarteVisuels {
  structure: Structure;
  enCours: boolean;
  onImporter(visuel: Visuel, fichier: File | undefined): void;
  onBasculer(visuel: Visuel, actif: boolean): void;
  onRetourManuscrit(): void;
}

/** Only embedded images are shown: a stored address from elsewhere is never fetched. */
function miniature(v: unknown): string | undefined {
  return typeof v === 'string' && /^data:image\//i.test(v) ? v : undefined;
}

function Ligne({ ligne, p }: { ligne: LigneVisuel; p: PropsCarteVisuels }) {
  const fichier = useRef<HTMLInputElement>(null);
  const image = miniature(p.structure[ligne.url]);
  return (
    <div class="velkor-ligne-visuel">
      <button type="button" class="velkor-bouton" disabled={p.enCours} onClick={() => fichier.current?.click()}>
        {ligne.importer}
      </button>
      <input
        ref={fichier}
        type="file"
        accept={TYPES_VISUELS_ACCEPTES}
        hidden
        aria-label={ligne.importer}
        onChange={(e) => {
          const choisi = e.currentTarget.files?.[0];
          e.currentTarget.value = '';
          p.onImporter(ligne.visuel, choisi);
        }}
      />
      <label class="velkor-interrupteur">
        <input
          type="checkbox"
          checked={p.structure[ligne.actif] === true}
          disabled={p.enCours}
          onChange={(e) => p.onBasculer(ligne.visuel, e.currentTarget.checked)}
        />
        {ligne.interrupteur}
      </label>
      {image && (
        <img
          class="velkor-miniature-visuel"
          src={image}
          alt={ligne.importer.replace('Importer ', '')}
          style={{ maxWidth: `${ligne.largeurMiniature}px` }}
        />
      )}
    </div>
  );
}

export function CarteVisuels(p: PropsCarteVisuels) {
  return (
    <section id="velkor-parametres-visuels" class="velkor-carte velkor-carte-parametres" aria-labelledby="velkor-titre-visuels">
      <h3 id="velkor-titre-visuels">Logo, signature et cachet client sur vos documents A4</h3>
      {LIGNES.map((l) => (
        <Ligne key={l.visuel} ligne={l} p={p} />
      ))}
      <button type="button" class="velkor-bouton" disabled={p.enCours} onClick={p.onRetourManuscrit}>
        Retour au manuscrit
      </button>
    </section>
  );
}
