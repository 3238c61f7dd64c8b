// While the main device is unreachable, a reload would trade the app (its banner, queue and last
// data) for the browser's error page: on plain HTTP there is no service worker, and a browser
// reload always asks the network for the page. So, offline and only then, the page keeps itself:
// its reload shortcuts check the connection again instead of reloading, pull-to-refresh is off,
// and any other way of leaving (the browser's reload button or menu) first asks the browser's own
// "leave the page?" question, which the user may still answer yes.

/** Class of the root element while the page keeps itself (the style sheet turns pull-to-refresh off). */
export const CLASSE_PAGE_GARDEE = 'velkor-page-gardee';

export interface ToucheClavier {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
}

/** F5 (with or without Ctrl or Shift), Ctrl+R / Cmd+R (with or without Shift), the keyboards' reload key. */
export function estRaccourciRechargement(touche: ToucheClavier): boolean {
  if (touche.key === 'F5' || touche.key === 'BrowserRefresh') return !touche.altKey;
  return (touche.ctrlKey || touche.metaKey) && !touche.altKey && touche.key.toLowerCase() === 'r';
}

/** What the guard reads of the collaborator client. */
export interface ClientGarde {
  readonly connecte: boolean;
  readonly etat: { enLigne: boolean };
  abonner(ecouteur: () => void): () => void;
  synchroniser(): Promise<void>;
}

export interface FenetreGardee {
  addEventListener(type: string, ecouteur: (e: Event) => void, options?: boolean): void;
  removeEventListener(type: string, ecouteur: (e: Event) => void, options?: boolean): void;
  document: { documentElement: { classList: { toggle(nom: string, force: boolean): unknown } } };
}

/** A session is open and the main device does not answer. */
export function pageAGarder(client: ClientGarde): boolean {
  return client.connecte && !client.etat.enLigne;
}

/**
 * Keeps the page while `client` is offline with a session; follows every change of the client.
 * Answers the function that removes the guard.
 */
export function garderPageHorsLigne(client: ClientGarde, fenetre: FenetreGardee): () => void {
  let active = false;

  const surTouche = (e: Event) => {
    if (!estRaccourciRechargement(e as KeyboardEvent)) return;
    e.preventDefault();
    e.stopPropagation();
    // What the user wanted from a reload: the latest data, if the main device answers again.
    void client.synchroniser().catch(() => undefined);
  };
  const avantDepart = (e: Event) => {
    // The browser asks its own question; the text of the page is not shown by browsers any more.
    e.preventDefault();
    (e as BeforeUnloadEvent).returnValue = '';
  };

  const suivre = () => {
    const doit = pageAGarder(client);
    if (doit === active) return;
    active = doit;
    if (doit) {
      fenetre.addEventListener('keydown', surTouche, true);
      fenetre.addEventListener('beforeunload', avantDepart);
    } else {
      fenetre.removeEventListener('keydown', surTouche, true);
      fenetre.removeEventListener('beforeunload', avantDepart);
    }
    fenetre.document.documentElement.classList.toggle(CLASSE_PAGE_GARDEE, doit);
  };

  const arreterSuivi = client.abonner(suivre);
  suivre();
  return () => {
    arreterSuivi();
    if (active) {
      fenetre.removeEventListener('keydown', surTouche, true);
      fenetre.removeEventListener('beforeunload', avantDepart);
      fenetre.document.documentElement.classList.toggle(CLASSE_PAGE_GARDEE, false);
    }
    active = false;
  };
}
