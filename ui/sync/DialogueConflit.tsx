// The conflict dialog, above every screen while the queue is not empty: the first item's two
// versions side by side, and the choice of the one to keep.
import { useState } from 'preact/hooks';
import { Icone } from '../workspace/Icone';
import {
  libelleSource,
  lignesComparaison,
  nomModuleDe,
  titreConflit,
  versionAffichee,
} from './comparaisonConflit';
import { lireResolveurWifi, retirerConflit, viderConflits, type ChoixConflit, type ElementConflit } from './conflits';
import { useConflits } from './useConflits';
import './sync.css';

export const TEXTE_CONFLIT =
  "Cette fiche a été modifiée en parallèle sur deux appareils. Comparez les champs ci-dessous et choisissez la version à conserver : aucune donnée n'est écrasée silencieusement.";

export interface PropsDialogueConflit {
  /** Settles an item on this device (every "paquet" item, and "wifi" items without a Wi-Fi resolver); answers the message. */
  resoudre(element: ElementConflit, choix: ChoixConflit): Promise<string>;
  /** The message of a settled item, for the screen's message line. */
  onMessage(message: string): void;
  /** An item was settled: records changed. */
  onResolu(): void;
}

export function DialogueConflit(p: PropsDialogueConflit) {
  const file = useConflits();
  const [enCours, setEnCours] = useState(false);
  const [erreur, setErreur] = useState('');
  const element = file[0];
  if (!element) return null;

  const choisir = async (choix: ChoixConflit) => {
    if (enCours) return;
    setEnCours(true);
    setErreur('');
    try {
      const wifi = element.source === 'wifi' ? lireResolveurWifi() : null;
      if (wifi) await wifi(element, choix);
      else p.onMessage(await p.resoudre(element, choix));
      retirerConflit(element);
      p.onResolu();
    } catch (e) {
      setErreur(`Résolution impossible : ${e instanceof Error ? e.message : String(e)}`);
    } finally {
      setEnCours(false);
    }
  };

  const lignes = lignesComparaison(element);
  return (
    <div class="velkor-voile velkor-voile-conflit">
      <div class="velkor-dialogue velkor-dialogue-conflit" role="dialog" aria-modal="true" aria-label="Résolution de conflit de synchronisation">
        <div class="velkor-conflit-entete">
          <div>
            <h2>{titreConflit(file.length)}</h2>
            <p class="velkor-conflit-cible">
              {`Module : ${nomModuleDe(element.table)} · Fiche ${String(element.id).slice(0, 12)}`}{' '}
              <span class="velkor-badge velkor-badge-orange">{libelleSource(element.source)}</span>
            </p>
          </div>
          <button type="button" class="velkor-bouton velkor-petit" disabled={enCours} onClick={() => viderConflits()}>
            <Icone nom="fermer" />
            Reporter
          </button>
        </div>
        <p>{TEXTE_CONFLIT}</p>
        <div class="velkor-table-cadre">
          <table class="velkor-table velkor-table-conflit">
            <thead>
              <tr>
                <th scope="col">Champ</th>
                <th scope="col">{`Ma version locale (v${versionAffichee(element.local)})`}</th>
                <th scope="col">{`Version distante / Maître (v${versionAffichee(element.distant)})`}</th>
              </tr>
            </thead>
            <tbody>
              {lignes.map((l) => (
                <tr key={l.cle} class={l.differe ? 'velkor-conflit-difference' : undefined}>
                  <th scope="row">{l.libelle}</th>
                  <td>{l.local}</td>
                  <td>{l.distant}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
        <p class="velkor-erreur" role="alert">{erreur}</p>
        <div class="velkor-boutons">
          <button type="button" class="velkor-bouton" disabled={enCours} onClick={() => void choisir('distant')}>
            <Icone nom="importer" />
            Prendre la version distante
          </button>
          <button type="button" class="velkor-bouton velkor-primaire" disabled={enCours} onClick={() => void choisir('local')}>
            <Icone nom="valider" />
            Garder ma version locale
          </button>
        </div>
      </div>
    </div>
  );
}
