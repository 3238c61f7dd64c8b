// Layout of the entry form: width profiles, rows of proportional width, and phone pairing.
import { presentationChamp } from './presentation';
import type { DefinitionChamp } from './types';

export type ProfilLargeur = 'pleine_largeur' | 'compact' | 'modere' | 'genereux' | 'etendu';

export const POIDS_PROFILS: Readonly<Record<ProfilLargeur, number>> = Object.freeze({
  pleine_largeur: 100,
  compact: 10,
  modere: 20,
  genereux: 30,
  etendu: 40,
});

const FULL_ROW_WEIGHT = 100;
const MAX_FIELDS_PER_ROW = 4;
const SINGLE_FIELD_MAX_WEIGHT = 30;
const MERGED_ROW_MAX_WEIGHT = 115;
const MIN_PERCENT = 10;
const MAX_TRIM_PASSES = 4;
const LONG_SELECT_OPTION = 24;

const LONG_TEXT_WORDS = ['observation', 'commentaire', 'remarque', 'protocole', 'consignes', 'bibliographie',
  'notelong', 'note_long', 'noteslong', 'notes_long', 'descriptionlong', 'description_long', 'programmedetail', 'programme_detail'];
const COMPACT_KEYS = /^(?:(?:age|coefficient|coef|credit|credits)(?:_ects|_valides)?|seuil|seuil_alerte|seuil_mini|(?:nb_|nombre_)[a-z0-9_]+|quantite|quantite_stock|qte|effectif|effectif_presents|nouveaux_visiteurs|taille_foyer|duree|duree_jours|duree_minutes|heures|heures_prevues|temps_compose|note|note_obtenue|note_visee|taux|pourcent|pourcentage|rang|etage|places|chambres|pax|score|code_postal|cp)$/;
const NOT_COMPACT_INTEGER_WORDS = ['kilometr', 'compteur', 'annee', 'surface', 'superficie', 'montant', 'prix', 'cout',
  'valeur', 'budget', 'solde', 'reste', 'verse', 'attendu', 'salaire', 'loyer', 'taxe'];
const REFERENCE_KEY = /^(?:code|ref|reference|numero|num|matricule)(?:_|$)/;
const NAME_WORDS = ['nom_complet', 'nom_prenom', 'client_nom', 'patient_nom', 'conducteur_nom', 'nom_patient', 'nom_client',
  'nom_fidele', 'nom_organisme', 'nom_structure', 'signataire_nom', 'chauffeur', 'beneficiaire', 'employe', 'salarie', 'fidele',
  'responsable', 'prescripteur', 'enseignant', 'designation', 'intitule', 'libelle', 'motif', 'sujet', 'theme', 'objet',
  'formation', 'matiere', 'medicament', 'article', 'prestation', 'evenement', 'email', 'courriel'];
const PLACE_WORDS = ['adresse', 'rue', 'avenue', 'boulevard', 'voie', 'lieu', 'emplacement', 'etablissement', 'universite',
  'centre', 'organisme', 'prestataire', 'fournisseur', 'grossiste', 'bailleur', 'compagnie', 'hotel', 'destination', 'consulat',
  'departement', 'ministere', 'classe_therapeutique', 'categorie', 'rubrique', 'poste', 'volet', 'bloc', 'service', 'guichet',
  'chapitre', 'procedure', 'itineraire', 'trajet', 'bien', 'logement', 'immeuble', 'fonction', 'signataire_fonction',
  'mutuelle', 'entite'];
const SHORT_VALUE_WORDS = ['ville', 'commune', 'localite', 'quartier', 'cellule', 'pays', 'zone', 'telephone', 'tel',
  'whatsapp', 'date', 'statut', 'etat', 'mode_', 'sens', 'type_', 'session', 'serie', 'niveau', 'salle', 'amphi', 'rayon',
  'creneau', 'plaque', 'immatriculation', 'lot', 'code', 'ref', 'reference', 'numero', 'num', 'matricule', 'civilite', 'sexe',
  'genre', 'pin', 'identifiant', 'kilometr', 'surface', 'superficie'];

const containsAny = (text: string, words: readonly string[]): boolean => words.some((w) => text.includes(w));

/** Whether a label holds a whole word (letters of any alphabet delimit words here). */
function labelHasWord(libelle: string, words: readonly string[]): boolean {
  return new RegExp(`(?<![\\p{L}\\p{N}_])(?:${words.join('|')})(?![\\p{L}\\p{N}_])`, 'iu').test(libelle);
}

/** The first width profile whose condition the field meets. */
export function profilLargeur(field: DefinitionChamp): ProfilLargeur {
  const k = field.cle.toLowerCase();
  const libelle = field.libelle;
  if (field.type === 'textarea' || containsAny(k, LONG_TEXT_WORDS)) return 'pleine_largeur';
  if (COMPACT_KEYS.test(k) || labelHasWord(libelle, ['âge', 'age'])) return 'compact';
  if (field.type === 'entier' && !containsAny(k, NOT_COMPACT_INTEGER_WORDS)) return 'compact';
  if (['date', 'montant', 'calcule', 'statut'].includes(field.type)) return 'modere';
  if (REFERENCE_KEY.test(k)) return 'modere';
  if (field.type === 'select') {
    const longest = Math.max(0, ...(field.options ?? []).map((o) => o.length));
    return longest > LONG_SELECT_OPTION || containsAny(k, PLACE_WORDS) ? 'genereux' : 'modere';
  }
  if (containsAny(k, NAME_WORDS) || /nom complet/i.test(libelle)) return 'etendu';
  if (containsAny(k, PLACE_WORDS) || labelHasWord(libelle, ['adresse'])) return 'genereux';
  if (containsAny(k, SHORT_VALUE_WORDS) || labelHasWord(libelle, ['ville', 'commune', 'localité', 'téléphone'])) return 'modere';
  if (field.court) return 'modere';
  return 'genereux';
}

