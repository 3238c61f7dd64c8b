// One synchronisation cycle of the main device's sharing controller, with 5 000 records in each of
// the five modules and 50 collaborators' changes waiting: pull, store each change, push the new
// snapshot. The interface runs in Chromium; its host commands go to the real host executable
// (`--bridge-stdio`), and the changes are posted by a collaborator's session over the LAN API.
import { randomUUID } from 'node:crypto';
import { mkdtemp, rm } from 'node:fs/promises';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { it } from 'vitest';
import { genererSel, hacherSecret } from '../../ui/access/secret';
import { MODULES } from '../../ui/catalogue';
import { base_application, installer_proprietaire, servir_application, type ApplicationServie } from '../../e2e/support/application';
import { lancer_chromium, nouvelle_page } from '../../e2e/support/chromium';
import { HoteStdio } from '../../e2e/support/hote_stdio';
import { objectifAuPlus } from '../support/objectif.mjs';

const PAR_MODULE = 5000;
const CHANGEMENTS = 50;
const TOURS = 5;
const OBJECTIF_MS = 500;
const COLLABORATEUR = { identifiant: 'chef', pin: '246813', mot_de_passe: 'atelier-2026' };

const ms = (n: number) => n.toFixed(1).padStart(7) + ' ms';
const mediane = (v: number[]) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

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
    const page = await nouvelle_page(navigateur, 1280, 800);

    // The page's host bridge, relayed to the host process. A pull waits while the gate is closed, so
    // that all the changes of a round are pulled by one cycle.
    let porte: Promise<void> | null = null;
    // Phases of the measured cycle, on the wall clock shared by the page and this process: the pull
    // (host), the interface's work (store the changes, read and serialise the snapshot) until it hands
    // the snapshot to its bridge, this harness's relay of that text to the host process (a cost of the
    // measurement, not of the program), and the push (the host reads and applies it).
    interface Phases { total: number; tirage: number; interface: number; relais: number; poussee: number }
    interface Mesure { debut?: number; finTirage?: number; fin(phases: Phases): void }
    let mesure: Mesure | null = null;
    await page.exposeFunction('__velkorPont', async (m: { commande: string; args?: Record<string, unknown>; envoye: number }) => {
      if (m.commande === 'tirer_mutations_wifi' && porte) await porte;
      const debut = Date.now();
      const enCours = mesure;
      const reponse = await hote.appeler(m.commande, m.args ?? {});
      const fin = Date.now();
      if (m.commande === 'tirer_mutations_wifi' && reponse.ok && enCours && enCours.finTirage === undefined) {
        const n = (JSON.parse(reponse.resultat as string) as { mutations: unknown[] }).mutations.length;
        if (n >= CHANGEMENTS) Object.assign(enCours, { debut, finTirage: fin });
      }
      if (m.commande === 'maj_snapshot_wifi' && enCours?.finTirage !== undefined) {
        enCours.fin({
          total: fin - enCours.debut!, tirage: enCours.finTirage - enCours.debut!, interface: m.envoye - enCours.finTirage,
          relais: debut - m.envoye, poussee: fin - debut,
        });
        mesure = null;
      }
      return reponse;
    });
    await page.addInitScript(() => {
      const pont = (globalThis as unknown as { __velkorPont(m: unknown): Promise<unknown> }).__velkorPont;
      (globalThis as unknown as { webkit: unknown }).webkit = {
        messageHandlers: { velkor: { postMessage: (m: object) => pont({ ...m, envoye: Date.now() }) } },
      };
    });
    await page.goto(serveur.url);
    await installer_proprietaire(page);

    // 5 000 records per module and a collaborator account, written straight into the page's store.
    const sel = genererSel();
    const [pin, mdp] = await Promise.all([hacherSecret(COLLABORATEUR.pin, sel), hacherSecret(COLLABORATEUR.mot_de_passe, sel)]);
    const compte = {
      id: randomUUID(), identifiant: COLLABORATEUR.identifiant, nom_affiche: COLLABORATEUR.identifiant, nom_complet: "Chef d'atelier",
      role: 'gestionnaire', sel_hex: sel, pin_hash_hex: pin, mot_de_passe_hash_hex: mdp, actif: true, premier_acces: false,
      telephone_whatsapp: '', cree_le: new Date().toISOString(),
    };
    const modules = MODULES.map((m) => ({ table: m.table, champs: m.champs.map((c) => ({ cle: c.cle, type: c.type })) }));
    const base = await base_application(page);
    await base.evaluate(async (base, { modules, nombre, compte }) => {
      const tx = base.transaction([...modules.map((m) => m.table), 'comptes'], 'readwrite');
      tx.objectStore('comptes').put(compte);
      const quand = new Date(Date.UTC(2026, 0, 1)).toISOString();
      for (const m of modules) {
        const store = tx.objectStore(m.table);
        for (let i = 0; i < nombre; i++) {
          const e: Record<string, unknown> = {
            id: `${m.table}-${i}`, op_uuid: `op-${m.table}-${i}`, version_enregistrement: 1, cree_le: quand, modifie_le: quand,
            est_exemple: false, est_formation: false,
          };
          for (const c of m.champs) {
            e[c.cle] = ['entier', 'montant', 'calcule'].includes(c.type) ? (i * 7919) % 500000 : c.type === 'date' ? '12/05/2026' : `${c.cle} n°${i}`;
          }
          store.put(e);
        }
      }
      await new Promise<void>((ok, ko) => {
        tx.oncomplete = () => ok();
        tx.onerror = () => ko(tx.error);
      });
      base.close();
    }, { modules, nombre: PAR_MODULE, compte });
    await base.dispose();

    // Sharing started from the team screen, as the owner does.
    await page.getByRole('navigation', { name: 'Navigation latérale' }).getByRole('button', { name: 'Équipe', exact: true }).click();
    const debutPartage = performance.now();
    await page.getByRole('button', { name: 'Activer le partage Wi-Fi local' }).click();
    await page.getByText(/^Partage Wi-Fi local actif sur /).waitFor({ timeout: 120_000 });
    const demarrage = performance.now() - debutPartage;
    const statut = JSON.parse((await hote.resultat('etat_serveur_wifi')) as string) as { port: number };
    const api = `http://127.0.0.1:${statut.port}`;
    const poster = async (chemin: string, corps: unknown, jeton?: string) => {
      const r = await fetch(api + chemin, {
        method: 'POST', body: JSON.stringify(corps),
        headers: { 'Content-Type': 'application/json', ...(jeton ? { Authorization: `Bearer ${jeton}` } : {}) },
      });
      const reponse = (await r.json()) as Record<string, unknown>;
      if (r.status !== 200) throw new Error(`${chemin} : ${r.status} ${JSON.stringify(reponse)}`);
      return reponse;
    };
    const jeton = (await poster('/api/wifi/login', { identifiant: COLLABORATEUR.identifiant, pin_hash_hex: pin, mot_de_passe_hash_hex: mdp, device_label: 'Banc de mesure' })).token as string;

    const cycles: Phases[] = [];
    const table = MODULES[0].table;
    for (let tour = 0; tour < TOURS; tour++) {
      let ouvrirPorte!: () => void;
      porte = new Promise((ok) => (ouvrirPorte = ok));
      for (let k = 0; k < CHANGEMENTS; k++) {
        const i = tour * CHANGEMENTS + k;
        const record = { id: `${table}-${i}`, version_enregistrement: 1, est_exemple: false, est_formation: false, nom_client: `Client modifié ${i}` };
        await poster('/api/wifi/mutate', { type: 'upsert', table, op_uuid: randomUUID(), record, base_version: 1 }, jeton);
      }
      const duree = new Promise<Phases>((ok) => (mesure = { fin: ok }));
      porte = null;
      ouvrirPorte();
      cycles.push(await duree);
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
      return tous.filter((e) => String(e.nom_client).startsWith('Client modifié')).length;
    }, table);

    // Reference: reading the five tables and writing them as JSON, which every snapshot includes.
    const lectureSerialisation = await page.evaluate(async (tables) => {
      const nom = (await indexedDB.databases()).map((b) => b.name!).find((b) => b.startsWith('velkor_'))!;
      const db = await new Promise<IDBDatabase>((ok) => {
        const r = indexedDB.open(nom);
        r.onsuccess = () => ok(r.result);
      });
      const durees: { lecture: number; json: number; taille: number }[] = [];
      for (let k = 0; k < 3; k++) {
        const debut = performance.now();
        const tx = db.transaction(tables);
        const lus = await Promise.all(tables.map((t) => new Promise<unknown[]>((ok) => {
          const r = tx.objectStore(t).getAll();
          r.onsuccess = () => ok(r.result);
        })));
        const lu = performance.now();
        const texte = JSON.stringify({ tables: Object.fromEntries(tables.map((t, i) => [t, lus[i]])) });
        durees.push({ lecture: lu - debut, json: performance.now() - lu, taille: texte.length });
      }
      db.close();
      return durees.sort((a, b) => a.lecture + a.json - b.lecture - b.json)[1];
    }, MODULES.map((m) => m.table));

    console.log(`\nCycle de partage Wi-Fi (Chromium + hôte réel) : ${PAR_MODULE} fiches × ${MODULES.length} modules, ${CHANGEMENTS} changements en attente`);
    console.log(`  démarrage du partage (instantané complet) : ${ms(demarrage)}`);
    const totaux = cycles.map((c) => c.total);
    console.log(`  cycle tirer + appliquer + pousser, ${TOURS} tours : ${totaux.map((c) => c.toFixed(0)).join(', ')} ms`);
    console.log(`  médiane ${ms(mediane(totaux))}   max ${ms(Math.max(...totaux))}   ${objectifAuPlus(mediane(totaux), OBJECTIF_MS, 'ms')}`);
    const phase = (cle: keyof Phases) => ms(mediane(cycles.map((c) => c[cle])));
    console.log(`  dont (médianes) tirage hôte ${phase('tirage')}, interface (application + instantané) ${phase('interface')}, relais du banc ${phase('relais')}, poussée hôte ${phase('poussee')}`);
    const sansRelais = cycles.map((c) => c.total - c.relais);
    console.log(`  cycle hors relais du banc : médiane ${ms(mediane(sansRelais))}   ${objectifAuPlus(mediane(sansRelais), OBJECTIF_MS, 'ms')}`);
    console.log(`  référence : lecture des 5 tables ${ms(lectureSerialisation.lecture)}, JSON ${ms(lectureSerialisation.json)} (${(lectureSerialisation.taille / 1e6).toFixed(1)} Mo)`);
    console.log(`  charge de la machine pendant la mesure : ${loadavg().map((l) => l.toFixed(1)).join(' / ')} (1, 5, 15 min) sur ${cpus().length} cœurs`);
    console.log(`  changements retrouvés dans la base : ${stockes} / ${TOURS * CHANGEMENTS}`);
  } finally {
    await navigateur.fermer();
    await serveur?.fermer();
    await hote.appeler('arreter_serveur_wifi').catch(() => undefined);
    await hote.fermer_entree().catch(() => undefined);
    await hote.tuer();
    await rm(dossier, { recursive: true, force: true });
  }
});
