// The conflict dialog, above every screen while the queue is not empty: the first item's fields
// changed on both sides (base value and both new values, a choice per field), what merges by itself,
// and the decision. The action bar stays at the bottom of the screen, also on a phone.
import { useEffect, useMemo, useState } from 'preact/hooks';
import { Icone } from '../commun/Icone';
import { enTetesConflit, libelleChamp, libelleFiche, libelleSource, nomModuleDe, texteValeur, titreConflit } from './comparaisonConflit';
import { lireResolveurWifi, retirerConflit, viderConflits, type ChoixConflit, type ElementConflit } from './conflits';
import { analyserFusion, fusionner, origineFusion } from './fusionChamps';
import type { DecisionConflit } from './resolution';
import { useConflits } from './useConflits';
import './sync.css';

export const TEXTE_CONFLIT =
  "Cette fiche a été modifiée en parallèle sur deux appareils. Comparez les champs ci-dessous et choisissez la version à conserver : aucune donnée n'est écrasée silencieusement.";

export interface PropsDialogueConflit {
  /** Settles an item on this device (every "paquet" or "saisie" item, and "wifi" items without a Wi-Fi resolver); answers the message. */
  resoudre(element: ElementConflit, decision: DecisionConflit): Promise<string>;
  /** The message of a settled item, for the screen's message line. */
  onMessage(message: string): void;
  /** An item was settled: records changed. */
  onResolu(): void;
}

/**
 * A "wifi" item goes to the collaborator client as "keep this version" or "take theirs": the
 * merged record, when it holds anything of this side, travels as the kept local version.
 */
async function resoudreParWifi(
  resolveur: NonNullable<ReturnType<typeof lireResolveurWifi>>,
  element: ElementConflit,
  decision: DecisionConflit,
): Promise<void> {
  const analyse = analyserFusion(element.table, element.base ?? null, element.local, element.distant);
  const reponses: Record<string, ChoixConflit> =
    typeof decision === 'string' ? Object.fromEntries(analyse.questions.map((q) => [q.cle, decision])) : { ...decision.reponses };
  if (origineFusion(analyse, reponses) === 'distant') return resolveur(element, 'distant');
  const fusion = fusionner(element.table, analyse, element.local, element.distant, reponses);
  return resolveur({ ...element, local: fusion }, 'local');
}

