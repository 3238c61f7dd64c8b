import { describe, expect, it } from 'vitest';
import { feuilleApercu, nombrePagesApercu } from './apercu';
import { construireFiche, construireListe, construireVierge } from './construire';
import { structureParDefaut, type Structure } from '../commun/identite';
import { echapperHtml, pageImpression } from './renduImpression';
import { definitionPdf, margeVerticale, paddingHorizontal, taillePoliceTableau, textePiedPdf } from './renduPdf';
import { commandes, exemples, module } from './test-support/enregistrements';

const m1 = module('module1');
const IMAGE = 'data:image/png;base64,iVBORw0KGgo=';

describe('preview sheets', () => {
  it.each([
    ['portrait', 17, 2, [16, 1]],
    ['landscape', 17, 2, [10, 7]],
    ['portrait', 16, 1, [16]],
    ['portrait', 40, 3, [16, 16, 8]],
    ['landscape', 0, 1, [0]],
  ] as const)('%s list of %i records: %i pages', (orientation, n, pages, lignes) => {
    const d = construireListe(m1, commandes(n), orientation, structureParDefaut());
    expect(nombrePagesApercu(d)).toBe(pages);
    const feuilles = Array.from({ length: pages }, (_, i) => feuilleApercu(d, i));
    expect(feuilles.map((f) => f.lignes.length)).toEqual(lignes);
    // Totals and signature on the last page only; heading row and footer on every page.
    expect(feuilles.map((f) => f.totaux !== undefined)).toEqual(feuilles.map((_, i) => i === pages - 1 && n > 1));
    expect(feuilles.map((f) => f.signature !== undefined)).toEqual(feuilles.map((_, i) => i === pages - 1));
    for (const f of feuilles) expect(f.entetes).toHaveLength(d.entetes.length);
    expect(feuilles.at(-1)!.piedDroite).toBe(`A4 ${orientation === 'portrait' ? 'Portrait' : 'Paysage'} · Page ${pages} / ${pages}`);
  });

  it('page 2 continues the rows, zebra counts from the top of each page', () => {
    const d = construireListe(m1, commandes(17), 'portrait', structureParDefaut());
    const f = feuilleApercu(d, 1);
    expect(f.lignes[0].cellules[0].texte).toBe('FER-T-0017');
    expect(f.lignes[0].zebre).toBe(false);
    expect(
      feuilleApercu(d, 0)
        .lignes.map((l) => l.zebre)
        .slice(0, 3),
    ).toEqual([false, true, false]);
    // An index past the end shows the last page.
    expect(feuilleApercu(d, 9).index).toBe(1);
  });

  it('header, subtitle, formats and totals alignment', () => {
    const structure: Structure = { ...structureParDefaut(), niveaux: ['Soudure', ''], afficherLogo: true, logoDataUrl: IMAGE };
    const d = construireListe(m1, commandes(3), 'landscape', structure);
    const f = feuilleApercu(d, 0);
    expect(f.largeur).toBe(1123);
    expect(f.hauteurMin).toBe(794);
    expect(f.niveaux).toEqual(['Soudure']);
    expect(f.logo).toBe(IMAGE);
    expect(f.lignesDroite).toEqual([
      'République du Congo',
      'Devise : FCFA (XAF)',
      expect.stringMatching(/^Date : \d\d\/\d\d\/\d{4}$/),
      'Format : A4 Paysage',
    ]);
    expect(f.sousTitre).toBe('Format Paysage (A4 horizontal) (297 × 210 mm) · 9 colonnes');
    expect(f.titre).toBe('ÉTAT — COMMANDES PORTAILS, GRILLES, CHARRETTES ET DEVIS CLIENTS');
    expect(f.lignes[0].cellules[5]).toMatchObject({ h: 'right', v: 'middle', padding: '10px 12px' });
    expect(f.totaux?.[0]).toEqual({ texte: 'TOTAL (3)', h: 'center' });
    expect(f.piedGauche).toBe('Mon Entreprise');
  });

  it('record sheet: label columns marked, signature block from the identity', () => {
    const structure: Structure = {
      ...structureParDefaut(),
      villeSignature: ' ',
      signataireNom: 'A. Kibangou',
      signataireTitre: 'M.',
      apposerCachet: true,
      cachetDataUrl: IMAGE,
    };
    const d = construireFiche(m1, exemples('module1')[0], 'landscape', structure);
    const f = feuilleApercu(d, 0);
    expect(f.lignes[0].cellules.map((c) => c.libelle)).toEqual([true, false, true, false]);
    expect(f.signature).toEqual({
      faitA: `Fait à ________, le ${d.dateDocument}`,
      fonction: 'Le Responsable',
      signature: undefined,
      cachet: IMAGE,
      mention: 'Signature importée',
      signataire: 'M. A. Kibangou',
    });
    expect(f.lignesDroite).toContain('Réf. : FER-ZQV-001');
  });

  it('blank form: no signature, no reference', () => {
    const f = feuilleApercu(construireVierge(m1, structureParDefaut(), 'portrait'), 0);
    expect(f.signature).toBeUndefined();
    expect(f.lignesDroite.some((l) => l.startsWith('Réf.'))).toBe(false);
    expect(f.lignes).toHaveLength(12);
  });
});

