// A link to an outside address (the publisher's site, its WhatsApp support). In the desktop window
// it is handed to the host, which opens it in the system browser (the window itself never leaves
// the application); in a browser it is an ordinary link opening a new tab.
import type { ComponentChildren } from 'preact';
import { environnementNavigateur, type EnvironnementSortie } from '../commun/environnement';
import { COMMANDES_HOTE } from '../platform/commandesHote';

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

export function LienExterne(p: { url: string; children: ComponentChildren; env?: EnvironnementSortie }) {
  return (
    <a
      class="velkor-lien-externe"
      href={p.url}
      target="_blank"
      rel="noopener noreferrer"
      onClick={(e) => {
        const env = p.env ?? environnementNavigateur();
        if (!env.hotePresent()) return; // the browser follows the link itself
        e.preventDefault();
        void ouvrirAdresseExterne(p.url, env);
      }}
    >
      {p.children}
    </a>
  );
}
