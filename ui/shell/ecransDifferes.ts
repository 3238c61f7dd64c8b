// The screens that are not part of the first picture (lock screen or home): each is a chunk of its
// own, fetched when it first opens or, before that, while the page is idle after the first frame.

import { apresImage } from './apresImage';
import { codeDiffere } from './codeDiffere';

export const ESPACE_MODULE = codeDiffere(() => import('../workspace'));
export const ECRAN_EQUIPE = codeDiffere(async () => {
  const [equipe, partage, synchronisation] = await Promise.all([
    import('../access/EcranEquipe'),
    import('../collab/CartePartage'),
    import('../sync/CarteSynchronisation'),
  ]);
  return { ...equipe, ...partage, ...synchronisation };
});
export const ECRAN_PARAMETRES = codeDiffere(async () => {
  const [parametres, sauvegarde] = await Promise.all([
    import('../documents/parametres/EcranParametres'),
    import('../sync/BoutonsSauvegarde'),
  ]);
  return { ...parametres, ...sauvegarde };
});
export const ECRAN_FORMATION = codeDiffere(() => import('../training/EcranFormation'));
export const ECRAN_AIDE = codeDiffere(() => import('../help'));
export const ECRAN_JOURNAL = codeDiffere(() => import('./EcranJournal'));
/** Only a collaborator's page shows it: it is fetched when shown, never ahead. */
export const ECRAN_REJOINDRE = codeDiffere(() => import('../collab/client/EcranRejoindre'));

/** In the order a user is likely to need them: the module workspace first. */
const TOUS = [ESPACE_MODULE, ECRAN_PARAMETRES, ECRAN_EQUIPE, ECRAN_AIDE, ECRAN_FORMATION, ECRAN_JOURNAL];

/** Idle callbacks are waited for at most this long between two chunks. */
const ATTENTE_MAX_INACTIVITE_MS = 1000;

// WebKitGTK may lack idle callbacks: a timer stands in for them there.
function pendantInactivite(): Promise<void> {
  return new Promise((ok) => {
    const g = globalThis as { requestIdleCallback?: (f: () => void, o?: { timeout: number }) => number };
    if (typeof g.requestIdleCallback === 'function') g.requestIdleCallback(() => ok(), { timeout: ATTENTE_MAX_INACTIVITE_MS });
    else setTimeout(ok, 0);
  });
}

let prechargement: Promise<void> | null = null;

/**
 * Fetches every deferred screen, one at a time while the page is idle, once the first frame has been
 * drawn (once per page). A failed fetch is left to the screen's own opening, which says so.
 */
export function prechargerEcrans(): Promise<void> {
  prechargement ??= (async () => {
    await apresImage();
    for (const code of TOUS) {
      await pendantInactivite();
      await code.charger().catch(() => undefined);
    }
  })();
  return prechargement;
}

/** Fetches every deferred screen now (tests that open screens right away). */
export function chargerTousLesEcrans(): Promise<void> {
  return Promise.all([...TOUS, ECRAN_REJOINDRE].map((code) => code.charger())).then(() => undefined);
}
