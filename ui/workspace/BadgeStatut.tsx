import { HEX_BADGE, couleurBadgeStatut } from '../catalogue';

/** A status shown as a coloured badge, white text on the status colour. */
export function BadgeStatut({ statut }: { statut: string }) {
  return (
    <span class="velkor-badge" style={{ background: HEX_BADGE[couleurBadgeStatut(statut)] }}>
      {statut}
    </span>
  );
}

/** The grey mark in front of an example's first cell ("EXEMPLE" on wide screens, "EX" on phones). */
export function BadgeExemple({ court }: { court: boolean }) {
  return <span class="velkor-badge velkor-badge-gris velkor-badge-exemple">{court ? 'EX' : 'EXEMPLE'}</span>;
}
