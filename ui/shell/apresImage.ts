// Work that must not delay the window's first picture waits for it: two animation frames (the
// first callback runs before its paint, the second after it has been shown), then a task.

/** A page that draws no frame (hidden) goes on anyway after this long. */
const ATTENTE_MAX_IMAGE_MS = 200;

export function apresImage(): Promise<void> {
  return new Promise((ok) => {
    let fait = false;
    const suite = () => {
      if (fait) return;
      fait = true;
      ok();
    };
    setTimeout(suite, ATTENTE_MAX_IMAGE_MS);
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(suite, 0)));
  });
}
