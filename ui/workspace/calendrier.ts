// Pure rules of the date field's calendar panel and of its segment selection.

export const MOIS = [
  'Janvier',
  'Février',
  'Mars',
  'Avril',
  'Mai',
  'Juin',
  'Juillet',
  'Août',
  'Septembre',
  'Octobre',
  'Novembre',
  'Décembre',
] as const;
export const JOURS_SEMAINE = ['Lu', 'Ma', 'Me', 'Je', 'Ve', 'Sa', 'Di'] as const;

export const ANNEE_MIN_CALENDRIER = 1920;
export const ANNEE_MAX_CALENDRIER = 2050;
const SAUT_ANNEES = 10;

/** Two touches ending closer than this select a segment, like a double click. */
export const DELAI_DOUBLE_TOUCHER_MS = 320;

export function anneesCalendrier(): number[] {
  const annees: number[] = [];
  for (let a = ANNEE_MIN_CALENDRIER; a <= ANNEE_MAX_CALENDRIER; a++) annees.push(a);
  return annees;
}

export function reculerDixAns(annee: number): number {
  return Math.max(ANNEE_MIN_CALENDRIER, annee - SAUT_ANNEES);
}

export function avancerDixAns(annee: number): number {
  return Math.min(ANNEE_MAX_CALENDRIER, annee + SAUT_ANNEES);
}

export function joursDansMois(annee: number, mois0: number): number {
  return new Date(annee, mois0 + 1, 0).getDate();
}

/** Cells of the month grid: null for the empty cells before the 1st (weeks start on Monday). */
export function grilleDuMois(annee: number, mois0: number): (number | null)[] {
  const premier = new Date(annee, mois0, 1);
  premier.setFullYear(annee); // years below 100 would otherwise be read as 19xx
  const decalage = (premier.getDay() + 6) % 7;
  const cellules: (number | null)[] = Array.from({ length: decalage }, () => null);
  const longueur = joursDansMois(annee, mois0);
  for (let j = 1; j <= longueur; j++) cellules.push(j);
  return cellules;
}

function deuxChiffres(n: number): string {
  return String(n).padStart(2, '0');
}

export function dateFrancaise(jour: number, mois0: number, annee: number): string {
  return `${deuxChiffres(jour)}/${deuxChiffres(mois0 + 1)}/${String(annee).padStart(4, '0')}`;
}

/** The characters selected by a double click or double touch with the caret at `position`. */
export function segmentSousCurseur(position: number): [number, number] {
  if (position <= 2) return [0, 2];
  if (position <= 5) return [3, 5];
  return [6, 10];
}
