// The three document builders: record sheet, summary list and blank entry form.
import { valeurNumerique, aujourdhui, type DefinitionChamp, type ValeursChamps, type DefinitionModule } from '../catalogue';
import { PROFILS, type DescriptionDocument } from './description';
import { ID_ENTETE, preferencesParDefaut, resoudreFormat, type FormatResolu, type PreferencesTableau } from './formatTableau';
import { deviseDeStructure, type Structure } from '../commun/identite';
import type { Orientation } from './orientation';
import { estChampMontant, referenceEnregistrement, texteBrut, texteCellule, texteMontant } from './valeurs';

/** Record sheet (`fiche`): one label/value pair per field, in catalogue order. */
export function construireFiche(
  module: DefinitionModule,
  enregistrement: ValeursChamps,
  orientation: Orientation,
  structure: Structure,
  maintenant: Date = new Date(),
): DescriptionDocument {
  const paires: [string, string][] = module.champs.map((champ) => {
    const valeur = enregistrement[champ.cle];
    if (estChampMontant(champ)) return [champ.libelle, texteMontant(valeur, deviseDeStructure(structure))];
    const texte = texteBrut(valeur).trim();
    return [champ.libelle, texte === '' ? '—' : texte];
  });
  let entetes: string[];
  let lignes: string[][];
  let largeurs: number[];
  if (orientation === 'landscape') {
    const n = Math.ceil(paires.length / 2);
    entetes = ['Rubrique', 'Information', 'Rubrique', 'Information'];
    lignes = paires.slice(0, n).map((gauche, i) => [...gauche, ...(paires[i + n] ?? ['', ''])]);
    largeurs = [19, 31, 19, 31];
  } else {
    entetes = ['Rubrique', 'Information enregistrée'];
    lignes = paires.map((p) => [...p]);
    largeurs = [34, 66];
  }
  return {
    type: 'fiche',
    titre: module.objetCentral,
    reference: referenceEnregistrement(module, enregistrement),
    dateDocument: aujourdhui(maintenant),
    structure,
    entetes,
    lignes,
    alignements: entetes.map(() => 'left'),
    largeursColonnes: largeurs,
    densiteTableau: 'normal',
    signable: true,
    orientation,
  };
}

/** Columns of a list: the list columns, widened in landscape with short fields up to the maximum. */
export function colonnesListe(module: DefinitionModule, orientation: Orientation): string[] {
  const max = PROFILS[orientation].colonnesListeMax;
  const colonnes = [...module.colonnes];
  if (orientation === 'landscape') {
    for (const champ of module.champs) {
      if (colonnes.length >= max) break;
      if (champ.type !== 'textarea' && !colonnes.includes(champ.cle)) colonnes.push(champ.cle);
    }
  }
  return colonnes.slice(0, max);
}

export interface OptionsListe {
  /** The list is made of the selected rows: titled "{nom} — Sélection". */
  selection?: boolean;
  maintenant?: Date;
}

/** Summary list (`liste`) of the records in display order. */
export function construireListe(
  module: DefinitionModule,
  enregistrements: readonly ValeursChamps[],
  orientation: Orientation,
  structure: Structure,
  preferences: PreferencesTableau = preferencesParDefaut(),
  options: OptionsListe = {},
): DescriptionDocument {
  const cles = colonnesListe(module, orientation);
  const champs: (DefinitionChamp | undefined)[] = cles.map((cle) => module.champs.find((c) => c.cle === cle));
  const alignementsEntetes: FormatResolu[] = cles.map((cle, i) => resoudreFormat(preferences, ID_ENTETE, cle, champs[i]?.type));
  const lignes = enregistrements.map((e) => cles.map((cle, i) => texteCellule(champs[i], e[cle], deviseDeStructure(structure))));
  const alignementsCellules = enregistrements.map((e) =>
    cles.map((cle, i) => resoudreFormat(preferences, texteBrut(e.id), cle, champs[i]?.type)),
  );
  const description: DescriptionDocument = {
    type: 'liste',
    titre: options.selection ? `${module.nom} — Sélection` : `État — ${module.nom}`,
    dateDocument: aujourdhui(options.maintenant ?? new Date()),
    structure,
    entetes: cles.map((cle, i) => champs[i]?.libelle ?? cle),
    lignes,
    alignements: alignementsEntetes.map((f) => f.h),
    alignementsEntetes,
    alignementsCellules,
    densiteTableau: preferences.densiteGlobale,
    signable: true,
    orientation,
  };
  const colonnesMontant = champs.map((c) => estChampMontant(c));
  if (colonnesMontant.some(Boolean) && enregistrements.length > 1) {
    description.ligneTotaux = cles.map((cle, i) => {
      if (i === 0) return `TOTAL (${enregistrements.length})`;
      if (!colonnesMontant[i]) return '';
      const somme = enregistrements.reduce((total, e) => total + valeurNumerique(e[cle]), 0);
      return texteMontant(somme, deviseDeStructure(structure));
    });
  }
  if (enregistrements.length === 1) description.reference = referenceEnregistrement(module, enregistrements[0]);
  return description;
}

/** Blank entry form (`vierge`): numbered empty rows to fill in by hand on site. */
export function construireVierge(
  module: DefinitionModule,
  structure: Structure,
  orientation: Orientation,
  maintenant: Date = new Date(),
): DescriptionDocument {
  const profil = PROFILS[orientation];
  const champs = module.champs.filter((c) => c.type !== 'calcule').slice(0, profil.champsViergeMax);
  const entetes = ['Repère', ...champs.map((c) => c.libelle), 'Reporté', 'Réf. app'];
  const lignes = Array.from({ length: profil.lignesVierge }, (_, i) => [String(i + 1), ...champs.map(() => ''), '[ ]', '']);
  return {
    type: 'vierge',
    titre: `Fiche de saisie vierge — ${module.nom}`,
    dateDocument: aujourdhui(maintenant),
    structure,
    entetes,
    lignes,
    alignements: entetes.map(() => 'left'),
    densiteTableau: 'normal',
    signable: false,
    orientation,
  };
}
