// The devices connected to the sharing server, as the team screen lists them: one row per device
// (an account on a device label), whatever number of sessions that device left open, the most
// recently active first. Revoking a row revokes every session of that device.
import type { SessionWifi } from './hoteWifi';

export interface AppareilConnecte {
  /** The device's most recently active session: what the row shows. */
  session: SessionWifi;
  /** Every session of the device, the shown one first. */
  sessions: SessionWifi[];
}

function activite(s: SessionWifi): number {
  return typeof s.derniere_activite_ms === 'number' && Number.isFinite(s.derniere_activite_ms) ? s.derniere_activite_ms : 0;
}

function cleAppareil(s: SessionWifi): string {
  const compte = s.compte_id || (s.identifiant ?? '').toLowerCase();
  return `${compte}\u0000${s.device_label ?? ''}`;
}

export function appareilsConnectes(sessions: readonly SessionWifi[]): AppareilConnecte[] {
  const parAppareil = new Map<string, SessionWifi[]>();
  for (const s of [...sessions].sort((a, b) => activite(b) - activite(a))) {
    const cle = cleAppareil(s);
    const groupe = parAppareil.get(cle);
    if (groupe) groupe.push(s);
    else parAppareil.set(cle, [s]);
  }
  return [...parAppareil.values()].map((groupe) => ({ session: groupe[0], sessions: groupe }));
}
