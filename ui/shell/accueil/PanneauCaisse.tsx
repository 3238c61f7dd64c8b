// The cash book panel: this month's balance in figures and in words, then money in and out per
// month over the last twelve months (bars, and the same figures as a table for screen readers).

import { useState } from 'preact/hooks';
import { texteArgent, type DefinitionModule } from '../../catalogue';
import { MOIS } from '../../workspace/calendrier';
import { NOMBRE_MOIS, type FluxMensuel, type MoisFlux } from './chiffresTableauBord';
import { CadrePanneau } from './CadrePanneau';
import { GraphiqueFluxMensuel } from './GraphiqueFluxMensuel';
import { montantEnLettres } from './montantEnLettres';

export interface PropsPanneauCaisse {
  module: DefinitionModule;
  flux: FluxMensuel;
  devise: string;
  exemples: boolean;
}

export const nomMois = (m: MoisFlux) => `${MOIS[m.mois - 1]} ${m.annee}`;

/** "Excédent de …", "Déficit de …" or "Solde nul", the amount in words. */
export function soldeEnMots(solde: number, devise: string): string {
  const arrondi = Math.round(solde);
  if (arrondi === 0) return 'Solde nul : ' + montantEnLettres(0, devise);
  return (arrondi > 0 ? 'Excédent de ' : 'Déficit de ') + montantEnLettres(Math.abs(arrondi), devise);
}

function plurielOperations(n: number): string {
  return `${n} ${n > 1 ? 'opérations' : 'opération'}`;
}

export function PanneauCaisse(props: PropsPanneauCaisse) {
  const { flux, devise } = props;
  const [choix, setChoix] = useState(flux.mois.length - 1);
  const courant = flux.mois[flux.mois.length - 1];
  const solde = courant.entrees - courant.sorties;
  const choisi = flux.mois[Math.min(choix, flux.mois.length - 1)];
  const argent = (v: number) => texteArgent(v, devise);
  const resume = (m: MoisFlux) =>
    `${nomMois(m)} : entrées ${argent(m.entrees)} · sorties ${argent(m.sorties)} · solde ${argent(m.entrees - m.sorties)}`;
  const titreGraphique = `Entrées et sorties par mois, ${NOMBRE_MOIS} derniers mois`;

  return (
    <CadrePanneau
      id={props.module.id}
      titre={props.module.nomCourt}
      sousTitre={`Entrées et sorties des ${NOMBRE_MOIS} derniers mois, en ${devise}`}
      exemples={props.exemples}
      classe="velkor-tb-caisse"
    >
      <div class="velkor-tb-solde">
        <div class="velkor-tb-solde-libelle">Solde de {nomMois(courant).toLowerCase()}</div>
        <div class="velkor-tb-solde-valeur">{argent(solde)}</div>
        <div class="velkor-tb-solde-mots">{soldeEnMots(solde, devise)}</div>
        <div class="velkor-tb-solde-detail">
          Entrées {argent(courant.entrees)} · Sorties {argent(courant.sorties)}
        </div>
      </div>
      <div class="velkor-tb-legende" aria-hidden="true">
        <span>
          <i class="velkor-tb-pastille velkor-tb-pastille-entree" /> Entrées
        </span>
        <span>
          <i class="velkor-tb-pastille velkor-tb-pastille-sortie" /> Sorties
        </span>
      </div>
      <GraphiqueFluxMensuel mois={flux.mois} choix={choix} onChoix={setChoix} titre={titreGraphique} nomMois={resume} />
      <p class="velkor-tb-detail" aria-live="polite">
        {resume(choisi)}
      </p>
      {flux.dateesApres > 0 && (
        <p class="velkor-tb-note">{plurielOperations(flux.dateesApres)} datée(s) après ce mois hors du graphique.</p>
      )}
      {flux.sansDate > 0 && <p class="velkor-tb-note">{plurielOperations(flux.sansDate)} sans date valide hors du graphique.</p>}
      <div class="velkor-tb-masque">
        <table>
          <caption>
            {titreGraphique} ({devise})
          </caption>
          <thead>
            <tr>
              <th scope="col">Mois</th>
              <th scope="col">Entrées</th>
              <th scope="col">Sorties</th>
              <th scope="col">Solde</th>
            </tr>
          </thead>
          <tbody>
            {flux.mois.map((m) => (
              <tr key={`${m.annee}-${m.mois}`}>
                <th scope="row">{nomMois(m)}</th>
                <td>{argent(m.entrees)}</td>
                <td>{argent(m.sorties)}</td>
                <td>{argent(m.entrees - m.sorties)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </CadrePanneau>
  );
}
