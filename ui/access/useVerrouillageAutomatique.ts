// The automatic lock as the shell uses it: watching while `actif`, calling `verrouiller` with
// the reason of the lock. Collaborator mode passes its own delay and reasons.
import { useEffect, useRef } from 'preact/hooks';
import { RAISON_ARRIERE_PLAN, RAISON_INACTIVITE } from './session';
import { DELAI_VERROUILLAGE_MS, ecouterLaFenetre, SurveillanceInactivite } from './verrouillageAuto';

export interface OptionsVerrouillageAuto {
  delaiMs?: number;
  raisonInactivite?: string;
  raisonArrierePlan?: string;
}

export function useVerrouillageAutomatique(
  actif: boolean,
  verrouiller: (raison: string) => void,
  options: OptionsVerrouillageAuto = {},
): void {
  // The latest callback, without restarting the watch (and its delay) at every render.
  const rappel = useRef(verrouiller);
  rappel.current = verrouiller;
  const delaiMs = options.delaiMs ?? DELAI_VERROUILLAGE_MS;
  const raisonInactivite = options.raisonInactivite ?? RAISON_INACTIVITE;
  const raisonArrierePlan = options.raisonArrierePlan ?? RAISON_ARRIERE_PLAN;

  useEffect(() => {
    if (!actif) return;
    const surveillance = new SurveillanceInactivite({
      delaiMs,
      surInactivite: () => rappel.current(raisonInactivite),
      surRetourArrierePlan: () => rappel.current(raisonArrierePlan),
    });
    surveillance.demarrer();
    const detacher = ecouterLaFenetre(surveillance);
    return () => {
      detacher();
      surveillance.arreter();
    };
  }, [actif, delaiMs, raisonInactivite, raisonArrierePlan]);
}
