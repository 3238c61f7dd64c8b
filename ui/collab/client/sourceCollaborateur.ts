// The module workspace's records in collaborator mode: read from the main device's snapshot,
// every change sent to the main device (or queued while offline). The browser's own record store
// is never opened; training mode is a main-device feature.

import { maintenantIso, nouvelUuid } from '../../store/identifiants';
import { avecMessage, RefusSource, type SourceEnregistrements } from '../../store/sourceEnregistrements';
import type { ClientCollaborateur } from './clientCollaborateur';
import type { ValeursChamps } from '../../catalogue';

export const MESSAGES_SOURCE = {
  conflit: 'Conflit détecté : choisissez la version dans la fenêtre de résolution.',
  horsLigne: 'Hors ligne : fiche enregistrée en brouillon et mise en attente de synchronisation.',
  refuse: "Enregistrement refusé par l'appareil maître.",
  suppressionRefusee: "Suppression refusée par l'appareil maître.",
  formation: "Le mode formation est disponible uniquement sur l'appareil maître.",
} as const;

export function sourceCollaborateur(client: Pick<ClientCollaborateur, 'etat' | 'soumettre'>): SourceEnregistrements {
  return {
    async lireTout(table) {
      return (client.etat.tables[table] ?? []).filter((e) => e.est_formation !== true);
    },

    async enregistrer(table, saisie, _utilisateur, enFormation, versionBase, ouvert) {
      if (enFormation) throw new RefusSource(MESSAGES_SOURCE.formation);
      const base = typeof versionBase === 'number' ? versionBase : null;
      const maintenant = maintenantIso();
      const record: ValeursChamps = {
        ...saisie,
        id: typeof saisie.id === 'string' && saisie.id ? saisie.id : nouvelUuid(),
        op_uuid: nouvelUuid(),
        version_enregistrement: (base ?? 0) + 1,
        cree_le: maintenant,
        modifie_le: maintenant,
        est_formation: false,
      };
      const resultat = await client.soumettre({
        type: 'upsert',
        table,
        record,
        base_version: base ?? undefined,
        ...(base !== null && ouvert ? { base: { ...ouvert } } : {}),
      });
      if (resultat.conflit) throw new RefusSource(resultat.message || MESSAGES_SOURCE.conflit, true);
      if (resultat.horsLigne) return avecMessage({ ...record }, resultat.message || MESSAGES_SOURCE.horsLigne);
      if (resultat.ok) return resultat.record ?? record;
      throw new RefusSource(resultat.message || MESSAGES_SOURCE.refuse);
    },

    async supprimerGroupe(table, ids) {
      let supprimes = 0;
      for (const id of ids) {
        const resultat = await client.soumettre({ type: 'delete', table, id });
        if (!resultat.ok && !resultat.horsLigne) throw new RefusSource(resultat.message || MESSAGES_SOURCE.suppressionRefusee);
        supprimes += 1;
      }
      return supprimes;
    },
  };
}
