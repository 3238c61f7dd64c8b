// Where cells of the print page and of the preview may break, and how the print page marks them.
import { describe, expect, it } from 'vitest';
import { estValeurInsecable, morceauxCellule } from './coupureCellules';
import { construireListe } from './construire';
import { structureParDefaut } from '../commun/identite';
import { pageImpression } from './renduImpression';
import { commandes, module } from './test-support/enregistrements';

describe('cells kept on one line', () => {
  it.each([
    ['115\u202f000 FCFA', true],
    ['115 000 F CFA', false], // "F CFA" is two words after the number: a text
    ['-45\u00a0000', true],
    ['1 150 000 FCFA', true],
    ['12,5 %', true],
    ['05/12/2026', true],
    ['05/12/26', true],
    ['2026-12-05', true],
    ['05/12/2026 09:30', true],
    ['+242 06 123 45 67', true],
    ['COM-2026-0001', false],
    ['Portail coulissant 2 battants', false],
    ['3 portails et 2 grilles', false],
    ['', false],
  ])('%j → %s', (texte, attendu) => {
    expect(estValeurInsecable(texte)).toBe(attendu);
  });
});

describe('runs of a cell', () => {
  it.each([
    ['Portail coulissant', [{ texte: 'Portail coulissant', long: false }]],
    ['', [{ texte: '', long: false }]],
    [
      'M. Mabiala atelier.mabiala.soudure@gmail.com (Bacongo)',
      [
        { texte: 'M. Mabiala ', long: false },
        { texte: 'atelier.mabiala.soudure@gmail.com', long: true },
        { texte: ' (Bacongo)', long: false },
      ],
    ],
  ])('%j', (texte, attendu) => {
    expect(morceauxCellule(texte)).toEqual(attendu);
    expect(
      morceauxCellule(texte)
        .map((m) => m.texte)
        .join(''),
    ).toBe(texte);
  });
});

describe('print page cells', () => {
  it('keeps amounts and dates unbreakable, breaks other texts between words and only over-long words anywhere', () => {
    const m1 = module('module1');
    const longClient = 'Société des établissements métalliques réunis de Pointe-Noire et du Kouilou ' + 'x'.repeat(30);
    const d = construireListe(
      m1,
      commandes(2).map((c) => ({ ...c, nom_client: longClient })),
      'landscape',
      structureParDefaut(),
    );
    const html = pageImpression(d);
    expect(html).toContain('th, td { overflow-wrap: normal; word-break: normal;');
    expect(html).not.toMatch(/overflow-wrap:\s*anywhere;\s*word-break/);
    const insecables = [...html.matchAll(/<td class="insecable"[^>]*>([^<]*)<\/td>/g)].map((m) => m[1]);
    expect(insecables.some((t) => /FCFA$/.test(t))).toBe(true);
    expect(insecables.some((t) => /^\d{2}\/\d{2}\/\d{4}$/.test(t))).toBe(true);
    expect(html).toContain(`<span class="mot-long">${'x'.repeat(30)}</span>`);
    expect(html).not.toContain('<span class="mot-long">Société');
  });
});
