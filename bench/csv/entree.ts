// Browser side of the CSV benchmark's reference figures, without the screen: the same lines saved by
// bare store saves, then through the import routine, each over a fresh database, to show what the
// import adds; and the building of an exported file alone.
import { moduleParId, type DefinitionModule } from '../../ui/catalogue';
import { enregistrer, ouvrirBase, type Base } from '../../ui/store';
import { encoderBase64 } from '../../ui/documents';
import { champsDesColonnes, ecrireCsv, enregistrementImporte, importerCsv, lireCsv } from '../../ui/workspace/csv';
import { sourceMagasin } from '../../ui/workspace/sourceMagasin';

const m1 = moduleParId('module1') as DefinitionModule;

function baseNeuve(nom: string): Promise<Base> {
  return new Promise((ok, ko) => {
    const r = indexedDB.deleteDatabase(nom);
    r.onsuccess = () => ouvrirBase({ nom }).then(ok, ko);
    r.onerror = () => ko(r.error);
  });
}

export interface Reference {
  lignes: number;
  sauvegardesMs: number;
  importMs: number;
  /** Text of the file for `fichesEcrites` records, then its base64 (what the save routine receives). */
  ecritureMs: number;
  fichesEcrites: number;
}

async function mesurer(texte: string, fichesEcrites: number): Promise<Reference> {
  const lignes = lireCsv(texte);
  const colonnes = champsDesColonnes(m1, lignes[0]);
  const enregistrements = lignes.slice(1).map((l) => {
    const r = enregistrementImporte(m1, colonnes, l);
    if (!r.ok) throw new Error(r.raison);
    return r.enregistrement;
  });

  const nue = await baseNeuve('banc_csv_sauvegardes');
  let debut = performance.now();
  for (const e of enregistrements) await enregistrer(nue, m1.table, e, 'banc');
  const sauvegardesMs = performance.now() - debut;
  nue.close();

  const base = await baseNeuve('banc_csv_import');
  debut = performance.now();
  const r = await importerCsv({
    module: m1,
    source: sourceMagasin(async () => base),
    utilisateur: 'banc',
    formation: false,
    peutEcrire: true,
    lire: async () => texte,
  });
  const importMs = performance.now() - debut;
  base.close();
  if (r.importees !== enregistrements.length) throw new Error(r.message);

  const fiches = Array.from({ length: fichesEcrites }, (_, i) => enregistrements[i % enregistrements.length]);
  const durees: number[] = [];
  for (let k = 0; k < 5; k++) {
    debut = performance.now();
    encoderBase64(new TextEncoder().encode(ecrireCsv(m1, fiches)));
    durees.push(performance.now() - debut);
  }
  const ecritureMs = durees.sort((a, b) => a - b)[2];
  return { lignes: enregistrements.length, sauvegardesMs, importMs, ecritureMs, fichesEcrites };
}

Object.assign(globalThis, { __mesurer: mesurer, __pret: true });
