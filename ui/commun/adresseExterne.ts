// Opening an outside address: in the desktop window the host opens it in the system browser (the
// window itself never leaves the application); in a browser, a new window.
import { COMMANDES_HOTE } from '../platform/commandesHote';
import { environnementNavigateur, type EnvironnementSortie } from './environnement';

/** Opens `url` through the host, else in a new browser window without opener nor referrer. */
export async function ouvrirAdresseExterne(url: string, env: EnvironnementSortie = environnementNavigateur()): Promise<void> {
  if (env.hotePresent()) {
    try {
      await env.invoquer(COMMANDES_HOTE.ouvrirUrlExterne, { url });
      return;
    } catch {
      /* the host refused or failed: a browser window is the last resort */
    }
  }
  env.fenetre?.open(url, '_blank', 'noopener,noreferrer');
}
