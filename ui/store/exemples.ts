// Demonstration records: generated from the catalogue's examples, cleared on request.
import { MODULES, calculerChamps } from '../catalogue';
import { dansTransaction, type Base } from './base';
import type { Enregistrement } from './enregistrements';
import { maintenantIso } from './identifiants';
import { journaliser } from './journal';

/** Identifier of the n-th example (from 1) of a module, e.g. ex-module1-1. */
export function idExemple(moduleId: string, n: number): string {
  return `ex-${moduleId}-${n}`;
}

/** Adds the examples missing from their module stores and audits the count, even 0. */
export async function genererExemples(base: Base, utilisateur: string): Promise<number> {
  const maintenant = maintenantIso();
  let crees = 0;
  for (const module of MODULES) {
    crees += await dansTransaction(base, [module.table], async (tx) => {
      const store = tx.objectStore(module.table);
      let n = 0;
      for (const [i, exemple] of module.exemples.entries()) {
        const id = idExemple(module.id, i + 1);
        if ((await store.getKey(id)) !== undefined) continue;
        const enregistrement: Enregistrement = {
          ...calculerChamps(module, { ...exemple }),
          id,
          op_uuid: `op-${id}`,
          version_enregistrement: 1,
          cree_le: maintenant,
          modifie_le: maintenant,
          est_exemple: true,
          est_formation: false,
        };
        await store.put(enregistrement);
        n++;
      }
      return n;
    });
  }
  await journaliser(base, utilisateur, 'GENERATION_EXEMPLES', 'tous_modules', `nb=${crees}`);
  return crees;
}

/** Deletes every record whose `est_exemple` is exactly true (no tombstone) and audits the count. */
export async function effacerExemples(base: Base, utilisateur: string): Promise<number> {
  let effaces = 0;
  for (const module of MODULES) {
    effaces += await dansTransaction(base, [module.table], async (tx) => {
      let n = 0;
      for (let c = await tx.objectStore(module.table).openCursor(); c; c = await c.continue()) {
        if ((c.value as Partial<Enregistrement>).est_exemple === true) {
          await c.delete();
          n++;
        }
      }
      return n;
    });
  }
  await journaliser(base, utilisateur, 'EFFACEMENT_EXEMPLES', 'tous_modules', `nb=${effaces}`);
  return effaces;
}
