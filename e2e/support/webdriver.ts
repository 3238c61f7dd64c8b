// A small W3C WebDriver client over fetch: just what the desktop suites use, no extra package.
// Commands and answers follow https://www.w3.org/TR/webdriver2/ (JSON bodies, `value` envelopes).

/** The key under which WebDriver sends and receives element references. */
const CLE_ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

/** A command the driver does not answer within this delay is a hung driver, not a slow page. */
const DELAI_COMMANDE_MS = 60_000;
/** Pause between two looks for an element that is not there yet. */
const INTERVALLE_RECHERCHE_MS = 100;

export type Selecteur = { css: string } | { xpath: string };

export interface Element {
  readonly [CLE_ELEMENT]: string;
}

/** An error answered by the driver: its W3C error code and message. */
export class ErreurWebDriver extends Error {
  constructor(
    readonly code: string,
    message: string,
    readonly commande: string,
  ) {
    super(`${commande} : ${code} — ${message}`);
    this.name = 'ErreurWebDriver';
  }
}

/** Posts one command to the driver and unwraps `value`, turning an error answer into an exception. */
export async function commande(base: string, methode: 'GET' | 'POST' | 'DELETE', chemin: string, corps?: unknown): Promise<unknown> {
  const libelle = `${methode} ${chemin}`;
  const reponse = await fetch(base + chemin, {
    method: methode,
    headers: corps === undefined ? undefined : { 'content-type': 'application/json; charset=utf-8' },
    body: corps === undefined ? undefined : JSON.stringify(corps),
    signal: AbortSignal.timeout(DELAI_COMMANDE_MS),
  });
  const texte = await reponse.text();
  let json: { value?: unknown };
  try {
    json = JSON.parse(texte) as { value?: unknown };
  } catch {
    throw new ErreurWebDriver('réponse illisible', `HTTP ${reponse.status} ${texte.slice(0, 200)}`, libelle);
  }
  const valeur = json.value as { error?: string; message?: string } | null | undefined;
  if (!reponse.ok || (valeur && typeof valeur === 'object' && typeof valeur.error === 'string')) {
    throw new ErreurWebDriver(valeur?.error ?? `HTTP ${reponse.status}`, valeur?.message ?? texte.slice(0, 200), libelle);
  }
  return json.value;
}

function strategie(selecteur: Selecteur): { using: string; value: string } {
  return 'css' in selecteur ? { using: 'css selector', value: selecteur.css } : { using: 'xpath', value: selecteur.xpath };
}

function decrire(selecteur: Selecteur): string {
  return 'css' in selecteur ? `css ${selecteur.css}` : `xpath ${selecteur.xpath}`;
}

/** A text as an XPath literal, whatever quotes it holds (XPath 1.0 has no escape). */
export function litteral_xpath(texte: string): string {
  if (!texte.includes("'")) return `'${texte}'`;
  if (!texte.includes('"')) return `"${texte}"`;
  return (
    'concat(' +
    texte
      .split("'")
      .map((morceau) => `'${morceau}'`)
      .join(`, "'", `) +
    ')'
  );
}

/** One open WebDriver session. */
export class SessionWebDriver {
  private constructor(
    private readonly base: string,
    readonly id: string,
    readonly capacites: Record<string, unknown>,
    /** How long `trouver` waits for an element by default. */
    readonly attenteMs: number,
  ) {}

  /** Opens a session; `capacites` go under `alwaysMatch` (the implicit wait is forced to 0). */
  static async ouvrir(urlPilote: string, capacites: Record<string, unknown>, attenteMs = 20_000): Promise<SessionWebDriver> {
    const base = urlPilote.replace(/\/$/, '');
    const delais = { ...(capacites.timeouts as object | undefined), implicit: 0 };
    const valeur = (await commande(base, 'POST', '/session', { capabilities: { alwaysMatch: { ...capacites, timeouts: delais } } })) as {
      sessionId: string;
      capabilities: Record<string, unknown>;
    };
    return new SessionWebDriver(base, valeur.sessionId, valeur.capabilities, attenteMs);
  }

