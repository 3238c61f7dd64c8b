// The encrypted backup dialog: one passphrase, then export or restore.
import { useEffect, useState } from 'preact/hooks';
import { inscrireFermetureSauvegarde } from './fermetureSauvegarde';
import { ECHEC_SAUVEGARDE } from './operationsSauvegarde';
import { LONGUEUR_MIN_PHRASE, longueurPhrase } from './sauvegarde';
import './sync.css';

export type ModeSauvegarde = 'exporter' | 'restaurer';

export const ERREUR_PHRASE_DIALOGUE = 'La phrase secrète doit contenir au moins 6 caractères.';
export const TEXTE_SAUVEGARDE = 'Chiffrement local AES-256-GCM (PBKDF2 600 000 itérations). Conservez soigneusement cette phrase secrète.';

export interface PropsDialogueSauvegarde {
  mode: ModeSauvegarde;
  /**
   * Runs the operation with the passphrase. Resolving closes the dialog; rejecting keeps it open
   * with the error's text (or, for an error without one, the mode's failure text).
   */
  valider(phrase: string): Promise<void>;
  /** Text of a failure that carries no message of its own. */
  echec?: string;
  onFermer(): void;
}

export function DialogueSauvegarde(p: PropsDialogueSauvegarde) {
  const [phrase, setPhrase] = useState('');
  const [erreur, setErreur] = useState('');
  const [enCours, setEnCours] = useState(false);

  // The back action closes the dialog, except while an operation runs (its outcome must show).
  useEffect(
    () =>
      inscrireFermetureSauvegarde(() => {
        if (!enCours) p.onFermer();
        return true;
      }),
    [enCours, p.onFermer],
  );

  const exporter = p.mode === 'exporter';
  const soumettre = async (e: Event) => {
    e.preventDefault();
    if (enCours) return;
    if (longueurPhrase(phrase) < LONGUEUR_MIN_PHRASE) {
      setErreur(ERREUR_PHRASE_DIALOGUE);
      return;
    }
    setEnCours(true);
    try {
      await p.valider(phrase);
    } catch (erreur) {
      setErreur((erreur instanceof Error && erreur.message) || p.echec || ECHEC_SAUVEGARDE);
      setEnCours(false);
    }
  };

  return (
    <div class="velkor-voile velkor-voile-sauvegarde">
      <div class="velkor-dialogue" role="dialog" aria-modal="true" aria-label="Sauvegarde chiffrée AES-256-GCM">
        <form onSubmit={(e) => void soumettre(e)}>
          <h2>{exporter ? 'Exporter une sauvegarde chiffrée' : 'Restaurer une sauvegarde chiffrée'}</h2>
          <p>{TEXTE_SAUVEGARDE}</p>
          <label class="velkor-libelle" for="velkor-phrase-sauvegarde">
            Phrase secrète *
          </label>
          <input
            id="velkor-phrase-sauvegarde"
            class="velkor-controle"
            type="password"
            autoComplete={exporter ? 'new-password' : 'current-password'}
            placeholder="6 caractères minimum"
            value={phrase}
            autoFocus
            disabled={enCours}
            onInput={(e) => {
              setPhrase(e.currentTarget.value);
              setErreur('');
            }}
          />
          <p class="velkor-erreur" role="alert">
            {erreur}
          </p>
          <div class="velkor-boutons">
            <button type="button" class="velkor-bouton" disabled={enCours} onClick={p.onFermer}>
              Annuler
            </button>
            <button type="submit" class="velkor-bouton velkor-primaire" disabled={enCours}>
              {exporter ? 'Chiffrer et enregistrer' : 'Déchiffrer et restaurer'}
            </button>
          </div>
        </form>
      </div>
    </div>
  );
}
