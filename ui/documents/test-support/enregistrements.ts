// Records of the catalogue's examples, with their computed fields and ids, for document tests.
import { calculerChamps, moduleParId, type DefinitionModule } from '../../catalogue';
import type { ValeursChamps } from '../../catalogue';

export function module(id: string): DefinitionModule {
  const m = moduleParId(id);
  if (!m) throw new Error(`module ${id} absent`);
  return m;
}

export function exemples(id: string): ValeursChamps[] {
  const m = module(id);
  return m.exemples.map((e, i) => calculerChamps(m, { ...e, id: `${id}-exemple-${i + 1}-0000-4000-8000` }));
}

/** `n` records of module 1, numbered, with varied amounts. */
export function commandes(n: number): ValeursChamps[] {
  const m = module('module1');
  const base = m.exemples[0];
  return Array.from({ length: n }, (_, i) =>
    calculerChamps(m, {
      ...base,
      id: `cmd-${String(i + 1).padStart(4, '0')}`,
      numero_commande: `FER-T-${String(i + 1).padStart(4, '0')}`,
      nom_client: `Client n° ${i + 1}`,
      quantite: (i % 3) + 1,
      prix_unitaire: 10000 + i * 1000,
      montant_verse: 5000,
    }),
  );
}
