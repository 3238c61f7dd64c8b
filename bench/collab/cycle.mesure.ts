// The main device's sharing cycle with 5 000 records in each of the five modules, the old path
// (the full snapshot at every cycle) beside the new one (only what changed) in the same run:
//  - main-thread time of the page for a cycle in which nothing changed;
//  - main-thread time of a cycle storing and pushing 50 collaborators' changes, and the host's share;
//  - the owner's window while sharing, phones polling and changing records: tasks longer than 50 ms
//    on the page's main thread (Long Tasks PerformanceObserver).
// The interface runs in Chromium; its host commands go to the real host executable
// (`--bridge-stdio`) through this harness, which stands in for an older host on the old path (no
// `instance`, `pousser_changements_wifi` unknown). A host built before the push of changes existed
// cannot take them: the harness then answers that command itself and says so (the page's figures
// stand, the host's share is measured once the host side is there).
// Main-thread time is Chromium's own count (DevTools `Performance.getMetrics`, `TaskDuration`),
// read while the page waits on its host bridge.
import { randomBytes, randomUUID } from 'node:crypto';
import { mkdtemp, rm } from 'node:fs/promises';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import type { CDPSession, Page } from 'playwright-core';
import { it } from 'vitest';
import { genererSel, hacherSecret } from '../../ui/commun/secret';
import { MODULES } from '../../ui/catalogue';
import { COMMANDES_HOTE } from '../../ui/platform/commandesHote';
import { base_application, installer_proprietaire, servir_application, type ApplicationServie } from '../../e2e/support/application';
import { lancer_chromium, nouvelle_page } from '../../e2e/support/chromium';
import { HoteStdio, type ReponseHote } from '../../e2e/support/hote_stdio';
import { mediane } from '../support/statistiques';

const PAR_MODULE = 5000;
const CHANGEMENTS = 50;
// The old path takes seconds per cycle: fewer of its cycles are measured.
const CYCLES_CALMES = { ancien: 2, nouveau: 5 } as const;
const TOURS = { ancien: 1, nouveau: 3 } as const;
const OBJECTIF_CALME_MS = 5;
const OBJECTIF_CHANGEMENTS_MS = 100;
const OBJECTIF_HOTE_MS = 20;
const OBJECTIF_TACHE_MS = 50;
const DUREE_PARTAGE_MS = { nouveau: 60_000, ancien: 20_000 } as const;
const TELEPHONES = 5;
const PERIODE_TELEPHONE_MS = 4000;
const PERIODE_MODIFICATION_MS = 5000;
const COMMANDE_CHANGEMENTS = COMMANDES_HOTE.pousserChangementsWifi;
const COLLABORATEUR = { identifiant: 'chef', pin: '246813', mot_de_passe: 'atelier-2026' };

type Chemin = 'ancien' | 'nouveau';
const LIBELLES: Record<Chemin, string> = { ancien: 'ancien (instantané complet)', nouveau: 'nouveau (changements seuls)' };

const ms = (n: number) => n.toFixed(1).padStart(7) + ' ms';
const verdict = (valeur: number, objectif: number) => (valeur <= objectif ? 'objectif atteint' : 'objectif non atteint');
const attendre = (duree: number) => new Promise((ok) => setTimeout(ok, duree));

/** What the harness saw of one bridge call: the page's main-thread time when it arrived. */
interface Evenement {
  commande: string;
  tache: number;
  mutations: number;
  hoteMs: number;
}

/** Main-thread time of the page so far, in ms (Chromium's count of its tasks). */
async function tempsPrincipal(cdp: CDPSession): Promise<number> {
  const { metrics } = (await cdp.send('Performance.getMetrics')) as { metrics: { name: string; value: number }[] };
  return (metrics.find((m) => m.name === 'TaskDuration')?.value ?? 0) * 1000;
}

function sansInstance(reponse: ReponseHote): ReponseHote {
  if (!reponse.ok || typeof reponse.resultat !== 'string') return reponse;
  const v = JSON.parse(reponse.resultat) as Record<string, unknown>;
  delete v.instance;
  return { ...reponse, resultat: JSON.stringify(v) };
}

function avecInstance(reponse: ReponseHote, instance: string): ReponseHote {
  if (!reponse.ok || typeof reponse.resultat !== 'string') return reponse;
  const v = JSON.parse(reponse.resultat) as Record<string, unknown>;
  return { ...reponse, resultat: JSON.stringify({ instance, ...v }) };
}

/** Progress on the error output, so that a long run shows where it is. */
const debutBanc = performance.now();
const etape = (texte: string) => console.error(`[${((performance.now() - debutBanc) / 1000).toFixed(0).padStart(4)} s] ${texte}`);

