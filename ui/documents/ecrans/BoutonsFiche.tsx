// The record view's document buttons: WhatsApp, the record-sheet orientation, "Aperçu",
// "Imprimer" and the primary export ("PDF interne" on phones, which opens the viewer).
import type { Orientation } from '../index';
import { Icone } from '../../commun/Icone';
import { SelecteurOrientation } from './SelecteurOrientation';

export interface PropsBoutonsFiche {
  telephone: boolean;
  orientation: Orientation;
  onOrientation(o: Orientation): void;
  onWhatsApp(): void;
  onApercu(): void;
  onImprimer(): void;
  onExporter(): void;
}

export function BoutonsFiche(p: PropsBoutonsFiche) {
  return (
    <>
      <button type="button" class="velkor-bouton" onClick={p.onWhatsApp}>
        <Icone nom="partage" />
        WhatsApp
      </button>
      <SelecteurOrientation type="fiche" valeur={p.orientation} onChange={p.onOrientation} compact />
      <button type="button" class="velkor-bouton" onClick={p.onApercu}>
        <Icone nom="apercu" />
        Aperçu
      </button>
      <button type="button" class="velkor-bouton" onClick={p.onImprimer}>
        <Icone nom="imprimer" />
        Imprimer
      </button>
      <button type="button" class="velkor-bouton velkor-primaire" onClick={p.telephone ? p.onApercu : p.onExporter}>
        <Icone nom="exporter" />
        {p.telephone ? 'PDF interne' : 'Exporter PDF'}
      </button>
    </>
  );
}
