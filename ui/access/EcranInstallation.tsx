// First start: the owner's identifier and PIN, the country, then (optionally) the structure.
import { useState } from 'preact/hooks';
import type { Structure } from '../commun/identite';
import { libellePays, PAYS } from '../commun/pays';
import './access.css';
import { effacerBrouillon, ecrireBrouillon, lireBrouillon, type BrouillonInstallation } from './brouillonInstallation';
import { ChampPin } from './ChampPin';
import type { Compte } from './compte';
import type { ServicesAcces } from './servicesAcces';
import { stockageAppareil, type StockageCleValeur } from '../platform/stockageLocal';

export interface PropsEcranInstallation {
  nomApplication: string;
  acces: Pick<ServicesAcces, 'installer'>;
  /** The owner is stored and remembered by the window: open the home screen. */
  onTermine(compte: Compte, structure: Structure): void;
  /** Where the draft is kept; the browser's persistent storage by default. */
  stockage?: StockageCleValeur | null;
}

const TEXTE_CREER = 'Créer le compte et démarrer';

export function EcranInstallation(props: PropsEcranInstallation) {
  const [stockage] = useState(() => (props.stockage === undefined ? stockageAppareil() : props.stockage));
  const [brouillon, setBrouillon] = useState<BrouillonInstallation>(() => lireBrouillon(stockage));
  // Never restored, never stored: only the digest leaves this screen.
  const [pin, setPin] = useState('');
  const [erreur, setErreur] = useState('');
  const [enCours, setEnCours] = useState(false);

  // The draft is written after every change (from the latest state, however fast the typing).
  const changer = (champs: Partial<BrouillonInstallation>) =>
    setBrouillon((avant) => {
      const suivant = { ...avant, ...champs };
      ecrireBrouillon(stockage, suivant);
      return suivant;
    });
  const texte = (champ: keyof Omit<BrouillonInstallation, 'etape'>) => ({
    value: brouillon[champ],
    onInput: (e: Event) => changer({ [champ]: (e.currentTarget as HTMLInputElement).value }),
  });

  const soumettre = async (e: Event) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    const resultat = await props.acces.installer(brouillon, pin);
    setEnCours(false);
    if (!resultat.ok) {
      setErreur(resultat.message);
      return;
    }
    setErreur('');
    props.onTermine(resultat.compte, resultat.structure);
    effacerBrouillon(stockage);
  };

  return (
    <main class="velkor-acces">
      <form class="velkor-carte velkor-acces-carte" onSubmit={soumettre} noValidate>
        <h2>{props.nomApplication}</h2>
        <p class="velkor-discret velkor-acces-sous-titre">Initialisation de l'appareil maître</p>
        {brouillon.etape === 1 ? (
          <>
            <div class="velkor-acces-champ">
              <label class="velkor-libelle" for="installation-identifiant">
                Identifiant du Propriétaire *
              </label>
              <input id="installation-identifiant" class="velkor-controle" type="text" autoComplete="username" {...texte('identifiant')} />
            </div>
            <div class="velkor-acces-champ">
              <label class="velkor-libelle" for="installation-pin">
                Code PIN personnel (6 chiffres) *
              </label>
              <ChampPin id="installation-pin" valeur={pin} onChange={setPin} />
            </div>
            <div class="velkor-acces-champ">
              <label class="velkor-libelle" for="installation-pays">
                Pays et devise (CFA / RDC hors ligne) *
              </label>
              <select
                id="installation-pays"
                class="velkor-controle"
                value={brouillon.paysCode}
                onChange={(e) => changer({ paysCode: e.currentTarget.value })}
              >
                {PAYS.map((p) => (
                  <option key={p.code} value={p.code}>
                    {libellePays(p)}
                  </option>
                ))}
              </select>
            </div>
          </>
        ) : (
          <>
            <div class="velkor-acces-rangee">
              <div class="velkor-acces-champ" style={{ flexBasis: '65%' }}>
                <label class="velkor-libelle" for="installation-structure">
                  Nom de votre structure
                </label>
                <input id="installation-structure" class="velkor-controle" type="text" {...texte('nomOrganisme')} />
              </div>
              <div class="velkor-acces-champ" style={{ flexBasis: '35%' }}>
                <label class="velkor-libelle" for="installation-ville">
                  Ville de signature
                </label>
                <input id="installation-ville" class="velkor-controle" type="text" {...texte('villeSignature')} />
              </div>
            </div>
            <div class="velkor-acces-rangee">
              <div class="velkor-acces-champ" style={{ flexBasis: '60%' }}>
                <label class="velkor-libelle" for="installation-signataire">
                  Nom complet du signataire
                </label>
                <input id="installation-signataire" class="velkor-controle" type="text" {...texte('signataireNom')} />
              </div>
              <div class="velkor-acces-champ" style={{ flexBasis: '40%' }}>
                <label class="velkor-libelle" for="installation-fonction">
                  Fonction du signataire
                </label>
                <input id="installation-fonction" class="velkor-controle" type="text" {...texte('signataireFonction')} />
              </div>
            </div>
          </>
        )}
        {erreur && (
          <p class="velkor-erreur" role="alert">
            {erreur}
          </p>
        )}
        <div class="velkor-boutons">
          {brouillon.etape === 1 ? (
            <button type="button" class="velkor-bouton" onClick={() => changer({ etape: 2 })}>
              Configurer ma structure
            </button>
          ) : (
            <button type="button" class="velkor-bouton" onClick={() => changer({ etape: 1 })}>
              Précédent
            </button>
          )}
          <button type="submit" class="velkor-bouton velkor-primaire" disabled={enCours}>
            {TEXTE_CREER}
          </button>
        </div>
      </form>
    </main>
  );
}
