// Description → self-contained print page (HTML), laid out on A4 by the web view's print.
import {
  COULEURS,
  PROFILS,
  fonctionSignataire,
  largeursValides,
  ligneFaitA,
  ligneSignataire,
  lignesMentions,
  titreMajuscules,
  type DescriptionDocument,
} from './description';
import { estValeurInsecable, morceauxCellule } from './coupureCellules';
import { paddingCss, type AlignementH, type Densite, type FormatResolu } from './formatTableau';
import { cachetActif, logoActif, signatureActive } from '../commun/identite';

/** Escapes a text for HTML content and double-quoted attributes. */
export function echapperHtml(texte: unknown): string {
  return String(texte ?? '')
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

function srcImage(url: string | undefined): string | undefined {
  return url ? echapperHtml(url) : undefined;
}

function styleCellule(h: AlignementH, v: FormatResolu['v'], densite: Densite): string {
  return `text-align:${h};vertical-align:${v};padding:${paddingCss(densite)}`;
}

function feuilleDeStyle(d: DescriptionDocument): string {
  const profil = PROFILS[d.orientation];
  const c = COULEURS;
  return `
@page { size: A4 ${d.orientation}; margin: ${profil.margeImpressionMm}mm; }
* { box-sizing: border-box; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
html, body { margin: 0; background: #ffffff; color: ${c.texte}; font-family: Inter, Arial, sans-serif; }
.bandeau { height: 5px; background: linear-gradient(90deg, ${c.bleu} 0 74%, ${c.or} 74% 100%); margin-bottom: 10px; }
.entete { display: grid; grid-template-columns: 1fr auto 1fr; column-gap: 14px; align-items: center;
  padding-bottom: 12px; border-bottom: 2px solid ${c.bleu}; margin-bottom: 16px; }
.organisme { font-weight: 800; color: ${c.bleu}; font-size: 15px; }
.logo img { display: block; max-height: 54px; max-width: 110px; width: auto; height: auto; }
.mentions { text-align: right; font-size: 11.5px; color: ${c.mentions}; }
h1 { text-align: center; font-size: 16px; text-transform: uppercase; margin: 0 0 14px; }
table { width: 100%; border-collapse: collapse; border: 1pt solid ${c.filetExterieur};
  font-size: ${d.orientation === 'landscape' ? 11 : 12}px; table-layout: auto; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
th, td { overflow-wrap: normal; word-break: normal; hyphens: manual; }
.insecable { white-space: nowrap; }
.mot-long { overflow-wrap: anywhere; }
th { background: ${c.bleu}; color: #ffffff; border: 0.75pt solid ${c.bordureEntete}; }
td { border: 0.75pt solid ${c.filetInterieur}; }
tbody tr:nth-child(even) td { background: ${c.zebre}; }
tbody tr.totaux td { font-weight: bold; background: ${c.totaux}; }
.signature { width: 270px; margin: 24px 0 0 auto; text-align: center; font-size: 12px;
  break-inside: avoid; page-break-inside: avoid; }
.fonction { font-weight: bold; margin-top: 4px; }
.visuels { display: flex; justify-content: center; align-items: center; gap: 12px; margin: 8px 0; }
.visuels .sig { max-height: 66px; max-width: 130px; }
.visuels .cachet { max-height: 76px; max-width: 76px; }
.importee { font-size: 10px; font-style: italic; color: ${c.grisDiscret}; }
.manuscrit { font-size: 11px; color: ${c.grisDiscret}; margin: 26px 0 34px; }
.signataire { font-weight: 800; color: ${c.bleu}; margin-top: 6px; }
.pied { display: flex; justify-content: space-between; margin-top: 20px; border-top: 1px solid ${c.separateur};
  padding-top: 8px; font-size: 10.5px; color: ${c.pied}; }
`;
}

/** A cell: amounts and dates on one line, other texts broken between words, over-long words anywhere. */
function cellule(balise: 'th' | 'td', style: string, texte: string): string {
  if (estValeurInsecable(texte)) return `<${balise} class="insecable" style="${style}">${echapperHtml(texte)}</${balise}>`;
  const contenu = morceauxCellule(texte)
    .map((m) => (m.long ? `<span class="mot-long">${echapperHtml(m.texte)}</span>` : echapperHtml(m.texte)))
    .join('');
  return `<${balise} style="${style}">${contenu}</${balise}>`;
}

function tableHtml(d: DescriptionDocument): string {
  const largeurs = largeursValides(d);
  const colgroup = largeurs ? `<colgroup>${largeurs.map((p) => `<col style="width:${p}%">`).join('')}</colgroup>` : '';
  const entetes = d.entetes
    .map((texte, c) => {
      const f = d.alignementsEntetes?.[c];
      return cellule('th', styleCellule(f?.h ?? d.alignements[c] ?? 'left', f?.v ?? 'middle', f?.pad ?? d.densiteTableau), texte);
    })
    .join('');
  const corps = d.lignes.map((ligne, r) => {
    const cellules = d.entetes
      .map((_, c) => {
        const f = d.alignementsCellules?.[r]?.[c];
        return cellule(
          'td',
          styleCellule(f?.h ?? d.alignements[c] ?? 'left', f?.v ?? 'middle', f?.pad ?? d.densiteTableau),
          ligne[c] ?? '',
        );
      })
      .join('');
    return `<tr>${cellules}</tr>`;
  });
  if (d.ligneTotaux) {
    const cellules = d.entetes
      .map((_, c) => cellule('td', styleCellule(d.alignements[c] ?? 'left', 'middle', d.densiteTableau), d.ligneTotaux?.[c] ?? ''))
      .join('');
    corps.push(`<tr class="totaux">${cellules}</tr>`);
  }
  return `<table>${colgroup}<thead><tr>${entetes}</tr></thead><tbody>${corps.join('')}</tbody></table>`;
}

function signatureHtml(d: DescriptionDocument): string {
  const signature = srcImage(signatureActive(d.structure));
  const cachet = srcImage(cachetActif(d.structure));
  let milieu: string;
  if (signature || cachet) {
    milieu =
      '<div class="visuels">' +
      (signature ? `<img class="sig" src="${signature}" alt="Signature">` : '') +
      (cachet ? `<img class="cachet" src="${cachet}" alt="Cachet">` : '') +
      '</div><div class="importee">Signature importée</div>';
  } else {
    milieu = '<div class="manuscrit">Signature et cachet</div>';
  }
  const signataire = ligneSignataire(d);
  return (
    '<div class="signature">' +
    `<div>${echapperHtml(ligneFaitA(d))}</div>` +
    `<div class="fonction">${echapperHtml(fonctionSignataire(d))}</div>` +
    milieu +
    (signataire ? `<div class="signataire">${echapperHtml(signataire)}</div>` : '') +
    '</div>'
  );
}

/** The whole print page of a description. */
export function pageImpression(d: DescriptionDocument): string {
  const logo = srcImage(logoActif(d.structure));
  const nom = typeof d.structure.nomOrganisme === 'string' ? d.structure.nomOrganisme : '';
  const orientation = d.orientation === 'landscape' ? 'Paysage' : 'Portrait';
  return (
    '<!DOCTYPE html><html lang="fr"><head><meta charset="utf-8">' +
    `<title>${echapperHtml(d.titre)}</title><style>${feuilleDeStyle(d)}</style></head><body>` +
    '<div class="bandeau"></div>' +
    '<header class="entete">' +
    `<div class="organisme">${echapperHtml(nom)}</div>` +
    `<div class="logo">${logo ? `<img src="${logo}" alt="Logo">` : ''}</div>` +
    `<div class="mentions">${lignesMentions(d).map(echapperHtml).join('<br>')}</div>` +
    '</header>' +
    `<h1>${echapperHtml(titreMajuscules(d))}</h1>` +
    tableHtml(d) +
    (d.signable ? signatureHtml(d) : '') +
    `<footer class="pied"><span></span><span>A4 ${orientation} · Page 1 / 1</span></footer>` +
    '</body></html>'
  );
}
