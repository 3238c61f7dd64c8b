// Description → PDF writer definition (pure data, testable without the writer).
import type { Content, TableCell, TDocumentDefinitions } from 'pdfmake/interfaces';
import {
  COULEURS,
  PROFILS,
  fonctionSignataire,
  largeursValides,
  ligneFaitA,
  ligneSignataire,
  lignesMentions,
  lignesOrganisme,
  titreMajuscules,
  type DescriptionDocument,
} from './description';
import { texteCoupable } from './coupureMots';
import type { AlignementH, Densite, FormatResolu } from './formatTableau';
import type { Orientation } from './orientation';

/** Images actually printed, already in a form the writer embeds (PNG or JPEG data URLs). */
export interface ImagesPdf {
  logo?: string;
  signature?: string;
  cachet?: string;
}

const MARGES_PAGE: [number, number, number, number] = [28, 28, 28, 42];
const PART_BLEUE = 0.74;

const PADDING_HORIZONTAL_PAYSAGE: Record<Densite, number> = { compact: 3.5, normal: 5, confort: 7.5 };
const PADDING_VERTICAL: Record<Densite, number> = { compact: 3, normal: 4.8, confort: 7.2 };
const PAS_VERTICAL: Record<Densite, number> = { compact: 1.5, normal: 2.5, confort: 4 };

export function paddingHorizontal(densite: Densite, orientation: Orientation): number {
  const paysage = PADDING_HORIZONTAL_PAYSAGE[densite];
  return orientation === 'landscape' ? paysage : Math.max(3.5, paysage - 0.5);
}

/** Text size of the table from the orientation and the number of columns. */
export function taillePoliceTableau(orientation: Orientation, colonnes: number): number {
  if (orientation === 'landscape') return colonnes >= 8 ? 8 : 8.5;
  return colonnes >= 6 ? 8.2 : 9;
}

/**
 * The writer has no vertical alignment in cells: "top" pushes room below the text,
 * "bottom" above it, and a roomy (confort) cell is padded evenly.
 */
export function margeVerticale(format: FormatResolu | undefined, densiteTableau: Densite): [number, number, number, number] {
  const densite = format?.pad ?? densiteTableau;
  const s = PAS_VERTICAL[densite];
  if (format?.v === 'top') return [0, 0, 0, 2 * s];
  if (format?.v === 'bottom') return [0, 2 * s, 0, 0];
  if (densite === 'confort') return [0, s, 0, s];
  return [0, 0, 0, 0];
}

function bandeau(largeur: number): Content {
  const bleu = Math.round(largeur * PART_BLEUE);
  return {
    canvas: [
      { type: 'rect', x: 0, y: 0, w: bleu, h: 5, color: COULEURS.bleu },
      { type: 'rect', x: bleu, y: 0, w: largeur - bleu, h: 5, color: COULEURS.or },
    ],
    margin: [0, 0, 0, 10],
  };
}

const LARGEUR_LOGO = 108;
const ECART_ENTETE = 10;

function entete(d: DescriptionDocument, images: ImagesPdf): Content {
  // The two text columns share what the logo column and the gaps leave.
  const place = (PROFILS[d.orientation].largeurUtile - LARGEUR_LOGO - 2 * ECART_ENTETE) / 2 - MARGE_SURETE_TEXTE;
  const milieu = (
    images.logo ? { width: LARGEUR_LOGO, image: 'logo', fit: [96, 54], alignment: 'center' } : { width: LARGEUR_LOGO, text: '' }
  ) as Content;
  return {
    columns: [
      {
        width: '*',
        stack: lignesOrganisme(d).map((t) => ({ text: texteCoupable(t, place, 9.5) })),
        fontSize: 9.5,
        bold: true,
        color: COULEURS.bleu,
        alignment: 'left',
      },
      milieu,
      {
        width: '*',
        stack: lignesMentions(d).map((t) => ({ text: texteCoupable(t, place, 8.5) })),
        fontSize: 8.5,
        color: COULEURS.mentions,
        alignment: 'right',
      },
    ],
    columnGap: ECART_ENTETE,
    margin: [0, 0, 0, 10],
  } as Content;
}

