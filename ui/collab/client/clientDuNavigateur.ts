// The collaborator client of this page: the main device's API on the page's own origin, the
// browser's storages, the shell's conflict queue and this browser's device name; the page kept
// current with the main device's build, and kept open while the main device is unreachable.
import { stockageAppareil, stockageFenetre } from '../../platform/stockageLocal';
import { apiWifi } from './apiWifi';
import { ClientCollaborateur } from './clientCollaborateur';
import { FILE_CONFLITS_DU_SHELL } from './conflitsWifi';
import { garderPageHorsLigne } from './gardeHorsLigne';
import { libelleAppareil } from './libelleAppareil';
import { signatureDocument, telechargerPageRevalidee, verifierVersionPage } from './versionPage';

/** The browser's IndexedDB, or null when it refuses access to it (some private modes). */
function baseNavigateur(): IDBFactory | null {
  try {
    return globalThis.indexedDB ?? null;
  } catch {
    return null;
  }
}

export function clientDuNavigateur(): ClientCollaborateur {
  const client = new ClientCollaborateur({
    api: apiWifi(),
    session: stockageFenetre(),
    local: stockageAppareil(),
    indexedDB: baseNavigateur(),
    conflits: FILE_CONFLITS_DU_SHELL,
    libelleAppareil: libelleAppareil(globalThis.navigator?.userAgent ?? ''),
    revaliderPage: () => {
      const adresse = globalThis.location?.href;
      if (!adresse) return;
      void verifierVersionPage({
        versionCourante: signatureDocument(document),
        telechargerPage: () => telechargerPageRevalidee(adresse),
        session: stockageFenetre(),
        recharger: () => globalThis.location.reload(),
      });
    },
  });
  garderPageHorsLigne(client, window);
  return client;
}
