// "Orientation par défaut des impressions et exports PDF": one full selector per kind, stored at once.
import { useState } from 'preact/hooks';
import {
  choisirOrientation,
  lireOrientations,
  messageOrientationEnregistree,
  MESSAGE_ORIENTATIONS_RETABLIES,
  reinitialiserOrientations,
  type PreferencesOrientation,
} from '../index';
import { SelecteurOrientation } from '../ecrans';

const LIGNES: readonly ['fiche' | 'liste' | 'vierge', string][] = [
  ['fiche', 'Fiches individuelles'],
  ['liste', 'États récapitulatifs & tableaux'],
  ['vierge', 'Fiches vierges terrain (PDF)'],
];

export function CarteOrientation({ onMessage }: { onMessage(m: string): void }) {
  // Read afresh at every opening of the settings screen (the screen is mounted anew each time).
  const [prefs, setPrefs] = useState<PreferencesOrientation>(() => lireOrientations());
  return (
    <section id="velkor-parametres-orientation" class="velkor-carte velkor-carte-parametres" aria-labelledby="velkor-titre-orientation">
      <h3 id="velkor-titre-orientation">Orientation par défaut des impressions et exports PDF</h3>
      <p class="velkor-discret">
        Choisissez l'orientation mémorisée (Portrait ou Paysage) pour vos impressions directes et fichiers PDF. Vous pouvez aussi la
        modifier à tout moment juste avant d'imprimer ou d'exporter.
      </p>
      {LIGNES.map(([type, libelle]) => (
        <div key={type} class="velkor-ligne-orientation" role="group" aria-label={libelle}>
          <strong>{libelle}</strong>
          <SelecteurOrientation
            type={type}
            valeur={prefs[type]}
            onChange={(o) => {
              setPrefs(choisirOrientation(type, o));
              onMessage(messageOrientationEnregistree(type, o));
            }}
          />
        </div>
      ))}
      <button
        type="button"
        class="velkor-bouton"
        onClick={() => {
          setPrefs(reinitialiserOrientations());
          onMessage(MESSAGE_ORIENTATIONS_RETABLIES);
        }}
      >
        Rétablir les recommandations (Portrait / Paysage)
      </button>
    </section>
  );
}
