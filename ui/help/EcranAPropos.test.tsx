// @vitest-environment happy-dom
// The About screen's web address and WhatsApp number are links, opened through the host in the
// desktop window and followed by the browser elsewhere.
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it } from 'vitest';
import type { EnvironnementSortie } from '../commun/environnement';
import { ADRESSE_ASSISTANCE, ADRESSE_PORTAIL, EcranAPropos } from './EcranAPropos';

const racine = document.createElement('div');
document.body.appendChild(racine);
afterEach(() => render(null, racine));

function environnement(hote: boolean, refuse = false) {
  const appels: [string, Record<string, unknown>][] = [];
  const fenetres: unknown[][] = [];
  const env: EnvironnementSortie = {
    hotePresent: () => hote,
    invoquer: async <T,>(commande: string, args: Record<string, unknown>) => {
      appels.push([commande, args]);
      if (refuse) throw new Error('Adresse refusée');
      return undefined as T;
    },
    fenetre: { print: () => {}, open: (...a: unknown[]) => (fenetres.push(a), null) } as unknown as Window,
    URL,
    attendre: () => undefined,
  };
  return { env, appels, fenetres };
}

const lien = (texte: string) => [...racine.querySelectorAll('a')].find((a) => a.textContent === texte)!;

/** Clicks the link; answers whether the page kept the browser from following it. */
function cliquer(a: HTMLAnchorElement): boolean {
  let empeche = false;
  const noter = (e: Event) => {
    empeche = e.defaultPrevented;
    e.preventDefault(); // the test document goes nowhere either way
  };
  racine.addEventListener('click', noter);
  a.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
  racine.removeEventListener('click', noter);
  return empeche;
}

describe('About links', () => {
  it('are the support number and the site, both addresses the host accepts', async () => {
    await act(() => render(<EcranAPropos env={environnement(false).env} />, racine));
    expect(lien('+242 05 555 00 00').getAttribute('href')).toBe('https://wa.me/242055550000');
    expect(lien('https://velkor.com').getAttribute('href')).toBe('https://velkor.com/');
    expect([ADRESSE_ASSISTANCE, ADRESSE_PORTAIL]).toEqual(['https://wa.me/242055550000', 'https://velkor.com/']);
    for (const a of racine.querySelectorAll('a')) expect(a.getAttribute('rel')).toBe('noopener noreferrer');
  });

  it.each([
    [
      'the desktop host opens them',
      true,
      false,
      [
        ['ouvrir_url_externe', { url: 'https://wa.me/242055550000' }],
        ['ouvrir_url_externe', { url: 'https://velkor.com/' }],
      ],
      0,
      true,
    ],
    [
      'a host refusal falls back to a browser window',
      true,
      true,
      [
        ['ouvrir_url_externe', { url: 'https://wa.me/242055550000' }],
        ['ouvrir_url_externe', { url: 'https://velkor.com/' }],
      ],
      2,
      true,
    ],
    ['a browser follows them itself', false, false, [], 0, false],
  ])('%s', async (_, hote, refuse, appelsAttendus, fenetresAttendues, empeche) => {
    const { env, appels, fenetres } = environnement(hote, refuse);
    await act(() => render(<EcranAPropos env={env} />, racine));
    expect(cliquer(lien('+242 05 555 00 00'))).toBe(empeche);
    expect(cliquer(lien('https://velkor.com'))).toBe(empeche);
    await new Promise((r) => setTimeout(r, 0));
    expect(appels).toEqual(appelsAttendus);
    expect(fenetres).toHaveLength(fenetresAttendues);
  });
});
