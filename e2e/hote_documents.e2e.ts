// A PDF saved through the real host: the application in Chromium talks to the host executable's
// stdio transport (the same commands as the desktop window's bridge) instead of a browser download.
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { lirePdf } from '../ui/documents/test-support/poppler';
import { charger_exemples, installer_proprietaire, servir_application, type ApplicationServie } from './support/application';
import { lancer_chromium, nouvelle_page, type Navigateur } from './support/chromium';

const RACINE = resolve(import.meta.dirname, '..');
/** The host executable; `VELKOR_EXE` names another build. */
const EXECUTABLE = process.env.VELKOR_EXE ?? join(RACINE, 'build', 'velkor');
const HOTE_ABSENT = !existsSync(EXECUTABLE);
if (HOTE_ABSENT)
  console.warn(`Hôte absent (${EXECUTABLE}) : l'enregistrement par l'hôte n'est pas vérifié ; construisez-le avec « make host ».`);

const DOSSIER_APP = 'VELKOR Ferlando Pro';
const MODULE1 = 'Commandes portails, grilles, charrettes et devis clients';

/** The host in `--bridge-stdio` mode: one JSON request per line, answers matched by `id`. */
class HoteStdio {
  private suivant = 1;
  private readonly attentes = new Map<number, (reponse: Record<string, unknown>) => void>();
  private constructor(private readonly processus: ChildProcessWithoutNullStreams) {
    createInterface({ input: processus.stdout }).on('line', (ligne) => {
      const reponse = JSON.parse(ligne) as Record<string, unknown>;
      this.attentes.get(reponse.id as number)?.(reponse);
      this.attentes.delete(reponse.id as number);
    });
    processus.stderr.on('data', (d) => console.error('[hôte]', String(d)));
  }

  static lancer(profil: string): HoteStdio {
    // USERPROFILE is honoured first, so the Documents folder lands in the test's own folder.
    const env = { ...process.env, USERPROFILE: profil, HOME: profil, LOCALAPPDATA: join(profil, 'AppData') };
    return new HoteStdio(spawn(EXECUTABLE, ['--bridge-stdio'], { env, stdio: 'pipe' }));
  }

  appeler(commande: string, args: unknown): Promise<Record<string, unknown>> {
    const id = this.suivant++;
    return new Promise((ok) => {
      this.attentes.set(id, ok);
      this.processus.stdin.write(JSON.stringify({ id, commande, args }) + '\n');
    });
  }

  async arreter(): Promise<void> {
    this.processus.stdin.end();
    await new Promise((ok) => this.processus.once('exit', ok));
  }
}

describe.skipIf(HOTE_ABSENT)('documents saved by the host (stdio transport)', () => {
  let profil: string;
  let application: ApplicationServie;
  let navigateur: Navigateur;
  let hote: HoteStdio;
  let page: Page;
  const commandes: string[] = [];

  beforeAll(async () => {
    profil = await mkdtemp(join(tmpdir(), 'velkor-hote-profil-'));
    application = await servir_application();
    hote = HoteStdio.lancer(profil);
    navigateur = await lancer_chromium();
    page = await nouvelle_page(navigateur, 1280, 800);
    // The page sees the host's message handler, as in the desktop window.
    await page.exposeFunction('__versHote', (message: { commande: string; args: unknown }) => {
      commandes.push(message.commande);
      return hote.appeler(message.commande, message.args);
    });
    await page.addInitScript(() => {
      const g = globalThis as unknown as { webkit: unknown; __versHote(m: unknown): Promise<unknown> };
      g.webkit = { messageHandlers: { velkor: { postMessage: (m: unknown) => g.__versHote(m) } } };
    });
    await page.goto(application.url);
    await installer_proprietaire(page);
    await charger_exemples(page);
    await page.getByRole('button', { name: MODULE1, exact: true }).first().click();
    await page.locator('table tbody tr[data-ligne]').first().waitFor();
  }, 120_000);

  afterAll(async () => {
    await navigateur?.fermer();
    await hote?.arreter();
    await application?.fermer();
    if (profil) await rm(profil, { recursive: true, force: true });
  });

  const dossierDocuments = () => join(profil, 'Documents', DOSSIER_APP);
  const message = () => page.locator('.velkor-espace > .velkor-message p').innerText();

  it('writes the record sheet under its timestamped name into the application folder', async () => {
    await page.locator('table tbody tr[data-ligne]').first().getByRole('button', { name: 'Ouvrir' }).click();
    await page.getByRole('button', { name: 'Exporter PDF' }).click();
    await expect.poll(message, { timeout: 15_000 }).toMatch(/^Fichier enregistré dans : /);
    const fichiers = readdirSync(dossierDocuments());
    expect(fichiers).toHaveLength(1);
    expect(fichiers[0]).toMatch(/^module1-portrait-\d{13}\.pdf$/);
    const chemin = join(dossierDocuments(), fichiers[0]);
    expect(await message()).toBe(`Fichier enregistré dans : ${chemin} (Portrait (A4 vertical))`);
    const pdf = lirePdf(readFileSync(chemin).toString('base64'));
    expect(pdf.textes[0]).toContain('COMMANDE FERRONNERIE');
    expect(commandes).toContain('enregistrer_fichier_local');
  });

  it('writes the blank form under its fixed name', async () => {
    await page.getByRole('button', { name: 'Retour à la liste' }).click();
    await page.getByRole('button', { name: 'Fiche vierge' }).click();
    const chemin = join(dossierDocuments(), 'fiche-vierge-module1-landscape.pdf');
    await expect.poll(message, { timeout: 15_000 }).toBe(`Fichier enregistré dans : ${chemin} (Paysage (A4 horizontal))`);
    expect(lirePdf(readFileSync(chemin).toString('base64')).taille).toBe('841.89 x 595.28');
  });
});
