// The neutral description of one A4 document. The PDF, the print page and the preview
// read only this, so the three renderings show the same cells, formats and signature.
import type { Structure } from '../commun/identite';
import type { AlignementH, Densite, FormatResolu } from './formatTableau';
import type { Orientation } from './orientation';

export type TypeDocument = 'fiche' | 'liste' | 'vierge';

export interface DescriptionDocument {
  type: TypeDocument;
  titre: string;
  reference?: string;
  /** "JJ/MM/AAAA", the local date when the description was built. */
  dateDocument: string;
  structure: Structure;
  entetes: string[];
  lignes: string[][];
  ligneTotaux?: string[];
  alignements: AlignementH[];
  alignementsEntetes?: FormatResolu[];
  alignementsCellules?: FormatResolu[][];
  largeursColonnes?: number[];
  densiteTableau: Densite;
  signable: boolean;
  orientation: Orientation;
}

export interface ProfilPage {
  /** Width of the drawn stripe and rules, in points. */
  largeurUtile: number;
  margePage: number;
  margeImpressionMm: number;
  colonnesListeMax: number;
  champsViergeMax: number;
  taillePolice: number;
  apercuLargeur: number;
  apercuHauteurMin: number;
  lignesParPageApercu: number;
  lignesVierge: number;
}

export const PROFILS: Readonly<Record<Orientation, ProfilPage>> = {
  portrait: {
    largeurUtile: 539,
    margePage: 28,
    margeImpressionMm: 12,
    colonnesListeMax: 6,
    champsViergeMax: 5,
    taillePolice: 9,
    apercuLargeur: 794,
    apercuHauteurMin: 1123,
    lignesParPageApercu: 16,
    lignesVierge: 12,
  },
  landscape: {
    largeurUtile: 786,
    margePage: 28,
    margeImpressionMm: 10,
    colonnesListeMax: 9,
    champsViergeMax: 8,
    taillePolice: 8.5,
    apercuLargeur: 1123,
    apercuHauteurMin: 794,
    lignesParPageApercu: 10,
    lignesVierge: 10,
  },
};

export const COULEURS = {
  bleu: '#1D3F91',
  or: '#E8A808',
  texte: '#111318',
  mentions: '#334155',
  ligneSignature: '#475569',
  pied: '#5A6070',
  grisDiscret: '#64748B',
  zebre: '#F8FAFC',
  totaux: '#E4E7EC',
  filetExterieur: '#64748B',
  filetInterieur: '#94A3B8',
  bordureEntete: '#93A8D8',
  separateur: '#CBD5E1',
} as const;

/** Printed in the signature block when the city is empty. */
export const VILLE_VIDE = '________';

export function ligneFaitA(d: DescriptionDocument): string {
  const ville = typeof d.structure.villeSignature === 'string' ? d.structure.villeSignature : '';
  return `Fait à ${ville.trim() === '' ? VILLE_VIDE : ville}, le ${d.dateDocument}`;
}

export function fonctionSignataire(d: DescriptionDocument): string {
  const f = typeof d.structure.signataireFonction === 'string' ? d.structure.signataireFonction : '';
  return f.trim() === '' ? 'Le Responsable' : f;
}

/** Courtesy title and name joined by a space, or empty. */
export function ligneSignataire(d: DescriptionDocument): string {
  return [d.structure.signataireTitre, d.structure.signataireNom]
    .map((t) => (typeof t === 'string' ? t : ''))
    .join(' ')
    .trim();
}

/** Right-hand header lines: the mentions, "Réf. : …" when set, "Date : …"; empty lines dropped. */
export function lignesMentions(d: DescriptionDocument): string[] {
  const mentions = typeof d.structure.mentionsDroite === 'string' ? d.structure.mentionsDroite.split(/\r?\n/) : [];
  const lignes = [...mentions];
  if (d.reference) lignes.push(`Réf. : ${d.reference}`);
  lignes.push(`Date : ${d.dateDocument}`);
  return lignes.filter((l) => l.trim() !== '');
}

/** Organisation name followed by its further lines, empty entries dropped. */
export function lignesOrganisme(d: DescriptionDocument): string[] {
  return [d.structure.nomOrganisme, ...(Array.isArray(d.structure.niveaux) ? d.structure.niveaux : [])]
    .map((l) => (typeof l === 'string' ? l : ''))
    .filter((l) => l.trim() !== '');
}

/** Widths to use: the given percentages only when there is exactly one per heading. */
export function largeursValides(d: DescriptionDocument): number[] | undefined {
  const l = d.largeursColonnes;
  return l && l.length === d.entetes.length && l.length > 0 ? l : undefined;
}

export function titreMajuscules(d: DescriptionDocument): string {
  return d.titre.toLocaleUpperCase('fr-FR');
}
