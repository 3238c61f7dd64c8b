// Description → preview sheets: the on-screen A4 pages of the viewer, cut by row count.
// A plain data model; the viewer draws it with the sizes of `STYLE_APERCU`.
import {
  COULEURS,
  PROFILS,
  fonctionSignataire,
  ligneFaitA,
  ligneSignataire,
  lignesMentions,
  titreMajuscules,
  type DescriptionDocument,
} from './description';
import { paddingCss, type AlignementH, type AlignementV } from './formatTableau';
import { cachetActif, logoActif, signatureActive } from '../commun/identite';
import { LIBELLES_ORIENTATION } from './orientation';

export interface CelluleApercu {
  texte: string;
  h: AlignementH;
  v: AlignementV;
  /** CSS padding, vertical then horizontal. */
  padding: string;
  /** Label columns of a record sheet. */
  libelle: boolean;
}

export interface LigneApercu {
  cellules: CelluleApercu[];
  /** Even row of the page (2nd, 4th…): tinted. */
  zebre: boolean;
}

export interface SignatureApercu {
  faitA: string;
  fonction: string;
  signature?: string;
  cachet?: string;
  /** "Signature importée" under the images, or "Signature et cachet" as room for a hand signature. */
  mention: string;
  signataire?: string;
}

export interface FeuilleApercu {
  index: number;
  nombrePages: number;
  orientation: DescriptionDocument['orientation'];
  largeur: number;
  hauteurMin: number;
  organisme: string;
  niveaux: string[];
  logo?: string;
  lignesDroite: string[];
  titre: string;
  sousTitre: string;
  entetes: CelluleApercu[];
  lignes: LigneApercu[];
  /** Table foot, last page only. */
  totaux?: { texte: string; h: AlignementH }[];
  signature?: SignatureApercu;
  piedGauche: string;
  piedDroite: string;
}

/** Sizes and colours of the preview sheet (CSS pixels before the viewer's zoom). */
export const STYLE_APERCU = {
  padding: { haut: 28, cotes: 32, bas: 24 },
  bandeau: { hauteur: 7, dessous: 18, partBleue: 0.74 },
  entete: { colonnes: '1fr 116px 1fr', ecart: 12, filet: 2, paddingBas: 10, avantTitre: 14 },
  organisme: { graisse: 800, taille: 15.5 },
  niveau: { graisse: 500, taille: 11.5, couleur: '#475569' },
  logo: { hauteurMax: 50, largeurMax: 110 },
  droite: { taille: 11.5, couleur: COULEURS.mentions, interligne: 1.38 },
  titre: { taille: { portrait: 15, landscape: 15.5 }, espacement: '0.02em', dessus: 12, dessous: 4 },
  sousTitre: { taille: 11, couleur: '#526072', dessous: 12 },
  tableau: {
    cadre: '1.25px solid #475569',
    taille: { portrait: 12.5, landscape: 12 },
    entete: { taille: 11.5, bordure: `1px solid ${COULEURS.bordureEntete}` },
    bordure: `1px solid ${COULEURS.filetInterieur}`,
    zebre: COULEURS.zebre,
    libelleFond: COULEURS.zebre,
    totaux: { fond: '#EEF2FF', filet: `1.5px solid ${COULEURS.bleu}`, graisse: 800 },
  },
  signature: {
    largeur: 264,
    dessus: 22,
    padding: '10px 14px',
    bordure: `1px solid ${COULEURS.separateur}`,
    rayon: 8,
    fond: '#FAFBFD',
    faitA: { taille: 11, couleur: '#475569' },
    fonction: { graisse: 800, taille: 13, dessus: 4 },
    visuels: { signature: { hauteurMax: 60, largeurMax: 120 }, cachet: { hauteurMax: 68, largeurMax: 68 }, ecart: 10, marge: 8 },
    importee: { taille: 10, couleur: COULEURS.grisDiscret },
    manuscrit: { taille: 11.5, couleur: COULEURS.grisDiscret, dessus: 24, dessous: 14 },
    signataire: { graisse: 800, taille: 13 },
  },
  pied: { dessus: 18, filet: `1px solid ${COULEURS.separateur}`, padding: 8, taille: 10.5, couleur: COULEURS.grisDiscret },
  ombre: '0 4px 18px rgba(15, 23, 42, 0.28)',
  police: 'Inter, system-ui, "Segoe UI", sans-serif',
} as const;

