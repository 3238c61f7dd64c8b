// The unlock screen: choose or type the account, type its six-digit PIN.
import { useEffect, useState } from 'preact/hooks';
import './access.css';
import { ChampPin } from './ChampPin';
import { comptesActifs, libelleCompte, parOrdreDuStore, type Compte } from './compte';
import { comptePreselectionne } from './dernierCompte';
import { LONGUEUR_PIN, statutPin } from './saisiePin';
import type { ServicesAcces } from './servicesAcces';
import { ICONE_APPLICATION } from '../commun/imagesMarque';
import { Icone } from '../commun/Icone';

export const RAISON_PAR_DEFAUT = 'Session verrouillée — Déverrouillage local par PIN';

export interface PropsEcranDeverrouillage {
  nomApplication: string;
  /** Why the session is locked; empty for the default line. */
  raison: string;
  acces: Pick<ServicesAcces, 'lireComptes' | 'deverrouiller' | 'dernierCompte'>;
  /** The account is checked and remembered by the window: open the home screen. */
  onDeverrouille(compte: Compte): void;
}

export function EcranDeverrouillage(props: PropsEcranDeverrouillage) {
  const [comptes, setComptes] = useState<Compte[] | null>(null);
  const [identifiant, setIdentifiant] = useState('');
  const [pin, setPin] = useState('');
  const [erreur, setErreur] = useState('');
  const [verification, setVerification] = useState(false);

  useEffect(() => {
    let actif = true;
    props.acces.lireComptes().then(
      (lus) => {
        if (!actif) return;
        const ordonnes = parOrdreDuStore(lus);
        setComptes(ordonnes);
        const premier = comptePreselectionne(ordonnes, props.acces.dernierCompte?.() ?? null);
        setIdentifiant((courant) => courant || (premier?.identifiant ?? ''));
      },
      (e: unknown) => {
        if (!actif) return;
        setComptes([]);
        setErreur(e instanceof Error ? e.message : String(e));
      },
    );
    return () => {
      actif = false;
    };
  }, []);

  const actifs = comptes ? comptesActifs(comptes) : [];
  const liste = actifs.length > 1;

  const soumettre = async (e: Event) => {
    e.preventDefault();
    if (verification) return;
    setVerification(true);
    const resultat = await props.acces.deverrouiller(identifiant, pin);
    setVerification(false);
    if (resultat.ok) {
      props.onDeverrouille(resultat.compte);
      return;
    }
    setErreur(resultat.message);
    if (resultat.viderPin) setPin('');
  };

  return (
    <main class="velkor-acces">
      <form class="velkor-carte velkor-acces-carte" onSubmit={soumettre} noValidate>
        <div class="velkor-acces-titre">
          <img src={ICONE_APPLICATION} alt="" aria-hidden="true" width={48} height={48} />
          <h2>{props.nomApplication}</h2>
        </div>
        <p class="velkor-discret velkor-acces-sous-titre">{props.raison || RAISON_PAR_DEFAUT}</p>
        <div class="velkor-acces-champ">
          <label class="velkor-libelle" for="deverrouillage-compte">
            Compte *
          </label>
          {liste ? (
            <select
              id="deverrouillage-compte"
              class="velkor-controle"
              value={identifiant}
              onChange={(e) => {
                setIdentifiant(e.currentTarget.value);
                setErreur('');
              }}
            >
              {actifs.map((c) => (
                <option key={c.id} value={c.identifiant}>
                  {libelleCompte(c)}
                </option>
              ))}
            </select>
          ) : (
            <input
              id="deverrouillage-compte"
              class="velkor-controle"
              type="text"
              autoComplete="username"
              autoCapitalize="none"
              value={identifiant}
              onInput={(e) => {
                setIdentifiant(e.currentTarget.value);
                setErreur('');
              }}
            />
          )}
        </div>
        <div class="velkor-acces-champ">
          <label class="velkor-libelle" for="deverrouillage-pin">
            Code PIN (6 chiffres) *
          </label>
          <ChampPin
            id="deverrouillage-pin"
            valeur={pin}
            placeholder="••••••"
            autoFocus
            onChange={(p) => {
              setPin(p);
              setErreur('');
            }}
          />
          <div class="velkor-acces-points" aria-hidden="true">
            {Array.from({ length: LONGUEUR_PIN }, (_, i) => (
              <span key={i} class={i < pin.length ? 'rempli' : ''} />
            ))}
          </div>
          <p class="velkor-discret velkor-acces-statut" aria-live="polite">
            {statutPin(pin.length, verification)}
          </p>
        </div>
        {erreur && (
          <p class="velkor-erreur" role="alert">
            {erreur}
          </p>
        )}
        <div class="velkor-boutons">
          <button type="submit" class="velkor-bouton velkor-primaire" disabled={verification || comptes === null}>
            <Icone nom="cadenas" />
            {verification ? 'Vérification...' : "Déverrouiller l'application"}
          </button>
        </div>
      </form>
    </main>
  );
}