interface Emplacement {
  index: number;
  poids: number;
}

/** Groups fields into rows by weight, then rebalances rows left holding a single small field. */
function packRows(weights: readonly number[]): Emplacement[][] {
  const rows: Emplacement[][] = [];
  let current: Emplacement[] = [];
  let currentWeight = 0;
  const close = () => {
    if (current.length) rows.push(current);
    current = [];
    currentWeight = 0;
  };
  weights.forEach((weight, index) => {
    if (weight >= FULL_ROW_WEIGHT) {
      close();
      rows.push([{ index, poids: weight }]);
      return;
    }
    if (current.length && (currentWeight + weight > FULL_ROW_WEIGHT || current.length >= MAX_FIELDS_PER_ROW)) close();
    current.push({ index, poids: weight });
    currentWeight += weight;
  });
  close();

  const rowWeight = (row: Emplacement[]) => row.reduce((sum, s) => sum + s.poids, 0);
  let r = 1;
  while (r < rows.length) {
    const row = rows[r];
    const previous = rows[r - 1];
    if (row.length === 1 && row[0].poids <= SINGLE_FIELD_MAX_WEIGHT && previous[0].poids < FULL_ROW_WEIGHT) {
      if (previous.length < MAX_FIELDS_PER_ROW && rowWeight(previous) + row[0].poids <= MERGED_ROW_MAX_WEIGHT) {
        previous.push(row[0]);
        rows.splice(r, 1);
        continue; // the following row now sits at index r
      }
      if (previous.length >= 2) row.unshift(previous.pop() as Emplacement);
    }
    r++;
  }
  return rows;
}

/** Percent widths of one row's fields from their weights (always adding up to 100 when possible). */
export function pourcentagesLigne(weights: readonly number[]): number[] {
  if (weights.length === 1) return [100];
  const sum = weights.reduce((a, b) => a + b, 0);
  if (sum === 100) return [...weights];
  const exact = weights.map((w) => (w / sum) * 100);
  const widths = exact.map((x) => Math.max(MIN_PERCENT, Math.floor(x)));
  let total = widths.reduce((a, b) => a + b, 0);
  if (total < 100) {
    const order = weights
      .map((w, i) => ({ i, w, frac: exact[i] - Math.floor(exact[i]) }))
      .sort((a, b) => b.frac - a.frac || b.w - a.w || a.i - b.i);
    for (let n = 0; total < 100; n++, total++) widths[order[n % order.length].i]++;
  } else if (total > 100) {
    for (let pass = 0; pass < MAX_TRIM_PASSES && total > 100; pass++) {
      const order = widths.map((v, i) => ({ v, i })).sort((a, b) => b.v - a.v || a.i - b.i);
      for (const { i } of order) {
        if (total <= 100) break;
        if (widths[i] > MIN_PERCENT) {
          widths[i]--;
          total--;
        }
      }
    }
  }
  return widths;
}

export interface PlacementChamp {
  cle: string;
  profil: ProfilLargeur;
  /** Row number from 1 on screens of 768 px and wider. */
  ligne: number;
  /** Share of the row's width, in percent. */
  largeur: number;
  /** Pairing on screens narrower than 640 px. */
  telephone: 'half' | 'full';
}

/** Pairs half-compatible neighbours two per row on phones; everything else takes a full row. */
export function appariementTelephone(halfCompatible: readonly boolean[]): Array<'half' | 'full'> {
  const result: Array<'half' | 'full'> = halfCompatible.map(() => 'full');
  let pending: number | null = null;
  halfCompatible.forEach((half, i) => {
    if (!half) {
      pending = null;
      return;
    }
    if (pending === null) {
      pending = i;
    } else {
      result[pending] = 'half';
      result[i] = 'half';
      pending = null;
    }
  });
  return result;
}

/** Placement of every displayed field of the entry form, in the given order. */
export function dispositionFormulaire(fields: readonly DefinitionChamp[], devise?: string): PlacementChamp[] {
  const profiles = fields.map(profilLargeur);
  const rows = packRows(profiles.map((p) => POIDS_PROFILS[p]));
  const phone = appariementTelephone(fields.map((f) => presentationChamp(f, devise).demiColonne));
  const placements: PlacementChamp[] = fields.map((f, i) => ({ cle: f.cle, profil: profiles[i], ligne: 0, largeur: 0, telephone: phone[i] }));
  rows.forEach((row, r) => {
    const widths = pourcentagesLigne(row.map((s) => s.poids));
    row.forEach((slot, j) => {
      placements[slot.index].ligne = r + 1;
      placements[slot.index].largeur = widths[j];
    });
  });
  return placements;
}
