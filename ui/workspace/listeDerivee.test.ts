import { beforeEach, describe, expect, it } from 'vitest';
import { MODULES, evaluerIndicateur } from '../catalogue';
import { listeTriee, pourIndicateursListeEntiere, preparerListes, valeursIndicateurs } from './listeDerivee';
import { derniereListe, listeDuMode, oublierListes } from './memoireListes';
import { memoriserEtatListe, oublierEtatsListe } from './memoireEtatListe';
import type { SourceEnregistrements } from '../store/sourceEnregistrements';
import type { ValeursChamps } from '../catalogue';

const [m1, m2, m3] = MODULES;

function lignes(n: number, table: string): ValeursChamps[] {
  return Array.from({ length: n }, (_, i) => ({
    id: `${table}-${i}`,
    modifie_le: `2026-01-${String(1 + (i % 28)).padStart(2, '0')}T00:00:00.000Z`,
    est_formation: i === 0,
    est_exemple: false,
    montant_total: (i * 7919) % 1000,
    nom_client: `Client ${(i * 31) % 17}`,
  }));
}

function sourceDe(tables: Record<string, readonly ValeursChamps[] | Error>): SourceEnregistrements {
  return {
    lireTout: async (table) => {
      const t = tables[table];
      if (t instanceof Error) throw t;
      return t ?? [];
    },
  } as SourceEnregistrements;
}

/** Runs each idle step at once, and tells when the preparation has gone through every module. */
async function preparer(source: SourceEnregistrements, modules = MODULES) {
  const etapes: (() => void)[] = [];
  const annuler = preparerListes(modules, source, (suite) => etapes.push(suite));
  for (let i = 0; i < 50 && etapes.length > 0; i++) {
    etapes.shift()!();
    await new Promise((ok) => setTimeout(ok, 0));
  }
  return annuler;
}

beforeEach(() => {
  oublierListes();
  oublierEtatsListe();
});

describe('lists prepared while idle', () => {
  it('leaves for each module the list, the remembered sort and the indicators the workspace reads', async () => {
    const tables = { [m1.table]: lignes(40, m1.table), [m2.table]: lignes(25, m2.table) };
    memoriserEtatListe(m2.id, { recherche: '', filtreStatut: 'TOUS', colonneTri: m2.colonnes[0], sensTri: 'desc', defilement: 0 });
    await preparer(sourceDe(tables));

    for (const [module, tri] of [
      [m1, m1.triDefaut],
      [m2, { colonne: m2.colonnes[0], sens: 'desc' as const }],
    ] as const) {
      const gardes = derniereListe(module.table, false)!;
      expect(gardes).toBe(listeDuMode(tables[module.table], false));
      expect(gardes).toHaveLength(tables[module.table].length - 1);
      // The workspace asks for the same sort and indicators: it gets what was prepared, not a new computation.
      const tries = listeTriee(module, gardes, tri);
      expect(listeTriee(module, gardes, tri)).toBe(tries);
      const pourIndicateurs = pourIndicateursListeEntiere(gardes, tries);
      const valeurs = valeursIndicateurs(module, pourIndicateurs);
      expect(valeursIndicateurs(module, pourIndicateurs)).toBe(valeurs);
      expect(valeurs).toEqual(module.indicateurs.map((i) => evaluerIndicateur(i, gardes)));
    }
  });

  it('goes on past a module whose read fails, and stops when cancelled', async () => {
    const tables = { [m1.table]: new Error('lecture impossible'), [m2.table]: lignes(5, m2.table), [m3.table]: lignes(5, m3.table) };
    await preparer(sourceDe(tables), [m1, m2]);
    expect(derniereListe(m1.table, false)).toBeUndefined();
    expect(derniereListe(m2.table, false)).toHaveLength(4);

    oublierListes();
    const etapes: (() => void)[] = [];
    const annuler = preparerListes([m2, m3], sourceDe(tables), (suite) => etapes.push(suite));
    annuler();
    etapes.forEach((e) => e());
    await new Promise((ok) => setTimeout(ok, 0));
    expect(derniereListe(m2.table, false)).toBeUndefined();
  });
});
