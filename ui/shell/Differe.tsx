// The place of a screen whose code is fetched apart: the screen itself once its code is there, a
// short loading line meanwhile, and a clear message with a retry when the fetch fails.

import type { ComponentChildren } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { texteEchecChargement, type CodeDiffere } from './codeDiffere';

export const TEXTE_CHARGEMENT_ECRAN = 'Chargement…';

export interface PropsDiffere<M> {
  code: CodeDiffere<M>;
  /** What the screen is, as in "Impossible d'ouvrir l'aide". */
  nom: string;
  rendu: (code: M) => ComponentChildren;
  /** Shown while the code is on its way (the loading line when not given). */
  attente?: ComponentChildren;
}

export function Differe<M>({ code, nom, rendu, attente }: PropsDiffere<M>) {
  const [charge, setCharge] = useState<{ code: M } | null>(() => {
    const present = code.disponible();
    return present ? { code: present } : null;
  });
  const [echec, setEchec] = useState('');
  const [essai, setEssai] = useState(0);
  useEffect(() => {
    if (charge) return;
    let monte = true;
    code.charger().then(
      (c) => monte && setCharge({ code: c }),
      (e: unknown) => monte && setEchec(texteEchecChargement(nom, e)),
    );
    return () => {
      monte = false;
    };
  }, [essai]);
  if (charge) return <>{rendu(charge.code)}</>;
  if (echec) {
    return (
      <div class="velkor-carte velkor-echec-chargement" role="alert">
        <p class="velkor-erreur">{echec}</p>
        <button
          type="button"
          class="velkor-bouton"
          onClick={() => {
            setEchec('');
            setEssai((n) => n + 1);
          }}
        >
          Réessayer
        </button>
      </div>
    );
  }
  return attente !== undefined ? <>{attente}</> : <p class="velkor-chargement">{TEXTE_CHARGEMENT_ECRAN}</p>;
}
