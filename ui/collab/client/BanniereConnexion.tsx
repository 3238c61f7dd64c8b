// The connection banner above every screen of collaborator mode, the changes the main device
// refused after they waited in the queue, and the notice of a session that ended under a form.
import { libelleDuRole } from '../../commun/roles';
import './collaborateur.css';
import type { RefusSignale } from './clientCollaborateur';
import type { CompteCollaborateur } from './apiWifi';

export interface BanniereConnexionProps {
  compte: CompteCollaborateur;
  enLigne: boolean;
  enAttente: number;
  synchronisation: boolean;
  onSynchroniser(): void;
  onDeconnexion(): void;
}

export function BanniereConnexion(props: BanniereConnexionProps) {
  const nom = props.compte.nom_complet || props.compte.identifiant;
  return (
    <div class={'velkor-banniere-wifi ' + (props.enLigne ? 'en-ligne' : 'hors-ligne')} role="status">
      <span class="velkor-banniere-wifi-texte">
        {props.enLigne ? 'Connecté au Wi-Fi équipe' : 'Hors ligne (brouillons locaux actifs)'} · {nom} ({libelleDuRole(props.compte.role)})
        {props.enAttente > 0 && <strong> · {props.enAttente} opération(s) en attente</strong>}
      </span>
      <span class="velkor-banniere-wifi-boutons">
        <button type="button" class="velkor-bouton" disabled={props.synchronisation} onClick={props.onSynchroniser}>
          Synchroniser
        </button>
        <button type="button" class="velkor-bouton" onClick={props.onDeconnexion}>
          Déconnexion
        </button>
      </span>
    </div>
  );
}

export function RefusRecus(props: { refus: readonly RefusSignale[]; onFermer(opUuid: string): void }) {
  if (props.refus.length === 0) return null;
  return (
    <div class="velkor-refus-wifi" role="alert">
      {props.refus.map((r) => (
        <p key={r.op_uuid}>
          <span>
            Modification refusée par l'appareil maître — {r.module} · <strong>{r.libelle}</strong> : {r.message}
          </span>
          <button type="button" class="velkor-bouton" aria-label="Fermer le message" onClick={() => props.onFermer(r.op_uuid)}>
            Fermer
          </button>
        </p>
      ))}
    </div>
  );
}

export const TEXTE_SAISIE_GARDEE = "Votre saisie en cours reste affichée ci-dessous : elle n'a pas été envoyée à l'appareil maître.";

/** The session ended while a form held unsaved typing: why, and the way back to the join screen. */
export function SessionTerminee(props: { message: string; onReconnecter(): void }) {
  return (
    <div class="velkor-session-terminee" role="alert">
      <p>
        <strong>{props.message || 'Votre session a été révoquée ou a expiré.'}</strong> {TEXTE_SAISIE_GARDEE}
      </p>
      <button type="button" class="velkor-bouton" onClick={props.onReconnecter}>
        Se reconnecter
      </button>
    </div>
  );
}
