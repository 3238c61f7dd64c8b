import { describe, expect, it } from 'vitest';
import {
  APPLICATION,
  MODULES,
  MODULES_PRINCIPAUX,
  MODULES_SECONDAIRES,
  valeurAutomatique,
  calculerChamps,
  evaluerIndicateur,
  champParCle,
  premierDocument,
  valeursInitiales,
  moduleParId,
  moduleParTable,
  texteArgent,
  champStatut,
  type ValeursChamps,
  type Formule,
  type DefinitionModule,
} from './index';

const mod = (id: string) => moduleParId(id)!;
const indicators = (m: DefinitionModule, records: ValeursChamps[]) => m.indicateurs.map((i) => evaluerIndicateur(i, records));
const withComputed = (m: DefinitionModule) => m.exemples.map((e) => calculerChamps(m, e));

describe('catalogue structure', () => {
  it('lists the five modules in order and finds them by id and table', () => {
    expect(MODULES.map((m) => m.id)).toEqual(['module1', 'module2', 'module3', 'module4', 'module5']);
    expect(MODULES_PRINCIPAUX.map((m) => m.id)).toEqual(['module1', 'module2', 'module3']);
    expect(MODULES_SECONDAIRES.map((m) => m.id)).toEqual(['module4', 'module5']);
    expect(moduleParTable('stocks_acier')?.id).toBe('module3');
    expect(moduleParTable('caisse_ferronnerie')).toBe(mod('module5'));
    expect(moduleParId('module6')).toBeUndefined();
    expect(moduleParTable('inconnue')).toBeUndefined();
    expect(APPLICATION.identifiantPaquet).toBe('com.velkor.ferlando');
  });

  it.each(MODULES.map((m) => [m.id, m] as const))('%s is self-consistent', (_id, m) => {
    const keys = m.champs.map((f) => f.cle);
    expect(new Set(keys).size).toBe(keys.length);
    expect(champStatut(m).cle).toBe('statut');
    expect(m.champs.filter((f) => f.type === 'statut')).toHaveLength(1);
    for (const c of [...m.colonnes, m.triDefaut.colonne]) expect(keys).toContain(c);
    expect(m.exemples).toHaveLength(3);
    for (const e of m.exemples) for (const k of Object.keys(e)) expect(champParCle(m, k)?.type).not.toBe('calcule');
    expect(premierDocument(m)).toMatchObject({ format: 'A4', signable: true });
    // Formulas may read only non-calculated fields of the module: one pass in form order is enough.
    const read = (f: Formule): string[] =>
      'champ' in f
        ? [f.champ]
        : 'nombre' in f
          ? []
          : 'auMoinsZero' in f
            ? read(f.auMoinsZero)
            : 'produit' in f
              ? f.produit.flatMap(read)
              : 'somme' in f
                ? f.somme.flatMap(read)
                : f.difference.flatMap(read);
    for (const f of m.champs.filter((c) => c.calcule)) {
      for (const k of read(f.calcule!)) expect(champParCle(m, k)?.type, `${f.cle} reads ${k}`).toMatch(/entier|montant/);
    }
  });

  it('cannot be changed at run time', () => {
    expect(() => {
      (MODULES[0].champs[0] as { libelle: string }).libelle = 'x';
    }).toThrow();
    expect(Object.isFrozen(mod('module3').exemples[1])).toBe(true);
  });
});

describe('calculated fields', () => {
  it('adds the computed values of the examples', () => {
    expect(withComputed(mod('module1')).map((r) => [r.montant_total, r.reste_a_payer])).toEqual([
      [380000, 160000],
      [270000, 120000],
      [115000, 0],
    ]);
    expect(withComputed(mod('module2')).map((r) => r.marge_unitaire)).toEqual([145000, 19000, 41000]);
    expect(withComputed(mod('module3')).map((r) => r.valeur_stock)).toEqual([152000, 25500, 192000]);
  });

  it.each([
    ['module1', { quantite: 2, prix_unitaire: 1000, montant_verse: 5000 }, { montant_total: 2000, reste_a_payer: 0 }],
    ['module1', { quantite: '3', prix_unitaire: '2500', montant_verse: '' }, { montant_total: 7500, reste_a_payer: 7500 }],
    ['module1', { quantite: 'abc', prix_unitaire: 1000 }, { montant_total: 0, reste_a_payer: 0 }],
    ['module1', { quantite: -2, prix_unitaire: 1000, montant_verse: -500 }, { montant_total: 0, reste_a_payer: 500 }],
    ['module2', { prix_unitaire: 50000, cout_revient: 60000 }, { marge_unitaire: 0 }],
    ['module3', { stock_actuel: 4 }, { valeur_stock: 0 }],
  ])('%s %j gives %j', (id, record, expected) => {
    const result = calculerChamps(mod(id), record as ValeursChamps);
    expect(result).toMatchObject({ ...record, ...expected });
  });

  it('does not change the record it is given', () => {
    const record = { quantite: 2, prix_unitaire: 10 };
    calculerChamps(mod('module1'), record);
    expect(record).toEqual({ quantite: 2, prix_unitaire: 10 });
  });
});

