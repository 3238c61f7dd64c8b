// "Affichage des formulaires, sauvegardes chiffrées et exemples": the two form display
// preferences of this device class and account, and the example records.
import type { ComponentChildren } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import type { StockageCleValeur } from '../../platform/stockageLocal';
import {
  appliquerPreferencesFormulaire,
  defautsDeClasse,
  HAUTEUR_CHAMP_MAX,
  HAUTEUR_CHAMP_MIN,
  ESPACEMENT_LIBELLE_MAX,
  ESPACEMENT_LIBELLE_MIN,
  lirePreferencesFormulaire,
  type PreferencesFormulaire,
} from '../../commun/preferencesFormulaire';

export const SUFFIXE_EXEMPLES_CREES = ' exemples créés.';
export const SUFFIXE_EXEMPLES_SUPPRIMES = ' exemples supprimés (vos fiches réelles sont préservées).';

export interface PropsCarteAffichage {
  telephone: boolean;
  idCompte: string | null;
  stockage: StockageCleValeur | null;
  /** Where the preferences show (the page's root element). */
  racine: HTMLElement;
  /** Generates the examples and recounts; answers how many were created. */
  genererExemples(): Promise<number>;
  /** Clears the examples and recounts; answers how many were removed. */
  effacerExemples(): Promise<number>;
  onMessage(m: string): void;
  /** The encrypted backup buttons, when the screen's caller offers them. */
  outilsSauvegarde?: ComponentChildren;
}

function raison(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

export function CarteAffichage(p: PropsCarteAffichage) {
  const [prefs, setPrefs] = useState<PreferencesFormulaire>(() => lirePreferencesFormulaire(p.stockage, p.telephone, p.idCompte));
  const [enCours, setEnCours] = useState(false);
  // A rotation or resize into the other device class brings that class's preferences.
  useEffect(() => setPrefs(lirePreferencesFormulaire(p.stockage, p.telephone, p.idCompte)), [p.telephone, p.idCompte]);

  const unite = p.telephone ? 'dp' : 'px';
  const appliquer = (suivantes: PreferencesFormulaire) =>
    setPrefs(appliquerPreferencesFormulaire(p.racine, p.stockage, suivantes, p.telephone, p.idCompte));

  const exemples = async (action: () => Promise<number>, suffixe: string, echec: string) => {
    if (enCours) return;
    setEnCours(true);
    try {
      p.onMessage(String(await action()) + suffixe);
    } catch (e) {
      p.onMessage(`${echec} : ${raison(e)}`);
    } finally {
      setEnCours(false);
    }
  };

  return (
    <section id="velkor-parametres-affichage" class="velkor-carte velkor-carte-parametres" aria-labelledby="velkor-titre-affichage">
      <h3 id="velkor-titre-affichage">Affichage des formulaires, sauvegardes chiffrées et exemples</h3>
      <div class="velkor-grille-parametres">
        <label class="velkor-champ-parametre">
          <span>{`Hauteur (${prefs.hauteurChampPx} ${unite})`}</span>
          <input
            type="range"
            min={HAUTEUR_CHAMP_MIN}
            max={HAUTEUR_CHAMP_MAX}
            step={1}
            value={prefs.hauteurChampPx}
            onInput={(e) => appliquer({ ...prefs, hauteurChampPx: Number(e.currentTarget.value) })}
          />
        </label>
        <label class="velkor-champ-parametre">
          <span>{`Écart libellé (${prefs.espacementLibellePx} ${unite})`}</span>
          <input
            type="range"
            min={ESPACEMENT_LIBELLE_MIN}
            max={ESPACEMENT_LIBELLE_MAX}
            step={1}
            value={prefs.espacementLibellePx}
            onInput={(e) => appliquer({ ...prefs, espacementLibellePx: Number(e.currentTarget.value) })}
          />
        </label>
      </div>
      <div class="velkor-apercu-formulaire">
        <strong>Aperçu immédiat (mémorisé pour votre compte)</strong>
        <label class="velkor-champ velkor-exemple-champ">
          <span class="velkor-libelle">Exemple de libellé</span>
          <input
            class="velkor-controle"
            type="text"
            readOnly
            value={
              p.telephone ? 'Saisie 40 dp / 2 dp — compacte et confortable' : 'Saisie confortable 16 px — hauteur et espacement appliqués'
            }
          />
        </label>
      </div>
      <div class="velkor-boutons">
        <button type="button" class="velkor-bouton" onClick={() => appliquer(defautsDeClasse(p.telephone))}>
          {p.telephone ? 'Rétablir par défaut (40 dp / 2 dp)' : 'Rétablir les valeurs par défaut'}
        </button>
        {p.outilsSauvegarde}
        <button
          type="button"
          class="velkor-bouton"
          disabled={enCours}
          onClick={() => void exemples(p.genererExemples, SUFFIXE_EXEMPLES_CREES, 'Génération des exemples impossible')}
        >
          Générer des exemples
        </button>
        <button
          type="button"
          class="velkor-bouton velkor-destructif"
          disabled={enCours}
          onClick={() => void exemples(p.effacerExemples, SUFFIXE_EXEMPLES_SUPPRIMES, 'Effacement des exemples impossible')}
        >
          Effacer les exemples
        </button>
      </div>
    </section>
  );
}