describe('print page', () => {
  it('escapes every text of the description', () => {
    const piege = '<script>alert("x")</script> & Cie';
    const structure: Structure = {
      ...structureParDefaut(),
      nomOrganisme: piege,
      mentionsDroite: 'Ligne <b>1</b>\nLigne "2"',
      villeSignature: '<i>Pointe</i>',
      signataireNom: '<img src=x onerror=alert(1)>',
      signataireFonction: 'Chef & "gérant"',
    };
    const d = construireListe(m1, [{ ...exemples('module1')[0], nom_client: piege }], 'portrait', structure);
    d.titre = `Titre ${piege}`;
    const html = pageImpression(d);
    expect(html).not.toContain('<script>');
    expect(html).not.toContain('<img src=x');
    expect(html).not.toContain('<b>');
    expect(html).not.toContain('<i>');
    expect(html).toContain('&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; Cie');
    expect(html).toContain(`<title>Titre ${echapperHtml(piege)}</title>`);
    expect(html).toContain('Ligne &lt;b&gt;1&lt;/b&gt;<br>Ligne &quot;2&quot;');
    expect(html).toContain('Chef &amp; &quot;gérant&quot;');
  });

  it('only embedded images are shown, and their data URL cannot break out of the attribute', () => {
    const base: Structure = { ...structureParDefaut(), afficherLogo: true, apposerSignature: true, signatureDataUrl: IMAGE };
    const d = construireFiche(m1, exemples('module1')[0], 'portrait', { ...base, logoDataUrl: 'https://exemple.invalid/logo.png' });
    const html = pageImpression(d);
    expect(html).not.toContain('exemple.invalid');
    expect(html).toContain(`<img class="sig" src="${IMAGE}"`);
    expect(html).toContain('Signature importée');
    const ruse = pageImpression({ ...d, structure: { ...base, logoDataUrl: 'data:image/png;base64,A"><script>x</script>' } });
    expect(ruse).not.toContain('<script>x');
  });

  it('page rule, table, totals row and footer', () => {
    const d = construireListe(m1, commandes(2), 'landscape', structureParDefaut());
    const html = pageImpression(d);
    expect(html).toContain('@page { size: A4 landscape; margin: 10mm; }');
    expect(html).toContain('<thead>');
    expect((html.match(/<th /g) ?? []).length).toBe(9);
    expect(html).toMatch(/<tr class="totaux"><td style="text-align:center;vertical-align:middle;padding:10px 12px">TOTAL \(2\)<\/td>/);
    expect(html).toContain('<div class="manuscrit">Signature et cachet</div>');
    expect(html).toContain('<span>A4 Paysage · Page 1 / 1</span>');
    expect(pageImpression(construireVierge(m1, structureParDefaut(), 'portrait'))).not.toContain('class="signature"');
  });
});