  /** One command of this session, for those the methods below do not offer (navigation, window size). */
  envoyer(methode: 'GET' | 'POST' | 'DELETE', chemin: string, corps?: unknown): Promise<unknown> {
    return commande(this.base, methode, `/session/${this.id}${chemin}`, corps);
  }

  /**
   * The first element matching, waiting up to `attenteMs` for the page to show it. The session's
   * implicit wait stays at 0 so that `trouverTous` answers at once, even when nothing matches.
   */
  async trouver(selecteur: Selecteur, attenteMs = this.attenteMs): Promise<Element> {
    const limite = Date.now() + attenteMs;
    for (;;) {
      const [premier] = await this.trouverTous(selecteur);
      if (premier) return premier;
      if (Date.now() >= limite) throw new Error(`Élément introuvable après ${attenteMs} ms (${decrire(selecteur)})`);
      await new Promise((r) => setTimeout(r, INTERVALLE_RECHERCHE_MS));
    }
  }

  /** Every element matching now (an empty list when none is there). */
  async trouverTous(selecteur: Selecteur): Promise<Element[]> {
    return (await this.envoyer('POST', '/elements', strategie(selecteur))) as Element[];
  }

  async cliquer(element: Element): Promise<void> {
    await this.envoyer('POST', `/element/${element[CLE_ELEMENT]}/click`, {});
  }

  /** Types `texte` into the element with real key events, after the text it already holds. */
  async saisir(element: Element, texte: string): Promise<void> {
    await this.envoyer('POST', `/element/${element[CLE_ELEMENT]}/value`, { text: texte });
  }

  /**
   * Presses keys on whatever has the focus, as a person types (WebDriver's key actions). Unlike
   * `saisir`, nothing moves the caret first. Tab is "\uE004".
   */
  async touches(texte: string): Promise<void> {
    const actions = Array.from(texte).flatMap((c) => [
      { type: 'keyDown', value: c },
      { type: 'keyUp', value: c },
    ]);
    await this.envoyer('POST', '/actions', { actions: [{ type: 'key', id: 'clavier', actions }] });
    await this.envoyer('DELETE', '/actions');
  }

  async effacer(element: Element): Promise<void> {
    await this.envoyer('POST', `/element/${element[CLE_ELEMENT]}/clear`, {});
  }

  /** The element's rendered text. */
  async texte(element: Element): Promise<string> {
    return (await this.envoyer('GET', `/element/${element[CLE_ELEMENT]}/text`)) as string;
  }

  async attribut(element: Element, nom: string): Promise<string | null> {
    return (await this.envoyer('GET', `/element/${element[CLE_ELEMENT]}/attribute/${encodeURIComponent(nom)}`)) as string | null;
  }

  async propriete(element: Element, nom: string): Promise<unknown> {
    return this.envoyer('GET', `/element/${element[CLE_ELEMENT]}/property/${encodeURIComponent(nom)}`);
  }

  /** Runs `corps` as the body of a function in the page (`arguments` holds `args`) and returns its result. */
  async executer<T>(corps: string, ...args: unknown[]): Promise<T> {
    return (await this.envoyer('POST', '/execute/sync', { script: corps, args })) as T;
  }

  /** A PNG picture of the current page. */
  async capture(): Promise<Buffer> {
    // WebKit takes the picture at the page's next rendering update, and a page drawn without GPU
    // compositing has none while idle: the command would wait for ever. An invisible style change
    // every 50 ms provides the update; it stops as soon as the picture is taken.
    await this.executer(
      `window.__velkorRendu = setInterval(() => {
         const s = document.documentElement.style;
         s.outline = s.outline ? '' : '1px solid transparent';
       }, 50);`,
    );
    try {
      return Buffer.from((await this.envoyer('GET', '/screenshot')) as string, 'base64');
    } finally {
      await this.executer(`clearInterval(window.__velkorRendu); document.documentElement.style.outline = '';`);
    }
  }

  async definirDelais(delais: { implicit?: number; script?: number; pageLoad?: number }): Promise<void> {
    await this.envoyer('POST', '/timeouts', delais);
  }

  async fermer(): Promise<void> {
    await this.envoyer('DELETE', '');
  }
}
