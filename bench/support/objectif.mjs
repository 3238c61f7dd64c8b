// The end of every benchmark line that has a goal: the goal and its verdict, worded the same way
// in every benchmark and always worked out from the figure the line prints, in the goal's own
// direction (a ratio that must reach 0.8 is not "above" its goal when it is below it).

export const ATTEINT = 'objectif atteint';
export const NON_ATTEINT = 'objectif non atteint';

export function verdict(atteint) {
  return atteint ? ATTEINT : NON_ATTEINT;
}

const suffixe = (unite) => (unite ? ` ${unite}` : '');

/** "objectif ≤ 150 ms : objectif atteint" for a figure that must stay at or below its goal. */
export function objectifAuPlus(valeur, objectif, unite = '') {
  return `objectif ≤ ${objectif}${suffixe(unite)} : ${verdict(valeur <= objectif)}`;
}

/** "objectif ≥ 0.8 : objectif non atteint" for a figure that must reach its goal. */
export function objectifAuMoins(valeur, objectif, unite = '') {
  return `objectif ≥ ${objectif}${suffixe(unite)} : ${verdict(valeur >= objectif)}`;
}
