// The sharing card of the team screen: the server's badge, the start/stop button and, while it
// runs, the devices connected with a button to revoke each one.
import { useEffect, useState } from 'preact/hooks';
import { libelleDuRole } from '../commun/roles';
import { HEX_BADGE } from '../catalogue/badges';
import { Icone } from '../commun/Icone';
import { appareilsConnectes, type AppareilConnecte } from './appareilsConnectes';
import type { ControleurPartage } from './controleurPartage';
import type { StatutServeur } from './hoteWifi';

export const MESSAGE_AUCUN_APPAREIL =
  "Aucun collaborateur connecté pour le moment. Créez un collaborateur ci-dessous et partagez-lui son QR Code ou son lien d'invitation (15 min).";

/** Time of day of the last activity, hours, minutes and seconds on two digits each. */
export function heureActivite(ms: unknown): string {
  return typeof ms === 'number' && Number.isFinite(ms)
    ? new Date(ms).toLocaleTimeString('fr-FR', { hour: '2-digit', minute: '2-digit', second: '2-digit' })
    : '—';
}

function useStatut(controleur: ControleurPartage): StatutServeur {
  const [statut, setStatut] = useState(controleur.statut);
  useEffect(() => {
    setStatut(controleur.statut);
    return controleur.abonner(setStatut);
  }, [controleur]);
  return statut;
}

export function CartePartage({ controleur, onMessage }: { controleur: ControleurPartage; onMessage(message: string): void }) {
  const statut = useStatut(controleur);
  const [enCours, setEnCours] = useState(false);
  const appareils = appareilsConnectes(statut.sessions);

  /** Every session the device left open goes: the row's device is shut out, not one of its logins. */
  const revoquer = async (sessions: AppareilConnecte['sessions']): Promise<string> => {
    let message = '';
    for (const session of sessions) {
      message = await controleur.revoquerAppareil(session);
      // A session still listed was not revoked: its failure is the message, the rest waits for another try.
      if (controleur.statut.sessions.some((x) => x.token === session.token)) break;
    }
    return message;
  };

  const agir = async (action: () => Promise<string>) => {
    if (enCours) return;
    setEnCours(true);
    try {
      onMessage(await action());
    } finally {
      setEnCours(false);
    }
  };

  return (
    <section class="velkor-carte velkor-equipe-partage" aria-labelledby="velkor-titre-partage">
      <div class="velkor-equipe-partage-entete">
        <div>
          <h3 id="velkor-titre-partage">Partage Wi-Fi local multi-appareils</h3>
          <p>
            Transformez cet appareil maître en serveur Wi-Fi local (zéro cloud). Vos collaborateurs se connectent via leur navigateur ou QR
            Code sur le même réseau Wi-Fi.
          </p>
          <span class="velkor-badge velkor-equipe-badge-serveur" style={{ background: HEX_BADGE[statut.actif ? 'green' : 'grey'] }}>
            {statut.actif ? 'Actif · ' + statut.url_base : 'Serveur Wi-Fi arrêté'}
          </span>
        </div>
        <button
          type="button"
          class={'velkor-bouton ' + (statut.actif ? 'velkor-destructif' : 'velkor-primaire')}
          disabled={enCours}
          onClick={() => void agir(() => controleur.basculer())}
        >
          <Icone nom="equipe" />
          {statut.actif ? 'Arrêter le partage Wi-Fi' : 'Activer le partage Wi-Fi local'}
        </button>
      </div>
      {statut.actif && controleur.erreurPartage && (
        <p class="velkor-equipe-erreur-partage" role="alert">
          {controleur.erreurPartage}
        </p>
      )}
      {statut.actif && (
        <div class="velkor-equipe-appareils">
          <h4>Appareils secondaires connectés ({appareils.length})</h4>
          {appareils.length === 0 ? (
            <p>{MESSAGE_AUCUN_APPAREIL}</p>
          ) : (
            <div class="velkor-table-cadre" tabIndex={0} role="region" aria-label="Appareils secondaires connectés">
              <table class="velkor-table">
                <thead>
                  <tr>
                    <th scope="col">Collaborateur</th>
                    <th scope="col">Rôle</th>
                    <th scope="col">Appareil</th>
                    <th scope="col" class="velkor-equipe-centre">
                      Dernière activité
                    </th>
                    <th scope="col" class="velkor-equipe-centre">
                      Action
                    </th>
                  </tr>
                </thead>
                <tbody>
                  {appareils.map(({ session: s, sessions }) => (
                    <tr key={s.token}>
                      <td>{`${s.nom_complet ?? ''} (${s.identifiant ?? ''})`}</td>
                      <td>{libelleDuRole(s.role)}</td>
                      <td>{s.device_label ?? ''}</td>
                      <td class="velkor-equipe-centre">{heureActivite(s.derniere_activite_ms)}</td>
                      <td class="velkor-equipe-centre">
                        <button
                          type="button"
                          class="velkor-bouton velkor-petit velkor-destructif"
                          disabled={enCours}
                          onClick={() => void agir(() => revoquer(sessions))}
                        >
                          Révoquer cet appareil
                        </button>
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          )}
        </div>
      )}
    </section>
  );
}
