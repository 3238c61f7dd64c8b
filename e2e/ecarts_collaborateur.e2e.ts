// A phone on the plain-HTTP LAN name against the real host, watched on the wire: after the whole
// snapshot of its login it only ever names the revision it holds, gets "nothing new" while nothing
// changes, and sees each change of the owner (a full push the host compares record by record, then
// a push of the changes alone, a removal included) within two of its polls, as a delta.
import { existsSync } from 'node:fs';
import type { Page, Response } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { MODULES } from '../ui/catalogue';
import type { AppareilMaitre, ObjetJson } from './support/appareil_maitre';
import type { Navigateur } from './support/chromium';
import { EXECUTABLE_HOTE } from './support/hote_stdio';
import { CHEF, commande_enregistree, maitre_demarre, telephone_pour } from './support/telephone_collaborateur';

const HOTE_ABSENT = !existsSync(EXECUTABLE_HOTE);
if (HOTE_ABSENT) console.warn(`Hôte absent (${EXECUTABLE_HOTE}) : les écarts envoyés au téléphone ne sont pas vérifiés de bout en bout.`);

const TABLE = MODULES[0].table;
const LONG = 180_000;
const ACCUEIL = 'Tableau de bord — Ferronnerie Mfilou & Fils';
/** Waits long enough for a loaded machine; how many polls it took is what is checked. */
const ATTENTE = { timeout: 40_000, interval: 100 };

type Genre = 'complet' | 'delta' | 'inchange' | 'autre';

/** One snapshot request of the phone, as seen on the wire. */
interface Releve {
  url: URL;
  genre: Genre;
  corps: ObjetJson;
}

function genreDe(corps: ObjetJson): Genre {
  if (corps.inchange === true) return 'inchange';
  if (corps.delta === true) return 'delta';
  if (corps.ok === true && typeof corps.tables === 'object' && corps.tables !== null) return 'complet';
  return 'autre';
}

