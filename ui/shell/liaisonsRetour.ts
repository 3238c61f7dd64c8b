// Platform ways of asking to go back, besides the "Retour" buttons: the keyboard's Alt+←,
// the mouse's back button, and the browser's own back (gesture or button on phones), which a
// guard entry in the page history turns into a back request instead of leaving the application.

const GUARD_STATE = { velkorGarde: true } as const;
/** Pointer button number of the mouse's "back" side button. */
const MOUSE_BACK_BUTTON = 3;

function isGuard(state: unknown): boolean {
  return typeof state === 'object' && state !== null && (state as { velkorGarde?: unknown }).velkorGarde === true;
}

export function lierDemandesRetour(win: Window, onBack: () => void): () => void {
  const onKey = (e: KeyboardEvent) => {
    if (e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey && e.key === 'ArrowLeft') {
      e.preventDefault();
      onBack();
    }
  };
  const onMouse = (e: MouseEvent) => {
    if (e.button === MOUSE_BACK_BUTTON) {
      e.preventDefault();
      onBack();
    }
  };
  const onPop = (e: PopStateEvent) => {
    if (isGuard(e.state)) return;
    // The browser went back past the guard: serve the request and set the guard again.
    win.history.pushState(GUARD_STATE, '');
    onBack();
  };

  try {
    if (!isGuard(win.history.state)) win.history.pushState(GUARD_STATE, '');
  } catch {
    // History unavailable (sandboxed frame): the other bindings still work.
  }
  win.addEventListener('keydown', onKey);
  win.addEventListener('mouseup', onMouse);
  win.addEventListener('popstate', onPop);
  return () => {
    win.removeEventListener('keydown', onKey);
    win.removeEventListener('mouseup', onMouse);
    win.removeEventListener('popstate', onPop);
  };
}
