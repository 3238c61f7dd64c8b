// Layout of the entry form: width profiles, rows of proportional width, and phone pairing.
import { presentationChamp } from './presentation';
import { contientUnDe } from './textes';
import type { DefinitionChamp } from './types';

export type ProfilLargeur = 'pleine_largeur' | 'compact' | 'modere' | 'genereux' | 'etendu';

export const POIDS_PROFILS: Readonly<Record<ProfilLargeur, number>> = Object.freeze({
  pleine_largeur: 100,
  compact: 10,
  modere: 20,
  genereux: 30,
  etendu: 40,
});

const POIDS_LIGNE_PLEINE = 100;
const CHAMPS_PAR_LIGNE_MAX = 4;
const POIDS_MAX_CHAMP_SEUL = 30;
const POIDS_MAX_LIGNE_FUSIONNEE = 115;
const POURCENT_MIN = 10;
const PASSES_REDUCTION_MAX = 4;
const OPTION_LISTE_LONGUE = 24;

const MOTS_TEXTE_LONG = [
  'observation',
  'commentaire',
  'remarque',
  'protocole',
  'consignes',
  'bibliographie',
  'notelong',
  'note_long',
  'noteslong',
  'notes_long',
  'descriptionlong',
  'description_long',
  'programmedetail',
  'programme_detail',
];
const CLES_COMPACTES =
  /^(?:(?:age|coefficient|coef|credit|credits)(?:_ects|_valides)?|seuil|seuil_alerte|seuil_mini|(?:nb_|nombre_)[a-z0-9_]+|quantite|quantite_stock|qte|effectif|effectif_presents|nouveaux_visiteurs|taille_foyer|duree|duree_jours|duree_minutes|heures|heures_prevues|temps_compose|note|note_obtenue|note_visee|taux|pourcent|pourcentage|rang|etage|places|chambres|pax|score|code_postal|cp)$/;
const MOTS_ENTIER_NON_COMPACT = [
  'kilometr',
  'compteur',
  'annee',
  'surface',
  'superficie',
  'montant',
  'prix',
  'cout',
  'valeur',
  'budget',
  'solde',
  'reste',
  'verse',
  'attendu',
  'salaire',
  'loyer',
  'taxe',
];
const CLE_REFERENCE = /^(?:code|ref|reference|numero|num|matricule)(?:_|$)/;
const MOTS_NOM = [
  'nom_complet',
  'nom_prenom',
  'client_nom',
  'patient_nom',
  'conducteur_nom',
  'nom_patient',
  'nom_client',
  'nom_fidele',
  'nom_organisme',
  'nom_structure',
  'signataire_nom',
  'chauffeur',
  'beneficiaire',
  'employe',
  'salarie',
  'fidele',
  'responsable',
  'prescripteur',
  'enseignant',
  'designation',
  'intitule',
  'libelle',
  'motif',
  'sujet',
  'theme',
  'objet',
  'formation',
  'matiere',
  'medicament',
  'article',
  'prestation',
  'evenement',
  'email',
  'courriel',
];
const MOTS_LIEU = [
  'adresse',
  'rue',
  'avenue',
  'boulevard',
  'voie',
  'lieu',
  'emplacement',
  'etablissement',
  'universite',
  'centre',
  'organisme',
  'prestataire',
  'fournisseur',
  'grossiste',
  'bailleur',
  'compagnie',
  'hotel',
  'destination',
  'consulat',
  'departement',
  'ministere',
  'classe_therapeutique',
  'categorie',
  'rubrique',
  'poste',
  'volet',
  'bloc',
  'service',
  'guichet',
  'chapitre',
  'procedure',
  'itineraire',
  'trajet',
  'bien',
  'logement',
  'immeuble',
  'fonction',
  'signataire_fonction',
  'mutuelle',
  'entite',
];
const MOTS_VALEUR_COURTE = [
  'ville',
  'commune',
  'localite',
  'quartier',
  'cellule',
  'pays',
  'zone',
  'telephone',
  'tel',
  'whatsapp',
  'date',
  'statut',
  'etat',
  'mode_',
  'sens',
  'type_',
  'session',
  'serie',
  'niveau',
  'salle',
  'amphi',
  'rayon',
  'creneau',
  'plaque',
  'immatriculation',
  'lot',
  'code',
  'ref',
  'reference',
  'numero',
  'num',
  'matricule',
  'civilite',
  'sexe',
  'genre',
  'pin',
  'identifiant',
  'kilometr',
  'surface',
  'superficie',
];

/** Whether a label holds a whole word (letters of any alphabet delimit words here). */
function libelleContientMot(libelle: string, mots: readonly string[]): boolean {
  return new RegExp(`(?<![\\p{L}\\p{N}_])(?:${mots.join('|')})(?![\\p{L}\\p{N}_])`, 'iu').test(libelle);
}

