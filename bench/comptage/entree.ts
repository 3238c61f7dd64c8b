// Browser side of the counting benchmark: the home dashboard's count of non-training records,
// with 5 000 records in module 1, as the whole read it used to be and as the cursor count.
import { MODULES } from '../../ui/catalogue';
import type { Base } from '../../ui/store/base';
import { compter_hors_formation } from '../../ui/store/comptage';
import { ecrire_direct, lire_enregistrements, type Enregistrement } from '../../ui/store/enregistrements';
import { nouvel_uuid } from '../../ui/store/identifiants';
import { ouvrir_base } from '../../ui/store/schema';

const NB_FICHES = 5000;
const REPETITIONS = 9;

function mediane(v: number[]): number {
  const t = [...v].sort((a, b) => a - b);
  return t[Math.floor(t.length / 2)];
}

function base_neuve(nom: string): Promise<Base> {
  return new Promise((ok, ko) => {
    const r = indexedDB.deleteDatabase(nom);
    r.onsuccess = () => ouvrir_base({ nom }).then(ok, ko);
    r.onerror = () => ko(r.error);
  });
}

function fiches(): Enregistrement[] {
  const exemples = MODULES[0].exemples;
  const maintenant = new Date().toISOString();
  return Array.from({ length: NB_FICHES }, (_, i) => ({
    ...exemples[i % exemples.length],
    id: nouvel_uuid(),
    op_uuid: nouvel_uuid(),
    version_enregistrement: 1,
    cree_le: maintenant,
    modifie_le: maintenant,
    est_exemple: false,
    est_formation: i % 50 === 0,
    numero_commande: `COM-2026-${String(i).padStart(5, '0')}`,
    nom_client: `Client ${i} Élodie`,
  }));
}

/**
 * Median time, the longest task the page ran meanwhile (the time a click could wait) and the total
 * counted (the same for both ways, or the figures mean nothing).
 */
async function chronometrer(compter: () => Promise<number>) {
  const durees: number[] = [];
  let tacheLaPlusLongue = 0;
  const observateur = new PerformanceObserver((liste) => {
    for (const t of liste.getEntries()) tacheLaPlusLongue = Math.max(tacheLaPlusLongue, t.duration);
  });
  observateur.observe({ type: 'longtask' });
  let total = -1;
  for (let i = 0; i < REPETITIONS; i++) {
    const debut = performance.now();
    total = await compter();
    durees.push(performance.now() - debut);
  }
  await new Promise((ok) => setTimeout(ok, 50));
  observateur.disconnect();
  return { mediane: mediane(durees), max: Math.max(...durees), tacheLaPlusLongue, total };
}

async function mesurer() {
  const base = await base_neuve('banc_comptage');
  await ecrire_direct(base, MODULES[0].table, fiches());
  const lectureComplete = await chronometrer(async () => {
    let n = 0;
    for (const m of MODULES) n += (await lire_enregistrements(base, m.table)).filter((e) => e.est_formation !== true).length;
    return n;
  });
  const curseurs = await chronometrer(async () => Object.values(await compter_hors_formation(base)).reduce((a, b) => a + b, 0));
  base.close();
  return { fiches: NB_FICHES, lectureComplete, curseurs };
}

Object.assign(globalThis, { __mesurer: mesurer, __pret: true });