function filets(largeur: number): Content {
  return {
    canvas: [
      { type: 'line', x1: 0, y1: 0.75, x2: largeur, y2: 0.75, lineWidth: 1.5, lineColor: COULEURS.bleu },
      { type: 'line', x1: 0, y1: 3.75, x2: largeur, y2: 3.75, lineWidth: 0.8, lineColor: COULEURS.or },
    ],
    margin: [0, 0, 0, 14],
  };
}

function alignement(...candidats: (AlignementH | undefined)[]): AlignementH {
  return candidats.find((a) => a !== undefined) ?? 'left';
}

/** Room for text inside each column, in points: its share of the usable width less padding and rules. */
export function largeursTexteColonnes(d: DescriptionDocument): number[] {
  const n = d.entetes.length;
  const utile = PROFILS[d.orientation].largeurUtile;
  const parts = largeursValides(d)?.map((p) => (p / 100) * utile) ?? Array.from({ length: n }, () => utile / Math.max(1, n));
  const retrait = 2 * paddingHorizontal(d.densiteTableau, d.orientation) + 0.9 + MARGE_SURETE_TEXTE;
  return parts.map((l) => Math.max(1, l - retrait));
}

/** Rounding of the writer's own measures: a word this close to the edge is broken rather than let run over. */
const MARGE_SURETE_TEXTE = 1.5;

function tableau(d: DescriptionDocument): Content {
  const n = d.entetes.length;
  const largeurs = largeursValides(d);
  const taille = taillePoliceTableau(d.orientation, n);
  const place = largeursTexteColonnes(d);
  const coupable = (texte: string, c: number) => texteCoupable(texte, place[c], taille) as string;
  const entetes: TableCell[] = d.entetes.map((texte, c) => {
    const format = d.alignementsEntetes?.[c];
    return {
      text: coupable(texte, c),
      bold: true,
      color: '#FFFFFF',
      fillColor: COULEURS.bleu,
      alignment: alignement(format?.h, d.alignements[c]),
      margin: margeVerticale(format, d.densiteTableau),
    };
  });
  const corps: TableCell[][] = d.lignes.map((ligne, r) =>
    d.entetes.map((_, c) => {
      const format = d.alignementsCellules?.[r]?.[c];
      const cellule: TableCell = {
        text: coupable(ligne[c] ?? '', c),
        alignment: alignement(format?.h, d.alignements[c]),
        margin: margeVerticale(format, d.densiteTableau),
      };
      // Every second body row is tinted.
      if (r % 2 === 1) cellule.fillColor = COULEURS.zebre;
      return cellule;
    }),
  );
  const lignes: TableCell[][] = [entetes, ...corps];
  if (d.ligneTotaux) {
    lignes.push(
      d.entetes.map((_, c) => ({
        text: coupable(d.ligneTotaux?.[c] ?? '', c),
        bold: true,
        fillColor: COULEURS.totaux,
        alignment: alignement(d.alignements[c]),
      })),
    );
  }
  const horizontal = paddingHorizontal(d.densiteTableau, d.orientation);
  const vertical = PADDING_VERTICAL[d.densiteTableau];
  return {
    table: {
      headerRows: 1,
      dontBreakRows: true,
      widths: largeurs ? largeurs.map((p) => `${p}%`) : Array.from({ length: n }, () => '*'),
      body: lignes,
    },
    layout: {
      hLineWidth: (i, noeud) => (i === 0 || i === 1 || i === noeud.table.body.length ? 0.9 : 0.65),
      vLineWidth: (i) => (i === 0 || i === n ? 0.9 : 0.65),
      hLineColor: (i, noeud) => (i === 0 || i === noeud.table.body.length ? COULEURS.filetExterieur : COULEURS.filetInterieur),
      vLineColor: (i) => (i === 0 || i === n ? COULEURS.filetExterieur : COULEURS.filetInterieur),
      paddingLeft: () => horizontal,
      paddingRight: () => horizontal,
      paddingTop: () => vertical,
      paddingBottom: () => vertical,
    },
    fontSize: taille,
  };
}