/** The first width profile whose condition the field meets. */
export function profilLargeur(champ: DefinitionChamp): ProfilLargeur {
  const k = champ.cle.toLowerCase();
  const libelle = champ.libelle;
  if (champ.type === 'textarea' || contientUnDe(k, MOTS_TEXTE_LONG)) return 'pleine_largeur';
  if (CLES_COMPACTES.test(k) || libelleContientMot(libelle, ['âge', 'age'])) return 'compact';
  if (champ.type === 'entier' && !contientUnDe(k, MOTS_ENTIER_NON_COMPACT)) return 'compact';
  if (['date', 'montant', 'calcule', 'statut'].includes(champ.type)) return 'modere';
  if (CLE_REFERENCE.test(k)) return 'modere';
  if (champ.type === 'select') {
    const plusLongue = Math.max(0, ...(champ.options ?? []).map((o) => o.length));
    return plusLongue > OPTION_LISTE_LONGUE || contientUnDe(k, MOTS_LIEU) ? 'genereux' : 'modere';
  }
  if (contientUnDe(k, MOTS_NOM) || /nom complet/i.test(libelle)) return 'etendu';
  if (contientUnDe(k, MOTS_LIEU) || libelleContientMot(libelle, ['adresse'])) return 'genereux';
  if (contientUnDe(k, MOTS_VALEUR_COURTE) || libelleContientMot(libelle, ['ville', 'commune', 'localité', 'téléphone'])) return 'modere';
  if (champ.court) return 'modere';
  return 'genereux';
}

interface Emplacement {
  index: number;
  poids: number;
}

/** Groups fields into rows by weight, then rebalances rows left holding a single small field. */
function grouperEnRangees(poidsChamps: readonly number[]): Emplacement[][] {
  const rangees: Emplacement[][] = [];
  let courante: Emplacement[] = [];
  let poidsCourant = 0;
  const fermer = () => {
    if (courante.length) rangees.push(courante);
    courante = [];
    poidsCourant = 0;
  };
  poidsChamps.forEach((poidsChamp, index) => {
    if (poidsChamp >= POIDS_LIGNE_PLEINE) {
      fermer();
      rangees.push([{ index, poids: poidsChamp }]);
      return;
    }
    if (courante.length && (poidsCourant + poidsChamp > POIDS_LIGNE_PLEINE || courante.length >= CHAMPS_PAR_LIGNE_MAX)) fermer();
    courante.push({ index, poids: poidsChamp });
    poidsCourant += poidsChamp;
  });
  fermer();

  const poidsRangee = (rangee: Emplacement[]) => rangee.reduce((somme, s) => somme + s.poids, 0);
  let r = 1;
  while (r < rangees.length) {
    const rangee = rangees[r];
    const precedente = rangees[r - 1];
    if (rangee.length === 1 && rangee[0].poids <= POIDS_MAX_CHAMP_SEUL && precedente[0].poids < POIDS_LIGNE_PLEINE) {
      if (precedente.length < CHAMPS_PAR_LIGNE_MAX && poidsRangee(precedente) + rangee[0].poids <= POIDS_MAX_LIGNE_FUSIONNEE) {
        precedente.push(rangee[0]);
        rangees.splice(r, 1);
        continue; // the following row now sits at index r
      }
      if (precedente.length >= 2) rangee.unshift(precedente.pop() as Emplacement);
    }
    r++;
  }
  return rangees;
}

/** Percent widths of one row's fields from their weights (always adding up to 100 when possible). */
export function pourcentagesLigne(poidsChamps: readonly number[]): number[] {
  if (poidsChamps.length === 1) return [100];
  const somme = poidsChamps.reduce((a, b) => a + b, 0);
  if (somme === 100) return [...poidsChamps];
  const exacts = poidsChamps.map((w) => (w / somme) * 100);
  const largeurs = exacts.map((x) => Math.max(POURCENT_MIN, Math.floor(x)));
  let total = largeurs.reduce((a, b) => a + b, 0);
  if (total < 100) {
    const ordre = poidsChamps
      .map((w, i) => ({ i, w, fraction: exacts[i] - Math.floor(exacts[i]) }))
      .sort((a, b) => b.fraction - a.fraction || b.w - a.w || a.i - b.i);
    for (let n = 0; total < 100; n++, total++) largeurs[ordre[n % ordre.length].i]++;
  } else if (total > 100) {
    for (let passe = 0; passe < PASSES_REDUCTION_MAX && total > 100; passe++) {
      const ordre = largeurs.map((v, i) => ({ v, i })).sort((a, b) => b.v - a.v || a.i - b.i);
      for (const { i } of ordre) {
        if (total <= 100) break;
        if (largeurs[i] > POURCENT_MIN) {
          largeurs[i]--;
          total--;
        }
      }
    }
  }
  return largeurs;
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
export function appariementTelephone(demiCompatibles: readonly boolean[]): Array<'half' | 'full'> {
  const resultat: Array<'half' | 'full'> = demiCompatibles.map(() => 'full');
  let enAttente: number | null = null;
  demiCompatibles.forEach((demi, i) => {
    if (!demi) {
      enAttente = null;
      return;
    }
    if (enAttente === null) {
      enAttente = i;
    } else {
      resultat[enAttente] = 'half';
      resultat[i] = 'half';
      enAttente = null;
    }
  });
  return resultat;
}

/** Placement of every displayed field of the entry form, in the given order. */
export function dispositionFormulaire(champs: readonly DefinitionChamp[], devise?: string): PlacementChamp[] {
  const profils = champs.map(profilLargeur);
  const rangees = grouperEnRangees(profils.map((p) => POIDS_PROFILS[p]));
  const appariement = appariementTelephone(champs.map((f) => presentationChamp(f, devise).demiColonne));
  const placements: PlacementChamp[] = champs.map((f, i) => ({
    cle: f.cle,
    profil: profils[i],
    ligne: 0,
    largeur: 0,
    telephone: appariement[i],
  }));
  rangees.forEach((rangee, r) => {
    const largeurs = pourcentagesLigne(rangee.map((s) => s.poids));
    rangee.forEach((emplacement, j) => {
      placements[emplacement.index].ligne = r + 1;
      placements[emplacement.index].largeur = largeurs[j];
    });
  });
  return placements;
}
