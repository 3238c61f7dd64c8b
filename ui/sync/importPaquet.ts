// Applying a read package inside one transaction: the deletions it carries, then its records,
// each decided against this device's state and the common base (`deciderEchange`). Records
// changed on both sides in different fields are merged on the spot; the rest is queued for a person.
import {
  EMPREINTE_SUPPRIMEE,
  baseDe,
  ecrireBaseDans,
  empreinteContenu,
  estObjet,
  estTableModule,
  journaliserDans,
  lireBaseDans,
  type BaseCommune,
  type Enregistrement,
  type TransactionEcriture,
} from '../store';
import { cleTombstone, ecrireTombstonesDans, fusionnerListeTombstones, lireTombstonesDans } from '../store/tombstones';
import type { ElementConflit } from './conflits';
import { deciderEchange, type EtatFiche } from './decisionEchange';
import { analyserFusion } from './fusionChamps';
import type { PaquetLu, ResultatImport } from './paquetSync';
import { ecrireResolutionDans } from './resolution';

/** "Appareil zqv-1a2b3c4d": the sender as the dialog names it. */
export function nomAppareil(appareil: string): string {
  return appareil ? `Appareil ${appareil}` : 'Autre appareil';
}

export async function appliquerPaquet(
  tx: TransactionEcriture,
  paquet: PaquetLu,
  utilisateur: string,
  appareilLocal: string,
): Promise<ResultatImport> {
  const avecBases = paquet.bases !== null;
  const basesDistantes = paquet.bases ?? new Map<string, BaseCommune>();
  // Bases are read one by one, only for the records that differ: most records of a package are
  // the same on both sides, and reading every base would cost as much as reading every record.
  const bases = new Map<string, BaseCommune | undefined>();
  const baseLocale = async (table: string, id: string): Promise<BaseCommune | undefined> => {
    const cle = `${table}|${id}`;
    if (!bases.has(cle)) bases.set(cle, await lireBaseDans(tx, table, id));
    return bases.get(cle);
  };
  const tombstonesLocales = await lireTombstonesDans(tx);
  const supprimesIci = new Set(tombstonesLocales.map((t) => cleTombstone(t)));
  const origine = nomAppareil(paquet.appareil);
  const resultat: ResultatImport = { ajoutes: 0, remplaces: 0, supprimes: 0, fusionnes: 0, conflits: [] };
  const basesNouvelles = new Map<string, { table: string; id: string; base: BaseCommune }>();
  /** Tombstones of the package that stay out of the local list (a conflict, or older than our state). */
  const tombstonesEcartees = new Set<string>();
  /** Local tombstones of records the package brings back after seeing their deletion. */
  const tombstonesLevees = new Set<string>();
  const fusions: ElementConflit[] = [];

  const locaux = new Map<string, Map<string, Enregistrement>>();
  const locauxDe = async (table: string) => {
    let m = locaux.get(table);
    if (!m) {
      m = new Map(((await tx.objectStore(table).getAll()) as Enregistrement[]).map((e) => [String(e.id), e]));
      locaux.set(table, m);
    }
    return m;
  };
  const etatLocal = (cle: string, local: Enregistrement | undefined): EtatFiche =>
    local ? { enregistrement: local } : supprimesIci.has(cle) ? { supprime: true } : null;

  /** The base values both sides changed from, when known. */
  const valeursBase = (cle: string): Enregistrement | null => {
    const bd = basesDistantes.get(cle);
    const bl = bases.get(cle);
    if (bd) {
      if (bd.valeurs) return bd.valeurs as Enregistrement;
      if (bl?.valeurs && bl.empreinte === bd.empreinte) return bl.valeurs as Enregistrement;
      return null;
    }
    return !avecBases && bl?.valeurs ? (bl.valeurs as Enregistrement) : null;
  };

  // Every listed table read up front, in one queue of requests.
  await Promise.all(paquet.tables.map((t) => locauxDe(t.table)));

  const enTables = new Set<string>();
  for (const { table, enregistrements } of paquet.tables) for (const e of enregistrements) enTables.add(`${table}|${e.id}`);

  // 1. The deletions. In a package with bases, a record present in its tables speaks for itself.
  for (const t of paquet.tombstones) {
    if (!estObjet(t) || !estTableModule(t.table) || t.id === undefined || t.id === null || String(t.id) === '') continue;
    const table = t.table;
    const id = String(t.id);
    const cle = `${table}|${id}`;
    if (avecBases && enTables.has(cle)) continue;
    const store = tx.objectStore(table);
    const parId = await locauxDe(table);
    const local = parId.get(id);
    const decision = deciderEchange({
      local: etatLocal(cle, local),
      distant: { supprime: true },
      baseLocale: await baseLocale(table, id),
      baseDistante: basesDistantes.get(cle),
      avecBases,
    });
    const baseSupprimee = {
      version_enregistrement: basesDistantes.get(cle)?.version_enregistrement ?? bases.get(cle)?.version_enregistrement ?? 0,
      empreinte: EMPREINTE_SUPPRIMEE,
    };
    if (decision.type === 'prendre' || decision.type === 'identique') {
      if (local) {
        await store.delete(id);
        parId.delete(id);
        resultat.supprimes++;
      }
      supprimesIci.add(cle);
      if (bases.get(cle)?.empreinte !== EMPREINTE_SUPPRIMEE) basesNouvelles.set(cle, { table, id, base: baseSupprimee });
    } else {
      tombstonesEcartees.add(cle);
      if (decision.type === 'conflit' && local) {
        const base = valeursBase(cle);
        resultat.conflits.push({ table, id, local, distant: base ?? local, source: 'paquet', suppression: 'distant', base, origine });
      }
    }
  }
  if (resultat.supprimes > 0) await journaliserDans(tx, utilisateur, 'SYNC_TOMBSTONES', 'sync_locale', `nb=${resultat.supprimes}`);

  // 2. The records, table by table, in package order.
  for (const { table, enregistrements } of paquet.tables) {
    const store = tx.objectStore(table);
    const parId = await locauxDe(table);
    const ecritures: Promise<unknown>[] = [];
    for (const distant of enregistrements) {
      const id = String(distant.id);
      const cle = `${table}|${id}`;
      const local = parId.get(id);
      const retenirDistant = () => basesNouvelles.set(cle, { table, id, base: baseDe(distant) });
      if (local && empreinteContenu(local) === empreinteContenu(distant)) {
        // Same content under a higher number: the number is taken too, so both sides count alike.
        if (Number(distant.version_enregistrement) > Number(local.version_enregistrement)) {
          ecritures.push(store.put(distant));
          parId.set(id, distant);
          resultat.remplaces++;
          retenirDistant();
        }
        continue;
      }
      const etat = etatLocal(cle, local);
      const decision = deciderEchange({
        local: etat,
        distant: { enregistrement: distant },
        baseLocale: await baseLocale(table, id),
        baseDistante: basesDistantes.get(cle),
        avecBases,
      });
      if (decision.type === 'identique') {
        retenirDistant();
      } else if (decision.type === 'prendre') {
        ecritures.push(store.put(distant));
        parId.set(id, distant);
        if (local) resultat.remplaces++;
        else resultat.ajoutes++;
        if (etat && 'supprime' in etat && !decision.anciennesRegles) tombstonesLevees.add(cle);
        retenirDistant();
      } else if (decision.type === 'conflit') {
        const base = valeursBase(cle);
        if (!local) {
          resultat.conflits.push({ table, id, local: base ?? distant, distant, source: 'paquet', suppression: 'local', base, origine });
          continue;
        }
        const element: ElementConflit = { table, id, local, distant, source: 'paquet', base, origine };
        if (base && analyserFusion(table, base, local, distant).questions.length === 0) fusions.push(element);
        else resultat.conflits.push(element);
      }
    }
    await Promise.all(ecritures);
  }

  // 3. The local tombstone list: the package's deletions that applied, without the records it brought back.
  const gardees = tombstonesLocales.filter((t) => !tombstonesLevees.has(cleTombstone(t)));
  const ajoutees = paquet.tombstones.filter((t) => !(estObjet(t) && tombstonesEcartees.has(`${t.table}|${t.id}`)));
  if (paquet.tombstones.length > 0 || gardees.length !== tombstonesLocales.length) {
    await ecrireTombstonesDans(tx, fusionnerListeTombstones(gardees, ajoutees));
  }
  await Promise.all([...basesNouvelles.values()].map((b) => ecrireBaseDans(tx, b.table, b.id, b.base)));

  // 4. Both sides changed, in different fields: merged now, each with its journal entry.
  for (const element of fusions) {
    await ecrireResolutionDans(tx, element, { reponses: {} }, utilisateur, appareilLocal);
    resultat.fusionnes = (resultat.fusionnes ?? 0) + 1;
  }
  return resultat;
}