describe('indicators', () => {
  it('read the figures of the fifteen examples', () => {
    expect(indicators(mod('module1'), withComputed(mod('module1')))).toEqual([765000, 280000, 2, 3]);
    expect(indicators(mod('module2'), withComputed(mod('module2')))).toEqual([68333, 2, 3]);
    expect(indicators(mod('module3'), withComputed(mod('module3')))).toEqual([369500, 1, 3]);
    expect(indicators(mod('module4'), withComputed(mod('module4')))).toEqual([1, 3]);
    expect(indicators(mod('module5'), withComputed(mod('module5')))).toEqual([265000, 220500, 44500, 3]);
    expect(texteArgent(evaluerIndicateur(mod('module2').indicateurs[0], withComputed(mod('module2'))))).toBe('68\u00A0333 FCFA');
  });

  it('give 0 for every indicator without records', () => {
    for (const m of MODULES) expect(indicators(m, [])).toEqual(m.indicateurs.map(() => 0));
  });

  it('leave cancelled orders out of the sums but count them', () => {
    const m = mod('module1');
    const records = [
      ...withComputed(m),
      calculerChamps(m, { quantite: 1, prix_unitaire: 90000, montant_verse: 0, statut: 'Annulée' }),
      calculerChamps(m, { quantite: 1, prix_unitaire: 10000, montant_verse: 0 }),
    ];
    expect(indicators(m, records)).toEqual([775000, 290000, 4, 5]);
  });

  it('average the margin recomputed from price and cost, clamped at zero, halves upward', () => {
    const m = mod('module2');
    const records = [
      { prix_unitaire: 100, cout_revient: 200, marge_unitaire: -100 },
      { prix_unitaire: 3, cout_revient: 0, marge_unitaire: 999 },
    ];
    expect(evaluerIndicateur(m.indicateurs[0], records)).toBe(2); // (0 + 3) / 2 = 1.5
    expect(evaluerIndicateur(m.indicateurs[0], [{ prix_unitaire: 5, cout_revient: 0 }, {}, {}])).toBe(2);
  });

  it('count each stock alert once, a stock at its threshold included', () => {
    const m = mod('module3');
    const records = [
      { stock_actuel: 5, seuil_alerte: 5, statut: 'Disponible' },
      { stock_actuel: 0, seuil_alerte: 5, statut: 'Rupture' },
      { stock_actuel: 50, seuil_alerte: 5, statut: 'Stock bas à racheter' },
      { stock_actuel: 6, seuil_alerte: 5, statut: 'Disponible' },
      { stock_actuel: 60, seuil_alerte: 5, statut: 'Rupture' },
    ];
    expect(evaluerIndicateur(m.indicateurs[1], records)).toBe(4);
  });

  it('let the net result of the cash book go negative', () => {
    const m = mod('module5');
    expect(evaluerIndicateur(m.indicateurs[2], [{ montant_entree: 1000, montant_sortie: 4500 }])).toBe(-3500);
  });
});

describe('default values', () => {
  const now = new Date(2026, 11, 5, 10, 30, 0);

  it('numbers with the year and the last four digits of the millisecond clock', () => {
    const numero = champParCle(mod('module1'), 'numero_commande')!;
    const digits = String(now.getTime() % 10000).padStart(4, '0');
    expect(valeurAutomatique(numero, now)).toBe(`COM-2026-${digits}`);
    expect(valeurAutomatique(numero, new Date(now.getTime() + 10000))).toBe(`COM-2026-${digits}`);
    expect(valeurAutomatique(numero, new Date(now.getTime() + 7))).not.toBe(valeurAutomatique(numero, now));
    expect(valeurAutomatique(champParCle(mod('module5'), 'date_operation')!, now)).toBe('05/12/2026');
    expect(valeurAutomatique(champParCle(mod('module5'), 'statut')!, now)).toBeUndefined();
  });

  it('open a new record with rules, today, first options and empty values', () => {
    const values = valeursInitiales(mod('module1'), now);
    expect(values).toMatchObject({
      date_commande: '05/12/2026',
      date_livraison: '05/12/2026',
      nom_client: '',
      ouvrage_fer: 'Portail coulissant / 2 battants',
      quantite: '',
      prix_unitaire: '',
      montant_total: 0,
      reste_a_payer: 0,
      mode_paiement: 'Espèces',
      statut: 'Devis validé / Découpe fer',
      observations: '',
    });
    expect(values.numero_commande).toMatch(/^COM-2026-\d{4}$/);
  });
});