export function DialogueConflit(p: PropsDialogueConflit) {
  const file = useConflits();
  const [enCours, setEnCours] = useState(false);
  const [erreur, setErreur] = useState('');
  const [reponses, setReponses] = useState<Record<string, ChoixConflit>>({});
  const element = file[0];
  const analyse = useMemo(
    () => (element && !element.suppression ? analyserFusion(element.table, element.base ?? null, element.local, element.distant) : null),
    [element],
  );
  useEffect(() => {
    setReponses({});
    setErreur('');
  }, [element]);
  useEffect(() => {
    if (!element) return;
    const touche = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented || enCours) return;
      e.preventDefault();
      viderConflits();
    };
    document.addEventListener('keydown', touche);
    return () => document.removeEventListener('keydown', touche);
  }, [element, enCours]);
  if (!element) return null;

  const decider = async (decision: DecisionConflit) => {
    if (enCours) return;
    setEnCours(true);
    setErreur('');
    try {
      const wifi = element.source === 'wifi' ? lireResolveurWifi() : null;
      let message: string | undefined;
      if (wifi) await resoudreParWifi(wifi, element, decision);
      else {
        message = await p.resoudre(element, decision);
        p.onMessage(message);
      }
      retirerConflit(element, message);
      p.onResolu();
    } catch (e) {
      setErreur(`Résolution impossible : ${e instanceof Error ? e.message : String(e)}`);
    } finally {
      setEnCours(false);
    }
  };

  const entetes = enTetesConflit(element);
  const questions = analyse?.questions ?? [];
  const repris = analyse?.repris ?? [];
  const choixDe = (cle: string): ChoixConflit => reponses[cle] ?? 'local';
  const tousLocal = questions.every((q) => choixDe(q.cle) === 'local');

  return (
    <div class="velkor-voile velkor-voile-conflit">
      <div
        class="velkor-dialogue velkor-dialogue-conflit"
        role="dialog"
        aria-modal="true"
        aria-label="Résolution de conflit de synchronisation"
      >
        <div class="velkor-conflit-corps">
          <div class="velkor-conflit-entete">
            <div>
              <h2>{titreConflit(file.length)}</h2>
              <p class="velkor-conflit-cible">
                {`Module : ${nomModuleDe(element.table)} · Fiche ${libelleFiche(element)}`}{' '}
                <span class="velkor-badge velkor-badge-orange">{libelleSource(element.source)}</span>
              </p>
            </div>
            <button
              type="button"
              class="velkor-bouton velkor-petit"
              disabled={enCours}
              onClick={() => viderConflits()}
              title="Reporter (Échap)"
            >
              <Icone nom="fermer" />
              Reporter
            </button>
          </div>
          <p>{TEXTE_CONFLIT}</p>
          {element.suppression ? (
            <p class="velkor-conflit-suppression">
              {element.suppression === 'distant'
                ? `Fiche supprimée par : ${entetes.distant.nom}, alors que vous l'avez modifiée (${entetes.local.version}).`
                : `Fiche supprimée sur cet appareil, alors que ${entetes.distant.nom} l'a modifiée (${entetes.distant.version}).`}
            </p>
          ) : (
            <>
              {repris.length > 0 && (
                <p class="velkor-conflit-repris">
                  {'Repris sans question (modifiés d’un seul côté) : '}
                  {repris
                    .map((r) => `${libelleChamp(element.table, r.cle)} (${r.cote === 'local' ? 'ma version' : entetes.distant.nom})`)
                    .join(', ')}
                  .
                </p>
              )}
              {questions.length === 0 ? (
                <p>Aucun champ n'a été modifié des deux côtés : la fusion ne demande aucun choix.</p>
              ) : (
                <div class="velkor-table-cadre">
                  <table class="velkor-table velkor-table-conflit">
                    <thead>
                      <tr>
                        <th scope="col">Champ</th>
                        {entetes.base && <th scope="col">{`Base commune (${entetes.base})`}</th>}
                        <th scope="col">{`${entetes.local.nom} (${entetes.local.version})`}</th>
                        <th scope="col">{`${entetes.distant.nom} (${entetes.distant.version})`}</th>
                      </tr>
                    </thead>
                    <tbody>
                      {questions.map((q) => {
                        const libelle = libelleChamp(element.table, q.cle);
                        const cellule = (cote: ChoixConflit, valeur: unknown) => (
                          <td class={choixDe(q.cle) === cote ? 'velkor-conflit-choisi' : undefined}>
                            <label class="velkor-conflit-option">
                              <input
                                type="radio"
                                name={`velkor-conflit-${q.cle}`}
                                checked={choixDe(q.cle) === cote}
                                disabled={enCours}
                                aria-label={`${libelle} : ${cote === 'local' ? entetes.local.nom : entetes.distant.nom}`}
                                onChange={() => setReponses((r) => ({ ...r, [q.cle]: cote }))}
                              />
                              <span class="velkor-conflit-valeur">{texteValeur(valeur)}</span>
                            </label>
                          </td>
                        );
                        return (
                          <tr key={q.cle} class="velkor-conflit-difference">
                            <th scope="row">{libelle}</th>
                            {entetes.base && (
                              <td class="velkor-conflit-base">
                                <span class="velkor-conflit-valeur">{texteValeur(q.base)}</span>
                              </td>
                            )}
                            {cellule('local', q.local)}
                            {cellule('distant', q.distant)}
                          </tr>
                        );
                      })}
                    </tbody>
                  </table>
                </div>
              )}
            </>
          )}
          <p class="velkor-erreur" role="alert">
            {erreur}
          </p>
        </div>
        <div class="velkor-conflit-actions">
          {element.suppression ? (
            <>
              <button type="button" class="velkor-bouton" disabled={enCours} onClick={() => void decider(element.suppression!)}>
                <Icone nom="corbeille" />
                Garder la suppression
              </button>
              <button
                type="button"
                class="velkor-bouton velkor-primaire"
                disabled={enCours}
                onClick={() => void decider(element.suppression === 'local' ? 'distant' : 'local')}
              >
                <Icone nom="valider" />
                Restaurer la fiche avec la modification
              </button>
            </>
          ) : (
            <>
              <button type="button" class="velkor-bouton" disabled={enCours} onClick={() => void decider('distant')}>
                <Icone nom="importer" />
                Prendre la version distante
              </button>
              <button type="button" class="velkor-bouton velkor-primaire" disabled={enCours} onClick={() => void decider('local')}>
                <Icone nom="valider" />
                Garder ma version locale
              </button>
              {questions.length > 0 && !tousLocal && (
                <button type="button" class="velkor-bouton velkor-primaire" disabled={enCours} onClick={() => void decider({ reponses })}>
                  <Icone nom="valider" />
                  Appliquer mes choix par champ
                </button>
              )}
              {questions.length === 0 && (
                <button
                  type="button"
                  class="velkor-bouton velkor-primaire"
                  disabled={enCours}
                  onClick={() => void decider({ reponses: {} })}
                >
                  <Icone nom="valider" />
                  Fusionner
                </button>
              )}
            </>
          )}
        </div>
      </div>
    </div>
  );
}
