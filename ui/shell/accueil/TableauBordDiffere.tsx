// The place of the activity panels on the home screen: empty until their code has arrived (it is
// fetched after the first frame), then the panels themselves.

import { useEffect, useState } from 'preact/hooks';
import { chargerPanneaux, panneauxDisponibles } from './chargementPanneaux';
import type { PropsPanneauxTableauBord } from './PanneauxTableauBord';

export function TableauBordDiffere(props: PropsPanneauxTableauBord) {
  const [code, setCode] = useState(panneauxDisponibles);
  const [echec, setEchec] = useState('');
  useEffect(() => {
    if (code) return;
    let monte = true;
    chargerPanneaux().then(
      (c) => monte && setCode(() => c),
      (e: unknown) => monte && setEchec("Tableau d'activité indisponible : " + (e instanceof Error ? e.message : String(e))),
    );
    return () => {
      monte = false;
    };
  }, []);
  if (echec)
    return (
      <p class="velkor-erreur" role="alert">
        {echec}
      </p>
    );
  return code ? <code.PanneauxTableauBord {...props} /> : null;
}
