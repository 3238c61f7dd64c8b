// The A4 portrait layout of a certificate or a diploma, for the PDF writer (points).
import type { Content, TDocumentDefinitions } from 'pdfmake/interfaces';
import { APPLICATION } from '../catalogue';
import { BLEU_EDITEUR, EDITEUR, OR_EDITEUR } from '../catalogue/application';
import { textesTitre, type DonneesTitre } from './titre';

/** The publisher's images as data URLs (PNG). */
export interface ImagesEditeur {
  logo: string;
  signature: string;
  cachet: string;
}

const LARGEUR_UTILE = 523;
const MARGES_PAGE: [number, number, number, number] = [36, 32, 36, 40];
const COULEURS = {
  texte: '#111318',
  discret: '#5A6070',
  slogan: '#475569',
  detail: '#334155',
  filet: '#94A3B8',
  fondLibelle: '#F8FAFC',
};

function bandeau(): Content {
  return {
    canvas: [
      { type: 'rect', x: 0, y: 0, w: 390, h: 8, color: BLEU_EDITEUR },
      { type: 'rect', x: 390, y: 0, w: LARGEUR_UTILE - 390, h: 8, color: OR_EDITEUR },
    ],
    margin: [0, 0, 0, 16],
  };
}

function entete(d: DonneesTitre): Content {
  return {
    columns: [
      {
        width: '*',
        stack: [
          { text: EDITEUR.mot, fontSize: 16, bold: true, color: BLEU_EDITEUR },
          { text: EDITEUR.slogan, fontSize: 8.5, italics: true, color: COULEURS.slogan },
          { text: `WhatsApp officiel : ${EDITEUR.assistance}`, fontSize: 8.5, color: COULEURS.detail, margin: [0, 3, 0, 0] },
        ],
      },
      { width: 130, image: 'logo', fit: [120, 60], alignment: 'center' },
      {
        width: '*',
        alignment: 'right',
        stack: [
          { text: `Réf. : ${d.reference}`, fontSize: 9, bold: true },
          { text: `Réussite : ${d.dateReussite}`, fontSize: 8.5, color: COULEURS.detail },
          { text: `Délivré le : ${d.dateDelivrance}`, fontSize: 8.5, color: COULEURS.detail },
        ],
      },
    ],
    margin: [0, 0, 0, 14],
  };
}

function filets(): Content {
  return {
    canvas: [
      { type: 'line', x1: 0, y1: 0.9, x2: LARGEUR_UTILE, y2: 0.9, lineWidth: 1.8, lineColor: BLEU_EDITEUR },
      { type: 'line', x1: 0, y1: 3.9, x2: LARGEUR_UTILE, y2: 3.9, lineWidth: 0.9, lineColor: OR_EDITEUR },
    ],
    margin: [0, 0, 0, 56],
  };
}

function tableau(d: DonneesTitre, parcours: [string, string]): Content {
  const libelle = (text: string) => ({ text, bold: true, fillColor: COULEURS.fondLibelle });
  const { nom, version } = APPLICATION;
  return {
    table: {
      widths: ['*', '*'],
      body: [
        [libelle('Application métier'), { text: `${nom} (v${version})` }],
        [libelle(parcours[0]), { text: parcours[1] }],
        [libelle('Date de réussite / Date de délivrance'), { text: `${d.dateReussite} / ${d.dateDelivrance}` }],
      ],
    },
    layout: {
      hLineWidth: () => 0.75,
      vLineWidth: () => 0.75,
      hLineColor: () => COULEURS.filet,
      vLineColor: () => COULEURS.filet,
      paddingLeft: () => 8,
      paddingRight: () => 8,
      paddingTop: () => 9,
      paddingBottom: () => 9,
    },
    margin: [24, 0, 24, 60],
  };
}

function blocSignature(d: DonneesTitre): Content {
  return {
    columns: [
      { width: '*', text: '' },
      {
        width: 270,
        alignment: 'center',
        stack: [
          { text: `Fait à ${EDITEUR.lieuDelivrance}, le ${d.dateDelivrance}`, fontSize: 9.5, color: COULEURS.slogan, margin: [0, 0, 0, 6] },
          { text: 'POUR VELKOR', fontSize: 8.5, bold: true, color: BLEU_EDITEUR },
          { text: EDITEUR.titreSignataire, fontSize: 12.5, bold: true, color: COULEURS.texte, margin: [0, 3, 0, 10] },
          {
            columns: [
              { width: '*', text: '' },
              { width: 138, image: 'signature', fit: [138, 90], alignment: 'center' },
              { width: 108, image: 'cachet', fit: [108, 108], alignment: 'center' },
              { width: '*', text: '' },
            ],
            columnGap: 10,
            margin: [0, 0, 0, 10],
          },
          {
            canvas: [{ type: 'line', x1: 20, y1: 0.6, x2: 250, y2: 0.6, lineWidth: 1.2, lineColor: OR_EDITEUR }],
            margin: [0, 0, 0, 6],
          },
          { text: EDITEUR.nomSignataire, fontSize: 11.5, bold: true, color: BLEU_EDITEUR },
        ],
      },
    ],
    unbreakable: true,
  };
}

export function definitionTitrePdf(d: DonneesTitre, images: ImagesEditeur): TDocumentDefinitions {
  const textes = textesTitre(d);
  return {
    pageSize: 'A4',
    pageOrientation: 'portrait',
    pageMargins: MARGES_PAGE,
    // a thin double frame around the sheet: the title reads as one whole page
    background: () => ({
      canvas: [
        { type: 'rect', x: 18, y: 16, w: 595.28 - 36, h: 841.89 - 32, lineWidth: 1.2, lineColor: BLEU_EDITEUR },
        { type: 'rect', x: 22, y: 20, w: 595.28 - 44, h: 841.89 - 40, lineWidth: 0.6, lineColor: OR_EDITEUR },
      ],
    }),
    info: { title: textes.titre, author: EDITEUR.mot },
    images: { ...images },
    content: [
      bandeau(),
      entete(d),
      filets(),
      { text: textes.titre, alignment: 'center', bold: true, fontSize: 18, color: BLEU_EDITEUR, margin: [0, 0, 0, 32] },
      { text: 'Décerné à', alignment: 'center', fontSize: 11.5, color: COULEURS.discret, margin: [0, 0, 0, 8] },
      { text: d.apprenant, alignment: 'center', bold: true, fontSize: 24, color: COULEURS.texte, margin: [0, 0, 0, 28] },
      { text: textes.enoncePdf, alignment: 'center', fontSize: 12, lineHeight: 1.55, margin: [24, 0, 24, 44] },
      tableau(d, textes.ligneParcours),
      blocSignature(d),
    ],
    footer: () => ({
      columns: [
        { width: '*', text: `VELKOR — ${EDITEUR.slogan} · ${EDITEUR.assistance}` },
        { width: 'auto', text: `Réf. ${d.reference} · Page 1 / 1`, alignment: 'right' },
      ],
      margin: [36, 8, 36, 14],
      fontSize: 7.5,
      color: COULEURS.discret,
    }),
    defaultStyle: { font: 'Roboto', fontSize: 10, color: COULEURS.texte },
  };
}
