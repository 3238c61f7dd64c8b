// How long the phone waits for each answer of the main device. The wait moves together with the
// main device's own request deadline (`kRequestDeadline`, host/collab/connection.h): the
// information answer gives it as `delai_requete_ms` and the page takes it, so that neither side
// gives up on a request the other still works on. A main device that does not say (an older
// version) leaves the page's own value (`DELAI_REQUETE_MS`, apiWifi.ts), the same 10 s.

/** Bounds of a wait taken from the answer: a damaged value never makes the phone give up at once or hang. */
export const DELAI_REQUETE_MIN_MS = 1_000;
export const DELAI_REQUETE_MAX_MS = 120_000;

/** The wait the information answer `corps` asks for, or `actuel` when it gives none that is usable. */
export function delaiDepuisInfo(corps: Record<string, unknown>, actuel: number): number {
  const delai = corps.delai_requete_ms;
  if (typeof delai !== 'number' || !Number.isInteger(delai)) return actuel;
  return delai >= DELAI_REQUETE_MIN_MS && delai <= DELAI_REQUETE_MAX_MS ? delai : actuel;
}