export function lignesParPageApercu(d: DescriptionDocument): number {
  return PROFILS[d.orientation].lignesParPageApercu;
}

export function nombrePagesApercu(d: DescriptionDocument): number {
  return Math.max(1, Math.ceil(d.lignes.length / lignesParPageApercu(d)));
}

export function sousTitreApercu(d: DescriptionDocument): string {
  const dimensions = d.orientation === 'landscape' ? ' (297 × 210 mm)' : ' (210 × 297 mm)';
  const colonnes = d.entetes.length > 0 ? ` · ${d.entetes.length} colonnes` : '';
  return `Format ${LIBELLES_ORIENTATION[d.orientation]}${dimensions}${colonnes}`;
}

/** The preview sheet of page `index` (from 0; held within the page count). */
export function feuilleApercu(d: DescriptionDocument, index: number): FeuilleApercu {
  const profil = PROFILS[d.orientation];
  const nombrePages = nombrePagesApercu(d);
  const page = Math.min(Math.max(0, Math.trunc(index) || 0), nombrePages - 1);
  const derniere = page === nombrePages - 1;
  const debut = page * profil.lignesParPageApercu;
  const estLibelle = (c: number) => d.type === 'fiche' && (c === 0 || c === 2);
  const orientationCourte = d.orientation === 'landscape' ? 'Paysage' : 'Portrait';

  const entetes = d.entetes.map((texte, c): CelluleApercu => {
    const f = d.alignementsEntetes?.[c];
    return {
      texte,
      h: f?.h ?? d.alignements[c] ?? 'left',
      v: f?.v ?? 'middle',
      padding: paddingCss(f?.pad ?? d.densiteTableau),
      libelle: false,
    };
  });
  const lignes = d.lignes.slice(debut, debut + profil.lignesParPageApercu).map((ligne, i): LigneApercu => {
    const r = debut + i;
    return {
      zebre: i % 2 === 1,
      cellules: d.entetes.map((_, c) => {
        const f = d.alignementsCellules?.[r]?.[c];
        return {
          texte: ligne[c] ?? '',
          h: f?.h ?? d.alignements[c] ?? 'left',
          v: f?.v ?? 'middle',
          padding: paddingCss(f?.pad ?? d.densiteTableau),
          libelle: estLibelle(c),
        };
      }),
    };
  });

  const feuille: FeuilleApercu = {
    index: page,
    nombrePages,
    orientation: d.orientation,
    largeur: profil.apercuLargeur,
    hauteurMin: profil.apercuHauteurMin,
    organisme: typeof d.structure.nomOrganisme === 'string' ? d.structure.nomOrganisme : '',
    niveaux: (Array.isArray(d.structure.niveaux) ? d.structure.niveaux : []).filter(
      (n): n is string => typeof n === 'string' && n.trim() !== '',
    ),
    logo: logoActif(d.structure),
    lignesDroite: [...lignesMentions(d), `Format : A4 ${orientationCourte}`],
    titre: titreMajuscules(d),
    sousTitre: sousTitreApercu(d),
    entetes,
    lignes,
    piedGauche: typeof d.structure.nomOrganisme === 'string' ? d.structure.nomOrganisme : '',
    piedDroite: `A4 ${orientationCourte} · Page ${page + 1} / ${nombrePages}`,
  };
  if (derniere && d.ligneTotaux) {
    feuille.totaux = d.entetes.map((_, c) => ({
      texte: d.ligneTotaux?.[c] ?? '',
      h: d.alignements[c] ?? (c === 0 ? 'left' : 'right'),
    }));
  }
  if (derniere && d.signable) {
    const signature = signatureActive(d.structure);
    const cachet = cachetActif(d.structure);
    const nomSignataire = typeof d.structure.signataireNom === 'string' ? d.structure.signataireNom.trim() : '';
    feuille.signature = {
      faitA: ligneFaitA(d),
      fonction: fonctionSignataire(d),
      signature,
      cachet,
      mention: signature || cachet ? 'Signature importée' : 'Signature et cachet',
      signataire: nomSignataire ? ligneSignataire(d) : undefined,
    };
  }
  return feuille;
}