it('sharing cycle figures', async () => {
  const dossier = await mkdtemp(join(tmpdir(), 'velkor-bench-cycle-'));
  const env: NodeJS.ProcessEnv = { ...process.env, HOME: dossier, XDG_DATA_HOME: join(dossier, 'donnees') };
  delete env.LOCALAPPDATA;
  delete env.USERPROFILE;
  const hote = HoteStdio.lancer(env);
  const navigateur = await lancer_chromium();
  let serveur: ApplicationServie | null = null;
  try {
    serveur = await servir_application();
    const page: Page = await nouvelle_page(navigateur, 1280, 800);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');

    // Does the real host take pushes of changes? (Before any data is pushed it answers complet_requis.)
    const sonde = await hote.appeler(COMMANDE_CHANGEMENTS, { changementsJson: '{}' });
    const hoteSansChangements = !sonde.ok && /Commande hôte inconnue/.test(sonde.erreur ?? '');
    const instanceBanc = randomBytes(8).toString('hex');
    let revisionBanc = 0;

    // The page's host bridge, relayed to the host process. A pull waits while the gate is closed, so
    // that all the changes of a round are pulled by one cycle.
    let chemin: Chemin = 'ancien';
    let porte: Promise<void> | null = null;
    let mesurer = false;
    const evenements: Evenement[] = [];
    const attentes: { critere(e: Evenement): boolean; ok(e: Evenement): void }[] = [];
    const evenement = (critere: (e: Evenement) => boolean, quoi: string, delaiMs = 60_000) =>
      new Promise<Evenement>((ok, ko) => {
        const minuterie = setTimeout(() => ko(new Error(`Banc : ${quoi} attendu en vain pendant ${delaiMs / 1000} s`)), delaiMs);
        attentes.push({
          critere,
          ok: (e) => {
            clearTimeout(minuterie);
            ok(e);
          },
        });
      });
    const noter = (e: Evenement) => {
      evenements.push(e);
      for (const a of [...attentes]) {
        if (!a.critere(e)) continue;
        attentes.splice(attentes.indexOf(a), 1);
        a.ok(e);
      }
    };
    const estPoussee = (c: string) => c === COMMANDES_HOTE.majSnapshotWifi || c === COMMANDE_CHANGEMENTS;
    const relayer = async (commande: string, args: Record<string, unknown>): Promise<ReponseHote> => {
      if (chemin === 'ancien') {
        // An older host: it names no state and does not know the push of changes.
        if (commande === COMMANDE_CHANGEMENTS) return { id: 0, ok: false, erreur: `Commande hôte inconnue : ${commande}` };
        return sansInstance(await hote.appeler(commande, args));
      }
      if (!hoteSansChangements) return hote.appeler(commande, args);
      if (commande === COMMANDE_CHANGEMENTS) {
        return { id: 0, ok: true, resultat: JSON.stringify({ ok: true, revision: ++revisionBanc, instance: instanceBanc }) };
      }
      const reponse = await hote.appeler(commande, args);
      return ([COMMANDES_HOTE.demarrerServeurWifi, COMMANDES_HOTE.etatServeurWifi, COMMANDES_HOTE.majSnapshotWifi] as string[]).includes(
        commande,
      )
        ? avecInstance(reponse, instanceBanc)
        : reponse;
    };
    await page.exposeFunction('__velkorPont', async (m: { commande: string; args?: Record<string, unknown> }) => {
      if (m.commande === COMMANDES_HOTE.tirerMutationsWifi && porte) await porte;
      const suivi = mesurer && (m.commande === COMMANDES_HOTE.tirerMutationsWifi || estPoussee(m.commande));
      const tache = suivi ? await tempsPrincipal(cdp) : 0;
      const debut = performance.now();
      const reponse = await relayer(m.commande, m.args ?? {});
      const hoteMs = performance.now() - debut;
      if (suivi) {
        const mutations =
          m.commande === COMMANDES_HOTE.tirerMutationsWifi && reponse.ok
            ? (JSON.parse(reponse.resultat as string) as { mutations: unknown[] }).mutations.length
            : 0;
        noter({ commande: m.commande, tache, mutations, hoteMs });
      }
      return reponse;
    });
    await page.addInitScript(() => {
      const pont = (globalThis as unknown as { __velkorPont(m: unknown): Promise<unknown> }).__velkorPont;
      (globalThis as unknown as { webkit: unknown }).webkit = { messageHandlers: { velkor: { postMessage: (m: object) => pont(m) } } };
    });
    await page.goto(serveur.url);
    await installer_proprietaire(page);
    await page.evaluate(() => {
      const g = globalThis as unknown as { __tachesLongues: number[] };
      g.__tachesLongues = [];
      new PerformanceObserver((liste) => {
        for (const e of liste.getEntries()) g.__tachesLongues.push(e.duration);
      }).observe({ type: 'longtask' });
    });

    // 5 000 records per module and a collaborator account, written straight into the page's store.
    const sel = genererSel();
    const [pin, mdp] = await Promise.all([hacherSecret(COLLABORATEUR.pin, sel), hacherSecret(COLLABORATEUR.mot_de_passe, sel)]);
    const compte = {
      id: randomUUID(),
      identifiant: COLLABORATEUR.identifiant,
      nom_affiche: COLLABORATEUR.identifiant,
      nom_complet: "Chef d'atelier",
      role: 'gestionnaire',
      sel_hex: sel,
      pin_hash_hex: pin,
      mot_de_passe_hash_hex: mdp,
      actif: true,
      premier_acces: false,
      telephone_whatsapp: '',
      cree_le: new Date().toISOString(),
    };
    const modules = MODULES.map((m) => ({ table: m.table, champs: m.champs.map((c) => ({ cle: c.cle, type: c.type })) }));
    const base = await base_application(page);
    await base.evaluate(
      async (base, { modules, nombre, compte }) => {
        const tx = base.transaction([...modules.map((m) => m.table), 'comptes'], 'readwrite');
        tx.objectStore('comptes').put(compte);
        const quand = new Date(Date.UTC(2026, 0, 1)).toISOString();
        for (const m of modules) {
          const store = tx.objectStore(m.table);
          for (let i = 0; i < nombre; i++) {
            const e: Record<string, unknown> = {
              id: `${m.table}-${i}`,
              op_uuid: `op-${m.table}-${i}`,
              version_enregistrement: 1,
              cree_le: quand,
              modifie_le: quand,
              est_exemple: false,
              est_formation: false,
            };
            for (const c of m.champs) {
              e[c.cle] = ['entier', 'montant', 'calcule'].includes(c.type)
                ? (i * 7919) % 500000
                : c.type === 'date'
                  ? '12/05/2026'
                  : `${c.cle} n°${i}`;
            }
            store.put(e);
          }
        }
        await new Promise<void>((ok, ko) => {
          tx.oncomplete = () => ok();
          tx.onerror = () => ko(tx.error);
        });
        base.close();
      },
      { modules, nombre: PAR_MODULE, compte },
    );
    await base.dispose();

    etape(`${PAR_MODULE} fiches par module écrites`);
    await page.getByRole('navigation', { name: 'Navigation latérale' }).getByRole('button', { name: 'Équipe', exact: true }).click();
    const table = MODULES[0].table;
    let prochainId = 0;
    const figuresVides = () => ({
      demarrage: 0,
      calmes: [] as number[],
      changements: [] as number[],
      interface: [] as number[],
      apres: [] as number[],
      hote: [] as number[],
      taches: [] as number[],
      commandes: new Set<string>(),
      sondages: 0,
      octets: 0,
    });
    const figures: Record<Chemin, ReturnType<typeof figuresVides>> = { ancien: figuresVides(), nouveau: figuresVides() };

    for (const c of ['ancien', 'nouveau'] as const) {
      chemin = c;
      const f = figures[c];
      etape(`chemin ${LIBELLES[c]} : démarrage du partage`);
      // Sharing started from the team screen, as the owner does.
      const debutPartage = performance.now();
      await page.getByRole('button', { name: 'Activer le partage Wi-Fi local' }).click();
      await page.getByText(/^Partage Wi-Fi local actif sur /).waitFor({ timeout: 120_000 });
      f.demarrage = performance.now() - debutPartage;
      const statut = JSON.parse((await hote.resultat(COMMANDES_HOTE.etatServeurWifi)) as string) as { port: number };
      const api = `http://127.0.0.1:${statut.port}`;
      const poster = async (chemin: string, corps: unknown, jeton?: string) => {
        const r = await fetch(api + chemin, {
          method: 'POST',
          body: JSON.stringify(corps),
          headers: { 'Content-Type': 'application/json', ...(jeton ? { Authorization: `Bearer ${jeton}` } : {}) },
        });
        const reponse = (await r.json()) as Record<string, unknown>;
        if (r.status !== 200) throw new Error(`${chemin} : ${r.status} ${JSON.stringify(reponse)}`);
        return reponse;
      };
      const jeton = (
        await poster('/api/wifi/login', {
          identifiant: COLLABORATEUR.identifiant,
          pin_hash_hex: pin,
          mot_de_passe_hash_hex: mdp,
          device_label: 'Banc de mesure',
        })
      ).token as string;
      const modifier = (nom: string) => {
        const i = prochainId++;
        const record = {
          id: `${table}-${i}`,
          version_enregistrement: 1,
          est_exemple: false,
          est_formation: false,
          nom_client: `${nom} ${i}`,
        };
        return poster('/api/wifi/mutate', { type: 'upsert', table, op_uuid: randomUUID(), record, base_version: 1 }, jeton);
      };
      await attendre(3000);
      mesurer = true;
      const debutEvenements = evenements.length;

      etape('cycles sans changement');
      // Cycles with nothing changed: main-thread time from one pull to the next.
      let precedent = await evenement((e) => e.commande === COMMANDES_HOTE.tirerMutationsWifi, 'un tirage');
      while (f.calmes.length < CYCLES_CALMES[c]) {
        const suivant = await evenement((e) => e.commande === COMMANDES_HOTE.tirerMutationsWifi, 'un tirage');
        if (precedent.mutations === 0) f.calmes.push(suivant.tache - precedent.tache);
        precedent = suivant;
      }

      etape(`cycles avec ${CHANGEMENTS} changements`);
      // Cycles storing and pushing 50 collaborators' changes.
      for (let tour = 0; tour < TOURS[c]; tour++) {
        let ouvrirPorte!: () => void;
        porte = new Promise((ok) => (ouvrirPorte = ok));
        for (let k = 0; k < CHANGEMENTS; k++) await modifier('Client modifié');
        const tirage = evenement(
          (e) => e.commande === COMMANDES_HOTE.tirerMutationsWifi && e.mutations >= CHANGEMENTS,
          `le tirage des ${CHANGEMENTS} changements`,
        );
        porte = null;
        ouvrirPorte();
        const t = await tirage;
        const poussee = await evenement((e) => estPoussee(e.commande), 'une poussée');
        const suivant = await evenement((e) => e.commande === COMMANDES_HOTE.tirerMutationsWifi, 'un tirage');
        f.changements.push(suivant.tache - t.tache);
        f.interface.push(poussee.tache - t.tache);
        f.apres.push(suivant.tache - poussee.tache);
        f.hote.push(poussee.hoteMs);
      }

      etape(`${DUREE_PARTAGE_MS[c] / 1000} s de partage avec ${TELEPHONES} téléphones`);
      // The owner's window while sharing: phones polling the snapshot, one of them changing a record now and then.
      await page.evaluate(() => {
        (globalThis as unknown as { __tachesLongues: number[] }).__tachesLongues.length = 0;
      });
      const fin = Date.now() + DUREE_PARTAGE_MS[c];
      const telephone = async (n: number) => {
        await attendre((n * PERIODE_TELEPHONE_MS) / TELEPHONES);
        const tenu: { revision?: number; instance?: string } = {};
        while (Date.now() < fin) {
          const parametres =
            chemin === 'nouveau' && tenu.instance !== undefined && tenu.revision !== undefined
              ? `?depuis=${tenu.revision}&instance=${tenu.instance}`
              : '';
          const r = await fetch(`${api}/api/wifi/snapshot${parametres}`, {
            headers: { Authorization: `Bearer ${jeton}`, 'Accept-Encoding': 'gzip' },
          });
          const texte = await r.text();
          f.sondages++;
          // Bytes on the wire when the answer says so (compressed), else the text's length.
          f.octets += Number(r.headers.get('content-length')) || texte.length;
          if (r.status === 200) {
            const v = JSON.parse(texte) as { revision?: unknown; instance?: unknown };
            if (typeof v.revision === 'number') tenu.revision = v.revision;
            if (typeof v.instance === 'string') tenu.instance = v.instance;
          }
          await attendre(PERIODE_TELEPHONE_MS);
        }
      };
      const modifications = async () => {
        while (Date.now() < fin) {
          await attendre(PERIODE_MODIFICATION_MS);
          await modifier('Téléphone');
        }
      };
      await Promise.all([...Array.from({ length: TELEPHONES }, (_, n) => telephone(n)), modifications()]);
      f.taches = await page.evaluate(() => [...(globalThis as unknown as { __tachesLongues: number[] }).__tachesLongues]);
      // The last change posted is stored before sharing stops.
      await evenement((e) => e.commande === COMMANDES_HOTE.tirerMutationsWifi, 'un tirage', 120_000);
      await evenement((e) => e.commande === COMMANDES_HOTE.tirerMutationsWifi, 'un tirage', 120_000);
      mesurer = false;
      for (const e of evenements.slice(debutEvenements)) if (estPoussee(e.commande)) f.commandes.add(e.commande);

      await page.getByRole('button', { name: 'Arrêter le partage Wi-Fi' }).click();
      await page.getByText(/^Partage Wi-Fi local arrêté/).waitFor({ timeout: 60_000 });
    }

    const stockes = await page.evaluate(async (table) => {
      const nom = (await indexedDB.databases()).map((b) => b.name!).find((b) => b.startsWith('velkor_'))!;
      const db = await new Promise<IDBDatabase>((ok) => {
        const r = indexedDB.open(nom);
        r.onsuccess = () => ok(r.result);
      });
      const tous = await new Promise<Array<{ nom_client?: string }>>((ok) => {
        const r = db.transaction(table).objectStore(table).getAll();
        r.onsuccess = () => ok(r.result);
      });
      db.close();
      return tous.filter((e) => /^(Client modifié|Téléphone) /.test(String(e.nom_client))).length;
    }, table);

    console.log(`\nCycle de partage Wi-Fi (Chromium + hôte réel) : ${PAR_MODULE} fiches × ${MODULES.length} modules`);
    if (hoteSansChangements) {
      console.log(`  ATTENTION : l'hôte réel ne connaît pas « ${COMMANDE_CHANGEMENTS} » (${sonde.erreur}) : le banc répond à sa place`);
      console.log(
        "  sur le nouveau chemin (figures de la page valables ; part de l'hôte non mesurée) — relancer après fusion du côté hôte.",
      );
    }
    for (const c of ['ancien', 'nouveau'] as const) {
      const f = figures[c];
      const simule = c === 'nouveau' && hoteSansChangements;
      console.log(`\n  Chemin ${LIBELLES[c]} — poussées vues : ${[...f.commandes].join(', ') || 'aucune'}`);
      console.log(`    démarrage du partage (instantané complet) : ${ms(f.demarrage)}`);
      const calme = mediane(f.calmes);
      console.log(
        `    cycle sans changement, fil principal de la page : médiane ${ms(calme)} (${f.calmes.map((v) => v.toFixed(1)).join(', ')})   objectif ≤ ${OBJECTIF_CALME_MS} ms   ${verdict(calme, OBJECTIF_CALME_MS)}`,
      );
      const change = mediane(f.changements);
      console.log(
        `    cycle avec ${CHANGEMENTS} fiches changées, fil principal : médiane ${ms(change)} (${f.changements.map((v) => v.toFixed(0)).join(', ')})   objectif ≤ ${OBJECTIF_CHANGEMENTS_MS} ms   ${verdict(change, OBJECTIF_CHANGEMENTS_MS)}`,
      );
      console.log(
        `      dont du tirage à la poussée (enregistrer les ${CHANGEMENTS} changements un à un, puis préparer la poussée) : médiane ${ms(mediane(f.interface))}`,
      );
      console.log(`      dont de la poussée au cycle suivant (réponse, recomptage, listes) : médiane ${ms(mediane(f.apres))}`);
      const partHote = mediane(f.hote);
      console.log(
        simule
          ? "      part de l'hôte pour la poussée : non mesurée (réponse du banc)"
          : `      part de l'hôte pour la poussée : médiane ${ms(partHote)}   objectif ≤ ${OBJECTIF_HOTE_MS} ms   ${verdict(partHote, OBJECTIF_HOTE_MS)}`,
      );
      const plusLongue = f.taches.length ? Math.max(...f.taches) : 0;
      console.log(
        `    ${DUREE_PARTAGE_MS[c] / 1000} s de partage, ${TELEPHONES} téléphones (${f.sondages} sondages, ${(f.octets / 1e6).toFixed(1)} Mo) : ${f.taches.length} tâches > 50 ms, la plus longue ${ms(plusLongue)}   objectif aucune > ${OBJECTIF_TACHE_MS} ms   ${f.taches.length === 0 ? 'objectif atteint' : 'objectif non atteint'}`,
      );
    }
    console.log(
      `\n  charge de la machine pendant la mesure : ${loadavg()
        .map((l) => l.toFixed(1))
        .join(' / ')} (1, 5, 15 min) sur ${cpus().length} cœurs`,
    );
    console.log(`  changements des collaborateurs retrouvés dans la base : ${stockes} / ${prochainId}`);
  } finally {
    await navigateur.fermer();
    await serveur?.fermer();
    await hote.appeler(COMMANDES_HOTE.arreterServeurWifi).catch(() => undefined);
    await hote.fermer_entree().catch(() => undefined);
    await hote.tuer();
    await rm(dossier, { recursive: true, force: true });
  }
});
