// The engine's own cost of a keystroke: the bare GTK + WebKitGTK window (same rendering settings and
// size as the program's) with one focused search field, typed into the way the workspace benchmark
// types into the program's search, under an Xvfb of its own. No page of that window can go below it.
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { EXECUTABLE } from './moteurs';

/** The reference window built beside the program (VELKOR_BARE_WINDOW overrides it). */
export const FENETRE_NUE = process.env.VELKOR_BARE_WINDOW ?? join(dirname(EXECUTABLE), 'velkor_bare_window');

export interface FrappesMesurees {
  /** Until the input event's microtasks have run and layout is done. */
  rendu: number[];
  /** Until the page's next task, after WebKit's rendering update. */
  tache: number[];
  /** Until the next frame. */
  image: number[];
}

export function fenetreNueDisponible(): boolean {
  return existsSync(FENETRE_NUE);
}

/** One run of the bare window's keystrokes (the same 27 characters as the workspace benchmark). */
export function frappesFenetreNue(): Promise<FrappesMesurees> {
  const env: NodeJS.ProcessEnv = { ...process.env, GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1' };
  delete env.WAYLAND_DISPLAY;
  return new Promise((ok, ko) => {
    execFile(
      'xvfb-run',
      ['-a', '-s', '-screen 0 1280x1024x24 -nolisten tcp', FENETRE_NUE, '--typing'],
      { env, timeout: 120_000 },
      (erreur, sortie, erreurs) => {
        const ligne = sortie.split('\n').find((l) => l.startsWith('frappes='));
        if (erreur || !ligne) {
          ko(new Error(`fenêtre nue : aucune mesure de frappe (${erreur?.message ?? 'sortie vide'}) ${erreurs}`));
          return;
        }
        ok(JSON.parse(ligne.slice('frappes='.length)) as FrappesMesurees);
      },
    );
  });
}
