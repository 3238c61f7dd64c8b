// Browser side of the backup benchmark: 20 000 records, then export and restore through the very
// routines the settings screen runs (bytes in, bytes out), each timed; the previous path of both
// and the key derivation alone are timed in the same run, turn about, so that the machine's load
// weighs on them alike.
import { MODULES } from '../../ui/catalogue';
import { ecrireDirect } from '../../ui/store';
import { deriverCle } from '../../ui/sync/chiffrement';
import { decoderBase64 } from '../../ui/documents/enregistrer';
import { exporterSauvegarde, restaurerDepuisFichier } from '../../ui/sync/operationsSauvegarde';
import { construireContenuSauvegarde } from '../../ui/sync/sauvegarde';
import { mediane } from '../support/statistiques';
import { exporterAncien, restaurerAncien } from './ancienChemin';
import { baseNeuve, chrono, fiches } from './entreeCommune';

const NB_FICHES = 20_000;
const PHRASE = 'banc-de-sauvegarde';
/** Two runs of each: under a loaded machine a run of this benchmark already takes minutes. */
const REPETITIONS = 2;

/**
 * What IndexedDB alone takes to replace the tables with `listes`: the raw requests of one
 * transaction, no check, no journal, no notice. No restore can be faster than this.
 */
function ecritureBrute(nom: string, listes: Record<string, unknown>[][]): Promise<void> {
  return new Promise((ok, ko) => {
    const ouverture = indexedDB.open(nom);
    ouverture.onerror = () => ko(ouverture.error);
    ouverture.onsuccess = () => {
      const db = ouverture.result;
      const tx = db.transaction(
        MODULES.map((m) => m.table),
        'readwrite',
      );
      MODULES.forEach((m, i) => {
        const store = tx.objectStore(m.table);
        store.clear();
        for (const e of listes[i]) store.put(e);
      });
      tx.oncomplete = () => {
        db.close();
        ok();
      };
      tx.onabort = () => {
        db.close();
        ko(tx.error);
      };
    };
  });
}

/**
 * The same raw writes into a database whose stores have no secondary index: what the puts
 * themselves cost, whatever the layout of the indexes.
 */
async function ecritureBruteSansIndex(listes: Record<string, unknown>[][]): Promise<void> {
  const nom = 'banc_sauvegarde_sans_index';
  await new Promise<void>((ok, ko) => {
    const r = indexedDB.deleteDatabase(nom);
    r.onsuccess = () => ok();
    r.onerror = () => ko(r.error);
  });
  const db = await new Promise<IDBDatabase>((ok, ko) => {
    const r = indexedDB.open(nom, 1);
    r.onupgradeneeded = () => MODULES.forEach((m) => r.result.createObjectStore(m.table, { keyPath: 'id' }));
    r.onsuccess = () => ok(r.result);
    r.onerror = () => ko(r.error);
  });
  db.close();
  return ecritureBrute(nom, listes);
}

async function mesurer() {
  const base = await baseNeuve('banc_sauvegarde');
  for (const module of MODULES) await ecrireDirect(base, module.table, fiches(module, NB_FICHES / MODULES.length));
  const structure = { nomOrganisme: 'Atelier du banc' };

  const kdf: number[] = [];
  const lectures: number[] = [];
  const exports: { total: number; octets: number }[] = [];
  const restaurations: number[] = [];
  const exportsAnciens: number[] = [];
  const restaurationsAnciennes: number[] = [];
  const ecrituresBrutes: number[] = [];
  const ecrituresSansIndex: number[] = [];
  for (let i = 0; i < REPETITIONS; i++) {
    kdf.push((await chrono(() => deriverCle(PHRASE, new Uint8Array(16).fill(i), 600_000)))[0]);
    const [lectureMs, contenu] = await chrono(() => construireContenuSauvegarde(base, structure));
    lectures.push(lectureMs);
    const listes = MODULES.map((m) => contenu[m.table] as Record<string, unknown>[]);
    ecrituresBrutes.push((await chrono(() => ecritureBrute('banc_sauvegarde', listes)))[0]);
    ecrituresSansIndex.push((await chrono(() => ecritureBruteSansIndex(listes)))[0]);

    // export as the dialog runs it, up to the base64 handed to the save routine
    let fichier = '';
    const [exportMs, r] = await chrono(() =>
      exporterSauvegarde(base, structure, PHRASE, async (nom, _type, contenu) => {
        fichier = contenu;
        return { succes: true, chemin: nom, message: 'Fichier enregistré dans : ' + nom };
      }),
    );
    if (!r.succes) throw new Error('export en échec');
    const octets = decoderBase64(fichier);
    exports.push({ total: exportMs, octets: octets.length });

    // restore as the dialog runs it, from the chosen file's bytes
    const [restaurationMs, resultat] = await chrono(() => restaurerDepuisFichier(base, octets, PHRASE, 'banc'));
    if (resultat.lignesRestaurees !== NB_FICHES) throw new Error('restauration incomplète');
    restaurations.push(restaurationMs);

    const [exportAncienMs, ancien] = await chrono(() => exporterAncien(base, structure, PHRASE));
    exportsAnciens.push(exportAncienMs);
    const [restaurationAncienneMs, lignes] = await chrono(() => restaurerAncien(base, decoderBase64(ancien), PHRASE, 'banc'));
    if (lignes !== NB_FICHES) throw new Error('restauration (ancien chemin) incomplète');
    restaurationsAnciennes.push(restaurationAncienneMs);
  }
  base.close();
  return {
    kdf: mediane(kdf),
    lecture: mediane(lectures),
    export: mediane(exports.map((e) => e.total)),
    octets: exports[0].octets,
    restauration: mediane(restaurations),
    exportAncien: mediane(exportsAnciens),
    restaurationAncienne: mediane(restaurationsAnciennes),
    ecritureBrute: mediane(ecrituresBrutes),
    ecritureSansIndex: mediane(ecrituresSansIndex),
    repetitions: REPETITIONS,
    fiches: NB_FICHES,
  };
}

Object.assign(globalThis, { __mesurer: mesurer, __pret: true });