describe.skipIf(HOTE_ABSENT)('a phone polls only what changed since the revision it holds', () => {
  let maitre: AppareilMaitre;
  let navigateur: Navigateur;
  let page: Page;
  let base: string;
  const releves: Releve[] = [];
  const lectures: Promise<void>[] = [];
  let existante: ObjetJson;

  /** Every snapshot answer read so far (bodies are read as they arrive). */
  async function lus(): Promise<Releve[]> {
    await Promise.all(lectures);
    return releves;
  }

  /** The host's server run, as its status tells it. */
  async function instanceHote(): Promise<string> {
    const etat = JSON.parse((await maitre.hote.resultat('etat_serveur_wifi')) as string) as ObjetJson;
    if (typeof etat.instance !== 'string' || etat.instance === '')
      throw new Error(`Statut du serveur sans instance : ${JSON.stringify(etat)}`);
    return etat.instance;
  }

  /**
   * Runs the owner's change `changer`, then waits until the phone's list shows `visible`; answers
   * the polls made from the change to the first delta that carried it (that delta included).
   */
  async function vuSur(
    changer: () => Promise<void>,
    porte: (corps: ObjetJson) => boolean,
    visible: () => Promise<boolean>,
  ): Promise<Releve[]> {
    const avant = (await lus()).length;
    await changer();
    await expect.poll(visible, ATTENTE).toBe(true);
    const apres = (await lus()).slice(avant);
    const premier = apres.findIndex((r) => r.genre === 'delta' && porte(r.corps));
    expect(premier, JSON.stringify(apres.map((r) => r.genre))).toBeGreaterThanOrEqual(0);
    return apres.slice(0, premier + 1);
  }

  const ligne = (texte: string) => page.locator('table tbody tr').filter({ hasText: texte });
  const enregistrementsDe = (corps: ObjetJson) => (corps.tables as Record<string, ObjetJson[]> | undefined)?.[TABLE] ?? [];

  beforeAll(async () => {
    existante = commande_enregistree('COM-2025-0042', 'Mme Okemba');
    maitre = await maitre_demarre([CHEF], (m) => m.tables[TABLE].push(existante));
    ({ navigateur, page, base } = await telephone_pour(maitre));
    page.on('response', (reponse: Response) => {
      const url = new URL(reponse.url());
      if (url.pathname !== '/api/wifi/snapshot') return;
      // A body the page left unread (a poll cut short by the reload) was not downloaded either.
      lectures.push(
        reponse.json().then(
          (corps: ObjetJson) => void releves.push({ url, genre: genreDe(corps), corps }),
          () => undefined,
        ),
      );
    });
  }, LONG);

  afterAll(async () => {
    await navigateur?.fermer();
    await maitre?.fermer();
  });

  it(
    'logs in with the whole snapshot, then polls name the revision held and get "nothing new"',
    async () => {
      await page.goto(`${base}/`);
      expect(await page.evaluate(() => window.isSecureContext)).toBe(false);
      await page.getByRole('tab', { name: 'Connexion directe' }).click();
      await page.locator('#rejoindre-identifiant').fill(CHEF.identifiant);
      await page.locator('#rejoindre-mot-de-passe').fill(CHEF.mot_de_passe);
      await page.locator('#rejoindre-pin').fill(CHEF.pin);
      await page.getByRole('button', { name: "Se connecter à l'équipe" }).click();
      await page.getByRole('heading', { name: ACCUEIL }).waitFor({ timeout: 90_000 });
      await page.getByRole('button', { name: 'Commandes & Devis' }).first().click();
      await page.getByRole('heading', { name: MODULES[0].nom }).waitFor();
      await ligne('COM-2025-0042').waitFor();

      await expect.poll(async () => (await lus()).filter((r) => r.genre === 'inchange').length, ATTENTE).toBeGreaterThanOrEqual(2);
      const [connexion, ...suivants] = await lus();
      expect(connexion.url.search).toBe('');
      expect(connexion.genre).toBe('complet');
      const instance = await instanceHote();
      expect(connexion.corps.instance).toBe(instance);
      for (const r of suivants) {
        expect(r.url.searchParams.get('instance')).toBe(instance);
        expect(r.url.searchParams.get('depuis')).toMatch(/^\d+$/);
        expect(r.genre).toBe('inchange');
        expect(Number(r.url.searchParams.get('depuis'))).toBe(r.corps.revision);
      }
    },
    LONG,
  );

  it(
    "sees the owner's change pushed whole within two polls, as a delta holding only that record",
    async () => {
      const nouvelle = commande_enregistree('COM-2025-0043', 'M. Loubaki');
      const polls = await vuSur(
        async () => {
          maitre.tables[TABLE].push(nouvelle);
          await maitre.pousser();
        },
        (corps) => enregistrementsDe(corps).some((e) => e.id === nouvelle.id),
        () => ligne('COM-2025-0043').isVisible(),
      );
      expect(polls.length, JSON.stringify(polls.map((r) => r.genre))).toBeLessThanOrEqual(2);
      const delta = polls.at(-1)!;
      // The unchanged order stays home: the host compared the pushed records with the ones it held.
      expect(enregistrementsDe(delta.corps).map((e) => e.id)).toEqual([nouvelle.id]);
      expect(delta.corps.depuis).toBe(Number(delta.url.searchParams.get('depuis')));
    },
    LONG,
  );

  it(
    'sees a change and a removal pushed alone within two polls',
    async () => {
      const instance = await instanceHote();
      // The order date is one of the phone list's three columns.
      const modifiee = { ...existante, date_commande: '05/03/2025', version_enregistrement: 3, modifie_le: new Date().toISOString() };
      const retiree = maitre.tables[TABLE].find((e) => e.numero_commande === 'COM-2025-0043')!;
      const polls = await vuSur(
        async () => {
          maitre.tables[TABLE] = [modifiee];
          const reponse = JSON.parse(
            (await maitre.hote.resultat('pousser_changements_wifi', {
              changementsJson: JSON.stringify({
                instance,
                tables: { [TABLE]: [modifiee] },
                suppressions: [{ table: TABLE, id: retiree.id }],
              }),
            })) as string,
          ) as ObjetJson;
          expect(reponse).toMatchObject({ ok: true, instance });
        },
        (corps) =>
          enregistrementsDe(corps).some((e) => e.id === existante.id) &&
          ((corps.suppressions as ObjetJson[] | undefined) ?? []).some((s) => s.table === TABLE && s.id === retiree.id),
        async () =>
          (await ligne('COM-2025-0042').filter({ hasText: '05/03/2025' }).isVisible()) && (await ligne('COM-2025-0043').count()) === 0,
      );
      expect(polls.length, JSON.stringify(polls.map((r) => r.genre))).toBeLessThanOrEqual(2);
    },
    LONG,
  );

  it(
    'a reload resumes from the kept data with what changed since; no whole snapshot after the login',
    async () => {
      const avant = (await lus()).length;
      await page.reload();
      await page.getByRole('heading', { name: ACCUEIL }).waitFor({ timeout: 60_000 });
      await expect.poll(async () => (await lus()).length - avant, ATTENTE).toBeGreaterThanOrEqual(2);
      const tous = await lus();
      expect(tous.slice(avant).map((r) => r.genre)).not.toContain('complet');
      // From the login on, the phone downloaded the whole snapshot once.
      expect(tous.map((r) => r.genre).filter((g) => g === 'complet')).toEqual(['complet']);
      expect(tous.slice(1).every((r) => r.url.searchParams.has('depuis') && r.url.searchParams.has('instance'))).toBe(true);
      expect(tous.map((r) => r.genre)).not.toContain('autre');
    },
    LONG,
  );
});
