// Browser side of the CSV benchmark's reference figure: the same lines saved by bare store saves,
// then imported through the import routine, each over a fresh database, to show what the import adds.
import { moduleById, type ModuleDefinition } from '../../ui/catalogue';
import { enregistrer, ouvrir_base, type Base } from '../../ui/store';
import { enregistrementImporte, champsDesColonnes, importerCsv, lireCsv } from '../../ui/workspace/csv';
import { sourceMagasin } from '../../ui/workspace/records_source';

const m1 = moduleById('module1') as ModuleDefinition;

function baseNeuve(nom: string): Promise<Base> {
  return new Promise((ok, ko) => {
    const r = indexedDB.deleteDatabase(nom);
    r.onsuccess = () => ouvrir_base({ nom }).then(ok, ko);
    r.onerror = () => ko(r.error);
  });
}

async function mesurer(texte: string): Promise<{ lignes: number; sauvegardesMs: number; importMs: number }> {
  const lignes = lireCsv(texte);
  const colonnes = champsDesColonnes(m1, lignes[0]);
  const enregistrements = lignes.slice(1).map((l) => enregistrementImporte(m1, colonnes, l));

  const nue = await baseNeuve('banc_csv_sauvegardes');
  let debut = performance.now();
  for (const e of enregistrements) await enregistrer(nue, m1.table, e, 'banc');
  const sauvegardesMs = performance.now() - debut;
  nue.close();

  const base = await baseNeuve('banc_csv_import');
  debut = performance.now();
  const r = await importerCsv({ module: m1, source: sourceMagasin(async () => base), utilisateur: 'banc', formation: false, peutEcrire: true, lire: async () => texte });
  const importMs = performance.now() - debut;
  base.close();
  if (r.importees !== enregistrements.length) throw new Error(r.message);
  return { lignes: enregistrements.length, sauvegardesMs, importMs };
}

Object.assign(globalThis, { __mesurer: mesurer, __pret: true });
