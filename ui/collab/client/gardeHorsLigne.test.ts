// @vitest-environment happy-dom
// Offline with a session, the page keeps itself: reload shortcuts check the connection instead,
// pull-to-refresh is off, leaving asks first. Online or without a session, nothing is held back.
import { afterEach, describe, expect, it } from 'vitest';
import { CLASSE_PAGE_GARDEE, estRaccourciRechargement, garderPageHorsLigne, type ClientGarde } from './gardeHorsLigne';

class ClientEssai implements ClientGarde {
  connecte = true;
  etat = { enLigne: true };
  synchronisations = 0;
  private readonly ecouteurs = new Set<() => void>();
  abonner(e: () => void) {
    this.ecouteurs.add(e);
    return () => this.ecouteurs.delete(e);
  }
  changer(connecte: boolean, enLigne: boolean) {
    this.connecte = connecte;
    this.etat = { enLigne };
    for (const e of this.ecouteurs) e();
  }
  async synchroniser() {
    this.synchronisations++;
  }
}

const touche = (key: string, mod: Partial<KeyboardEventInit> = {}) =>
  new KeyboardEvent('keydown', { key, cancelable: true, bubbles: true, ...mod });

function quitter(): boolean {
  const e = new Event('beforeunload', { cancelable: true });
  window.dispatchEvent(e);
  return e.defaultPrevented;
}

function appuyer(e: KeyboardEvent): boolean {
  document.body.dispatchEvent(e);
  return e.defaultPrevented;
}

let arreter: (() => void) | undefined;
afterEach(() => {
  arreter?.();
  arreter = undefined;
});

describe('reload shortcuts', () => {
  it.each([
    ['F5', {}, true],
    ['F5', { shiftKey: true }, true],
    ['F5', { ctrlKey: true }, true],
    ['BrowserRefresh', {}, true],
    ['r', { ctrlKey: true }, true],
    ['R', { ctrlKey: true, shiftKey: true }, true],
    ['r', { metaKey: true }, true],
    ['r', {}, false],
    ['R', { shiftKey: true }, false],
    ['r', { ctrlKey: true, altKey: true }, false],
    ['F5', { altKey: true }, false],
    ['F6', {}, false],
    ['s', { ctrlKey: true }, false],
  ] as const)('%s %o: %s', (key, mod, attendu) => {
    expect(estRaccourciRechargement({ key, ctrlKey: false, metaKey: false, altKey: false, ...mod })).toBe(attendu);
  });
});

describe('the page kept while offline', () => {
  it('follows the client: held only while a session is open and the main device does not answer', () => {
    const client = new ClientEssai();
    arreter = garderPageHorsLigne(client, window);
    const etats: [boolean, boolean, boolean][] = [
      [true, true, false],
      [true, false, true],
      [false, false, false],
      [true, false, true],
      [true, true, false],
    ];
    for (const [connecte, enLigne, gardee] of etats) {
      client.changer(connecte, enLigne);
      const avant = client.synchronisations;
      expect([connecte, enLigne, appuyer(touche('F5'))]).toEqual([connecte, enLigne, gardee]);
      expect(client.synchronisations - avant).toBe(gardee ? 1 : 0);
      expect(quitter()).toBe(gardee);
      expect(document.documentElement.classList.contains(CLASSE_PAGE_GARDEE)).toBe(gardee);
    }
  });

  it('leaves other keys alone, and lets everything go once removed', () => {
    const client = new ClientEssai();
    client.changer(true, false);
    arreter = garderPageHorsLigne(client, window);
    expect(appuyer(touche('r'))).toBe(false);
    expect(appuyer(touche('Enter'))).toBe(false);
    expect(appuyer(touche('r', { ctrlKey: true }))).toBe(true);
    expect(client.synchronisations).toBe(1);
    arreter();
    arreter = undefined;
    expect(appuyer(touche('F5'))).toBe(false);
    expect(quitter()).toBe(false);
    expect(document.documentElement.classList.contains(CLASSE_PAGE_GARDEE)).toBe(false);
    client.changer(true, true);
    client.changer(true, false);
    expect(appuyer(touche('F5'))).toBe(false);
  });
});
