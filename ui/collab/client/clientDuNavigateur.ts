// The collaborator client of this page: the main device's API on the page's own origin, the
// browser's storages, the shell's conflict queue and this browser's device name.
import { stockageAppareil, stockageFenetre } from '../../platform/stockageLocal';
import { apiWifi } from './apiWifi';
import { ClientCollaborateur } from './clientCollaborateur';
import { FILE_CONFLITS_DU_SHELL } from './conflitsWifi';
import { libelleAppareil } from './libelleAppareil';

export function clientDuNavigateur(): ClientCollaborateur {
  return new ClientCollaborateur({
    api: apiWifi(),
    session: stockageFenetre(),
    local: stockageAppareil(),
    conflits: FILE_CONFLITS_DU_SHELL,
    libelleAppareil: libelleAppareil(globalThis.navigator?.userAgent ?? ''),
    revaliderPage: () => {
      const adresse = globalThis.location?.href;
      if (adresse) void globalThis.fetch(adresse, { cache: 'no-cache', credentials: 'same-origin' }).catch(() => undefined);
    },
  });
}
