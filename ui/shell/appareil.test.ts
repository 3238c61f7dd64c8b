// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { ajusterTitre, estTailleTelephone, clavierOuvert, dispositionPour } from './appareil';

describe('phone-sized screen', () => {
  it.each([
    [390, 844, true, true],
    [639, 900, false, true],
    [640, 900, false, false],
    [844, 390, true, true], // a phone held sideways
    [920, 500, true, true],
    [921, 500, true, false],
    [844, 501, true, false],
    [844, 390, false, false], // a low desktop window with a mouse
  ])('%i×%i coarse=%s → %s', (width, height, coarsePointer, expected) => {
    expect(estTailleTelephone({ largeur: width, hauteur: height, pointeurGrossier: coarsePointer })).toBe(expected);
  });

  it.each([
    [639, 'telephone'],
    [640, 'tablette'],
    [1023, 'tablette'],
    [1024, 'bureau'],
  ] as const)('layout at %i px is %s', (width, layout) => {
    expect(dispositionPour(width)).toBe(layout);
  });
});

describe('keyboard open', () => {
  function el(html: string): Element {
    const host = document.createElement('div');
    host.innerHTML = html;
    return host.firstElementChild!;
  }
  const probe = { largeurFenetre: 390, hauteurFenetre: 800, hauteurZoneVisible: 800, focalise: null };

  it.each([
    ['<input type="text">', true],
    ['<input>', true],
    ['<input type="number">', true],
    ['<textarea></textarea>', true],
    ['<select></select>', true],
    ['<input type="checkbox">', false],
    ['<input type="range">', false],
    ['<input type="file">', false],
    ['<button>OK</button>', false],
  ])('focus on %s → %s', (html, expected) => {
    expect(clavierOuvert({ ...probe, focalise: el(html) })).toBe(expected);
  });

  it('follows the visual viewport and ignores wide screens', () => {
    expect(clavierOuvert({ ...probe, hauteurZoneVisible: 620 })).toBe(true);
    expect(clavierOuvert({ ...probe, hauteurZoneVisible: 625 })).toBe(false);
    expect(clavierOuvert({ ...probe, largeurFenetre: 640, focalise: el('<input>') })).toBe(false);
  });
});

describe('header title fitting', () => {
  /** A title whose width is proportional to font size, spacing adding per character. */
  const measure = (chars: number, line: number) => (f: { taillePolicePx: number; espacementLettresEm: number }) =>
    chars * f.taillePolicePx * (0.55 + f.espacementLettresEm) - line;

  it('leaves a title that fits at the start size', () => {
    expect(ajusterTitre(300, measure(19, 300))).toEqual({ taillePolicePx: 16.5, espacementLettresEm: 0 });
  });

  it('reduces the size first, in 0.4 px steps', () => {
    const fit = ajusterTitre(150, measure(19, 150))!;
    expect(fit.espacementLettresEm).toBe(0);
    expect(fit.taillePolicePx).toBeCloseTo(14.1);
  });

  it('then tightens the spacing, then reduces to 10 px at most, within 60 steps', () => {
    const tight = ajusterTitre(110, measure(19, 110))!;
    expect(tight.taillePolicePx).toBe(11.2);
    expect(tight.espacementLettresEm).toBeLessThan(0);
    const hopeless = ajusterTitre(50, measure(19, 50))!;
    expect(hopeless).toEqual({ taillePolicePx: 10, espacementLettresEm: -0.04 });
  });

  it('does nothing on a line narrower than 40 px', () => {
    expect(ajusterTitre(39, measure(19, 39))).toBeNull();
  });
});
