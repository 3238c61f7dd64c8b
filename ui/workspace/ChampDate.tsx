import { useEffect, useRef, useState } from 'preact/hooks';
import {
  MESSAGE_DATE_OBLIGATOIRE,
  MODELE_DATE,
  controleDate,
  masqueDate,
  controleDateEnCours,
  aujourdhui,
  type DefinitionChamp,
  type PresentationChamp,
} from '../catalogue';
import { empilerFermetureRetour } from '../commun/registreRetour';
import { ANNEE_MAX_CALENDRIER, ANNEE_MIN_CALENDRIER, DELAI_DOUBLE_TOUCHER_MS, dateFrancaise, segmentSousCurseur } from './calendrier';
import { PanneauCalendrier, type JourActif } from './PanneauCalendrier';
import { Icone } from '../commun/Icone';

const TITRE_CALENDRIER = 'Choisir dans le calendrier (sélection directe année / décennie)';

function jourValide(valeur: string): JourActif | null {
  const v = controleDate(valeur);
  if (!v.ok) return null;
  const [a, m, j] = v.iso.split('-').map(Number);
  return { jour: j, mois0: m - 1, annee: a };
}

/** The date entry control: masked typing with live checks, segment selection and a calendar panel. */
export function ChampDate(props: {
  id: string;
  champ: DefinitionChamp;
  presentation: PresentationChamp;
  valeur: unknown;
  erreurFormulaire: string | undefined;
  onChange: (valeur: string) => void;
}) {
  const { champ, presentation } = props;
  const requis = champ.obligatoire === true;
  const valeur = props.valeur === null || props.valeur === undefined ? '' : String(props.valeur);
  const [message, setMessage] = useState<string | null>(null);
  const [ouvert, setOuvert] = useState(false);
  const [affiche, setAffiche] = useState({ annee: 2000, mois0: 0 });
  const racine = useRef<HTMLDivElement>(null);
  const saisie = useRef<HTMLInputElement>(null);
  const dernierToucher = useRef(0);

  const ouvrir = () => {
    const actif = jourValide(valeur);
    const maintenant = new Date();
    const annee = actif ? actif.annee : maintenant.getFullYear();
    // The year list stops at its bounds even though typed years go further.
    const bornee = Math.min(ANNEE_MAX_CALENDRIER, Math.max(ANNEE_MIN_CALENDRIER, annee));
    setAffiche({ annee: bornee, mois0: actif ? actif.mois0 : maintenant.getMonth() });
    setOuvert(true);
  };

  // While open, the panel yields to Escape, a press outside the field and the back request.
  useEffect(() => {
    if (!ouvert) return;
    const fermer = () => setOuvert(false);
    const desinscrire = empilerFermetureRetour(fermer);
    const touche = (e: KeyboardEvent) => {
      if (e.key === 'Escape') fermer();
    };
    const pression = (e: PointerEvent) => {
      if (racine.current && !racine.current.contains(e.target as Node)) fermer();
    };
    document.addEventListener('keydown', touche);
    document.addEventListener('pointerdown', pression);
    return () => {
      desinscrire();
      document.removeEventListener('keydown', touche);
      document.removeEventListener('pointerdown', pression);
    };
  }, [ouvert]);

  const fixer = (texte: string) => {
    props.onChange(texte);
    const v = controleDate(texte);
    setMessage(v.ok ? null : v.message);
    setOuvert(false);
  };

  const selectionnerSegment = () => {
    const el = saisie.current;
    if (!el) return;
    const [debut, fin] = segmentSousCurseur(el.selectionStart ?? 0);
    el.setSelectionRange(debut, fin);
  };

  const idMessage = `${props.id}-message`;
  const affichage = message ?? props.erreurFormulaire ?? null;

  return (
    <div class="velkor-champ-date" ref={racine}>
      <div class="velkor-libelle-ligne">
        <label for={props.id} title={presentation.infobulle} class="velkor-libelle">
          {presentation.libelle + (requis ? ' *' : '')}
        </label>
        <span class="velkor-marque-aide" title={presentation.aide} aria-hidden="true">
          ?
        </span>
      </div>
      <div class="velkor-date-ligne">
        <input
          ref={saisie}
          id={props.id}
          type="text"
          inputMode="numeric"
          maxLength={10}
          placeholder={MODELE_DATE}
          autoComplete="off"
          class="velkor-controle"
          aria-invalid={affichage ? true : undefined}
          aria-describedby={affichage ? idMessage : undefined}
          value={valeur}
          onInput={(e) => {
            const masque = masqueDate(e.currentTarget.value);
            e.currentTarget.value = masque;
            props.onChange(masque);
            const v = controleDateEnCours(masque, requis);
            setMessage(v.ok ? null : v.message);
          }}
          onBlur={(e) => {
            const texte = e.currentTarget.value.trim();
            if (!texte) setMessage(requis ? MESSAGE_DATE_OBLIGATOIRE : null);
            else {
              const v = controleDate(texte);
              setMessage(v.ok ? null : v.message);
            }
          }}
          onDblClick={selectionnerSegment}
          onTouchEnd={() => {
            const maintenant = Date.now();
            if (maintenant - dernierToucher.current < DELAI_DOUBLE_TOUCHER_MS) {
              // Let the caret settle under the finger before selecting around it.
              setTimeout(selectionnerSegment, 0);
              dernierToucher.current = 0;
            } else dernierToucher.current = maintenant;
          }}
        />
        <button
          type="button"
          class="velkor-bouton velkor-bouton-calendrier"
          title={TITRE_CALENDRIER}
          aria-label={TITRE_CALENDRIER}
          aria-expanded={ouvert}
          onClick={() => (ouvert ? setOuvert(false) : ouvrir())}
        >
          <Icone nom="calendrier" />
        </button>
      </div>
      {ouvert && (
        <PanneauCalendrier
          annee={affiche.annee}
          mois0={affiche.mois0}
          actif={jourValide(valeur)}
          iso={(() => {
            const v = controleDate(valeur);
            return v.ok ? v.iso : null;
          })()}
          onAfficher={(annee, mois0) => setAffiche({ annee, mois0 })}
          onChoisirJour={(jour) => fixer(dateFrancaise(jour, affiche.mois0, affiche.annee))}
          onAujourdhui={() => {
            props.onChange(aujourdhui());
            setMessage(null);
            setOuvert(false);
          }}
          onSysteme={fixer}
          onFermer={() => setOuvert(false)}
        />
      )}
      {affichage && (
        <p id={idMessage} class="velkor-erreur">
          {affichage}
        </p>
      )}
    </div>
  );
}