describe('PDF definition', () => {
  type Noeud = Record<string, unknown>;
  const tableauDe = (def: ReturnType<typeof definitionPdf>) => (def.content as unknown as Noeud[]).find((c) => 'table' in c) as Noeud;
  const corpsDe = (def: ReturnType<typeof definitionPdf>) => (tableauDe(def).table as { body: Noeud[][] }).body;

  it.each([
    ['portrait', 399, 140, 539],
    ['landscape', 582, 204, 786],
  ] as const)('%s: stripe %i + %i, rules across %i, margins and default style', (orientation, bleu, or, largeur) => {
    const def = definitionPdf(construireVierge(m1, structureParDefaut(), orientation));
    const [bandeau, , filets] = def.content as unknown as { canvas: Noeud[] }[];
    expect(bandeau.canvas.map((r) => [r.x, r.w, r.h, r.color])).toEqual([
      [0, bleu, 5, '#1D3F91'],
      [bleu, or, 5, '#E8A808'],
    ]);
    expect(filets.canvas.map((l) => [l.x2, l.lineWidth, l.lineColor])).toEqual([
      [largeur, 1.5, '#1D3F91'],
      [largeur, 0.8, '#E8A808'],
    ]);
    expect(def.pageMargins).toEqual([28, 28, 28, 42]);
    expect(def.pageOrientation).toBe(orientation);
    expect(def.defaultStyle).toEqual({ font: 'Roboto', fontSize: orientation === 'portrait' ? 9 : 8.5, color: '#111318' });
  });

  it('table: text size by columns, paddings by spacing, rules, zebra and totals fills', () => {
    const prefs = { densiteGlobale: 'confort' as const, colonnes: {}, cellules: {} };
    const def = definitionPdf(construireListe(m1, commandes(3), 'landscape', structureParDefaut(), prefs));
    const t = tableauDe(def);
    expect(t.fontSize).toBe(8);
    const layout = t.layout as Record<string, (i: number, n?: unknown) => unknown>;
    const noeud = { table: { body: corpsDe(def) } };
    expect([layout.paddingLeft(0), layout.paddingTop(0)]).toEqual([7.5, 7.2]);
    expect([0, 1, 2, 5].map((i) => layout.hLineWidth(i, noeud))).toEqual([0.9, 0.9, 0.65, 0.9]);
    expect([0, 1, 5].map((i) => layout.hLineColor(i, noeud))).toEqual(['#64748B', '#94A3B8', '#64748B']);
    expect([0, 4, 9].map((i) => layout.vLineWidth(i))).toEqual([0.9, 0.65, 0.9]);
    const corps = corpsDe(def);
    expect(corps[0].every((c) => c.bold === true && c.color === '#FFFFFF' && c.fillColor === '#1D3F91')).toBe(true);
    expect(corps.slice(1, 4).map((l) => l[0].fillColor)).toEqual([undefined, '#F8FAFC', undefined]);
    expect(corps[4].map((c) => c.fillColor)).toEqual(Array(9).fill('#E4E7EC'));
    expect(corps[4][0]).toMatchObject({ text: 'TOTAL (3)', bold: true, alignment: 'center' });
    // Every confort cell gets 4 points above and below.
    expect(corps[1][3].margin).toEqual([0, 4, 0, 4]);
    expect(taillePoliceTableau('portrait', 6)).toBe(8.2);
    expect(taillePoliceTableau('portrait', 5)).toBe(9);
    expect(taillePoliceTableau('landscape', 7)).toBe(8.5);
    expect(paddingHorizontal('compact', 'portrait')).toBe(3.5);
    expect(paddingHorizontal('normal', 'portrait')).toBe(4.5);
  });

  it('a heading formatted "top" with compact spacing gets 3 points under its text; "bottom" above', () => {
    const prefs = {
      densiteGlobale: 'normal' as const,
      colonnes: {},
      cellules: {
        '__header__::numero_commande': { v: 'top' as const, pad: 'compact' as const },
        '__header__::nom_client': { v: 'bottom' as const },
      },
    };
    const corps = corpsDe(definitionPdf(construireListe(m1, commandes(2), 'portrait', structureParDefaut(), prefs)));
    expect(corps[0][0].margin).toEqual([0, 0, 0, 3]);
    expect(corps[0][3].margin).toEqual([0, 5, 0, 0]);
    expect(corps[0][1].margin).toEqual([0, 0, 0, 0]);
    expect(margeVerticale({ h: 'left', v: 'middle', pad: 'confort' }, 'normal')).toEqual([0, 4, 0, 4]);
  });

  it('widths from the description only when one per heading; the footer names page n of m', () => {
    const fiche = construireFiche(m1, exemples('module1')[0], 'portrait', structureParDefaut());
    expect((tableauDe(definitionPdf(fiche)).table as Noeud).widths).toEqual(['34%', '66%']);
    const bancale = { ...fiche, largeursColonnes: [50] };
    expect((tableauDe(definitionPdf(bancale)).table as Noeud).widths).toEqual(['*', '*']);
    const pied = (definitionPdf(fiche).footer as unknown as (n: number, m: number) => Noeud)(2, 3);
    expect(pied).toMatchObject({ margin: [28, 8, 28, 16], fontSize: 7.5, color: '#5A6070' });
    expect(JSON.stringify(pied)).toContain('A4 Portrait · Page 2 sur 3');
    expect(textePiedPdf('landscape', 1, 1)).toBe('A4 Paysage · Page 1 sur 1');
  });

  it('signature block: kept whole, 240 wide on the right; images only when given', () => {
    const structure: Structure = { ...structureParDefaut(), signataireNom: 'Nom' };
    const d = construireFiche(m1, exemples('module1')[0], 'portrait', structure);
    const bloc = (definitionPdf(d).content as unknown as Noeud[]).at(-1) as { unbreakable: boolean; margin: number[]; columns: Noeud[] };
    expect(bloc.unbreakable).toBe(true);
    expect(bloc.margin).toEqual([0, 22, 0, 0]);
    expect(bloc.columns[1].width).toBe(240);
    const textes = JSON.stringify(bloc);
    expect(textes).toContain('Signature et cachet');
    const avecImages = definitionPdf(d, { signature: IMAGE });
    expect(JSON.stringify((avecImages.content as unknown as Noeud[]).at(-1))).toContain('Signature importée');
    expect(avecImages.images).toEqual({ signature: IMAGE });
  });
});
