// The bare GTK + WebKitGTK window (same rendering settings and size as the program's) as a place to
// run a page benchmark's own scenario function, under an Xvfb of its own: what the engine costs by
// itself beside what the program costs. The page is `corps` and the scenario, sent as text like
// the scenarios run in the program's window.
import { execFile } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { EXECUTABLE } from './moteurs';

/** The reference window built beside the program (VELKOR_BARE_WINDOW overrides it). */
export const FENETRE_NUE = process.env.VELKOR_BARE_WINDOW ?? join(dirname(EXECUTABLE), 'velkor_bare_window');

export function fenetreNueDisponible(): boolean {
  return existsSync(FENETRE_NUE);
}

/**
 * `scenario(arg)` for each of `args` in turn, in a page holding `corps`, once its first frame is
 * shown and a second has passed (as the program's window is left to settle); answers the results.
 */
export function executerDansFenetreNue<A, R>(scenario: (arg: A) => Promise<R>, args: A[], corps: string): Promise<R[]> {
  const dossier = mkdtempSync(join(tmpdir(), 'velkor-fenetre-nue-'));
  const page = join(dossier, 'page.html');
  writeFileSync(
    page,
    `<!doctype html><meta charset=utf-8><title>Fenêtre nue</title>${corps}<script>
const scenario = (${scenario.toString()});
(async () => {
  await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
  await new Promise((ok) => setTimeout(ok, 1000));
  const resultats = [];
  for (const arg of ${JSON.stringify(args)}) resultats.push(await scenario(arg));
  webkit.messageHandlers.mesures.postMessage(JSON.stringify(resultats));
})();
</script>`,
  );
  const env: NodeJS.ProcessEnv = { ...process.env, GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1' };
  delete env.WAYLAND_DISPLAY;
  return new Promise<R[]>((ok, ko) => {
    execFile(
      'xvfb-run',
      ['-a', '-s', '-screen 0 1280x1024x24 -nolisten tcp', FENETRE_NUE, `--page=${page}`],
      { env, timeout: 120_000 },
      (erreur, sortie, erreurs) => {
        const ligne = sortie.split('\n').find((l) => l.startsWith('mesures='));
        if (erreur || !ligne) ko(new Error(`fenêtre nue : aucune mesure (${erreur?.message ?? 'sortie vide'}) ${erreurs}`));
        else ok(JSON.parse(ligne.slice('mesures='.length)) as R[]);
      },
    );
  }).finally(() => rmSync(dossier, { recursive: true, force: true }));
}
