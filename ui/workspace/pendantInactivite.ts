// Work that can wait runs while the page is idle, and at the latest after `delaiMaxMs`; where the
// page has no idle callbacks (some engines and test pages), after a short timer.

export function pendantInactivite(suite: () => void, delaiMaxMs: number): void {
  const g = globalThis as { requestIdleCallback?: (f: () => void, o?: { timeout: number }) => number };
  if (typeof g.requestIdleCallback === 'function') g.requestIdleCallback(suite, { timeout: delaiMaxMs });
  else setTimeout(suite, 0);
}