const LARGEUR_SIGNATURE = 240;

function blocSignature(d: DescriptionDocument, images: ImagesPdf): Content {
  const pile: Content[] = [
    {
      text: texteCoupable(ligneFaitA(d), LARGEUR_SIGNATURE - MARGE_SURETE_TEXTE, 8.5) as string,
      fontSize: 8.5,
      color: COULEURS.ligneSignature,
      margin: [0, 0, 0, 5],
    },
    {
      text: texteCoupable(fonctionSignataire(d), LARGEUR_SIGNATURE - MARGE_SURETE_TEXTE, 10) as string,
      fontSize: 10,
      bold: true,
      margin: [0, 0, 0, 8],
    },
  ];
  if (images.signature || images.cachet) {
    const visuels: Content[] = [];
    if (images.signature) visuels.push({ image: 'signature', fit: [105, 64], width: 105, alignment: 'center' });
    if (images.cachet) visuels.push({ image: 'cachet', fit: [72, 72], width: 72, alignment: 'center' });
    pile.push({
      columns: [{ width: '*', text: '' }, ...visuels, { width: '*', text: '' }],
      columnGap: 8,
      margin: [0, 2, 0, 6],
    });
    pile.push({ text: 'Signature importée', fontSize: 7, italics: true, color: COULEURS.grisDiscret, margin: [0, 0, 0, 4] });
  } else {
    pile.push({ text: 'Signature et cachet', fontSize: 8, color: COULEURS.pied, margin: [0, 18, 0, 32] });
  }
  const signataire = ligneSignataire(d);
  if (signataire !== '')
    pile.push({
      text: texteCoupable(signataire, LARGEUR_SIGNATURE - MARGE_SURETE_TEXTE, 10) as string,
      fontSize: 10,
      bold: true,
      color: COULEURS.bleu,
    });
  return {
    columns: [
      { width: '*', text: '' },
      { width: LARGEUR_SIGNATURE, stack: pile, alignment: 'center' },
    ],
    unbreakable: true,
    margin: [0, 22, 0, 0],
  };
}

/** Footer text of page n of m. */
export function textePiedPdf(orientation: Orientation, n: number, m: number): string {
  return `A4 ${orientation === 'landscape' ? 'Paysage' : 'Portrait'} · Page ${n} sur ${m}`;
}

export function definitionPdf(d: DescriptionDocument, images: ImagesPdf = {}): TDocumentDefinitions {
  const profil = PROFILS[d.orientation];
  const contenu: Content[] = [
    bandeau(profil.largeurUtile),
    entete(d, images),
    filets(profil.largeurUtile),
    {
      text: texteCoupable(titreMajuscules(d), profil.largeurUtile - MARGE_SURETE_TEXTE, 13.5) as string,
      fontSize: 13.5,
      bold: true,
      color: COULEURS.texte,
      alignment: 'center',
      margin: [0, 0, 0, 12],
    },
    tableau(d),
  ];
  if (d.signable) contenu.push(blocSignature(d, images));
  const dictionnaire: Record<string, string> = {};
  for (const [nom, url] of Object.entries(images)) if (url) dictionnaire[nom] = url;
  return {
    pageSize: 'A4',
    pageOrientation: d.orientation,
    pageMargins: MARGES_PAGE,
    info: { title: d.titre },
    images: dictionnaire,
    content: contenu,
    footer: (page: number, pages: number) => ({
      columns: [
        { width: '*', text: '' },
        { width: 'auto', text: textePiedPdf(d.orientation, page, pages), alignment: 'right' },
      ],
      margin: [28, 8, 28, 16],
      fontSize: 7.5,
      color: COULEURS.pied,
    }),
    defaultStyle: { font: 'Roboto', fontSize: profil.taillePolice, color: COULEURS.texte },
  };
}
