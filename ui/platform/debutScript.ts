// When the first script starts to run (its code received and parsed): imported first by the entry
// point, so that the start-up figures can tell fetching and parsing from running.
export const DEBUT_SCRIPT = typeof performance === 'undefined' ? 0 : performance.now();
