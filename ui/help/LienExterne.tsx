// A link to an outside address (the publisher's site, its WhatsApp support). In the desktop window
// it is handed to the host, which opens it in the system browser (the window itself never leaves
// the application); in a browser it is an ordinary link opening a new tab.
import type { ComponentChildren } from 'preact';
import { environnementNavigateur, type EnvironnementSortie } from '../commun/environnement';
import { ouvrirAdresseExterne } from '../commun/adresseExterne';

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
