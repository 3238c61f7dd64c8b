import { describe, expect, it } from 'vitest';
import { calculerChamps, moduleParId, PANNEAUX_TABLEAU_BORD, type ValeursChamps } from '../../catalogue';
import { enregistrementsPourIndicateurs } from '../../workspace/enteteListe';
import { alertesSeuil, chiffresPanneau, fluxMensuel, repartitionStatuts, selectionComptee, type MoisFlux } from './chiffresTableauBord';

const [CAISSE, COMMANDES, STOCK] = PANNEAUX_TABLEAU_BORD;
if (CAISSE.genre !== 'flux_mensuel' || COMMANDES.genre !== 'statuts' || STOCK.genre !== 'alertes_seuil')
  throw new Error('ordre des panneaux');
const module1 = moduleParId('module1')!;
const module3 = moduleParId('module3')!;
const module5 = moduleParId('module5')!;

let suivant = 0;
function fiche(valeurs: ValeursChamps, enveloppe: { est_exemple?: boolean; est_formation?: boolean } = {}): ValeursChamps {
  return { id: `f-${String(++suivant).padStart(3, '0')}`, est_exemple: false, est_formation: false, ...enveloppe, ...valeurs };
}
const caisse = (date: unknown, entree: unknown, sortie: unknown, enveloppe = {}) =>
  fiche({ date_operation: date, montant_entree: entree, montant_sortie: sortie }, enveloppe);

/** The months that hold money, as "MM/AAAA": [in, out]. */
function moisNonVides(mois: MoisFlux[]): Record<string, [number, number]> {
  return Object.fromEntries(
    mois
      .filter((m) => m.entrees !== 0 || m.sorties !== 0)
      .map((m) => [`${String(m.mois).padStart(2, '0')}/${m.annee}`, [m.entrees, m.sorties]]),
  );
}

describe('cash book panel: money in and out per month', () => {
  const mi_decembre_2026 = new Date(2026, 11, 14, 9, 30);
  it.each([
    {
      cas: 'sums per month; the current month takes its later days; empty months stay at zero',
      fiches: [
        caisse('29/11/2026', 265000, 0),
        caisse('29/11/2026', 0, 175000),
        caisse('28/11/2026', '', '45 500'), // an amount stored as text that does not convert counts 0
        caisse('05/12/2026', 50000, 12000),
        caisse('31/12/2026', 1000, 0),
        caisse('15/01/2026', 7000, '300'),
      ],
      maintenant: mi_decembre_2026,
      attendu: { '01/2026': [7000, 300], '11/2026': [265000, 175000], '12/2026': [51000, 12000] },
      apres: 0,
      sansDate: 0,
    },
    {
      cas: 'records dated after this month, older than twelve months, undated or impossible dates fall outside the bars',
      fiches: [
        caisse('02/01/2027', 99999, 0),
        caisse('01/06/2030', 5, 5),
        caisse('31/12/2025', 5000, 0),
        caisse('', 1, 1),
        caisse('31/02/2026', 1, 1),
        caisse(undefined, 1, 1),
        caisse('01/12/2026', 10, 20),
      ],
      maintenant: mi_decembre_2026,
      attendu: { '12/2026': [10, 20] },
      apres: 2,
      sansDate: 3,
    },
    {
      cas: 'training records are left out, and examples once a real record exists',
      fiches: [
        caisse('10/12/2026', 1000000, 0, { est_formation: true }),
        caisse('01/12/2026', 777, 0, { est_exemple: true }),
        caisse('02/12/2026', 100, 40),
      ],
      maintenant: mi_decembre_2026,
      attendu: { '12/2026': [100, 40] },
      apres: 0,
      sansDate: 0,
    },
    {
      cas: 'examples alone are shown as the module shows them',
      fiches: [caisse('29/11/2026', 265000, 0, { est_exemple: true }), caisse('28/11/2026', 0, 45500, { est_exemple: true })],
      maintenant: mi_decembre_2026,
      attendu: { '11/2026': [265000, 45500] },
      apres: 0,
      sansDate: 0,
    },
    {
      cas: 'the window runs across the new year',
      fiches: [caisse('31/03/2025', 1, 0), caisse('01/04/2025', 2, 0), caisse('28/02/2026', 3, 0), caisse('01/04/2026', 4, 0)],
      maintenant: new Date(2026, 2, 10),
      attendu: { '04/2025': [2, 0], '02/2026': [3, 0] },
      apres: 1,
      sansDate: 0,
    },
  ])('$cas', ({ fiches, maintenant, attendu, apres, sansDate }) => {
    const { flux } = chiffresPanneau(CAISSE, module5, fiches, maintenant) as { flux: ReturnType<typeof fluxMensuel> };
    expect(flux.mois).toHaveLength(12);
    const dernier = flux.mois[11];
    expect([dernier.mois, dernier.annee]).toEqual([maintenant.getMonth() + 1, maintenant.getFullYear()]);
    // Twelve consecutive months, oldest first.
    for (let i = 1; i < 12; i++) {
      const a = flux.mois[i - 1];
      const b = flux.mois[i];
      expect(b.annee * 12 + b.mois - (a.annee * 12 + a.mois)).toBe(1);
    }
    expect(moisNonVides(flux.mois)).toEqual(attendu);
    expect([flux.dateesApres, flux.sansDate]).toEqual([apres, sansDate]);
  });

  it("the example cash records give the module indicators' totals in their month", () => {
    const exemples = module5.exemples.map((e) => fiche(calculerChamps(module5, e), { est_exemple: true }));
    const flux = fluxMensuel(CAISSE, exemples, new Date(2026, 11, 1));
    expect(moisNonVides(flux.mois)).toEqual({ '11/2026': [265000, 220500] });
  });
});

describe('orders panel: records per status and the amount still to collect', () => {
  const commande = (statut: unknown, quantite: number, prix: number, verse: number, enveloppe = {}) =>
    fiche(calculerChamps(module1, { statut, quantite, prix_unitaire: prix, montant_verse: verse }), enveloppe);

  it.each([
    {
      cas: 'the examples: one order per status but the first, 280 000 to collect',
      fiches: module1.exemples.map((e) => fiche(calculerChamps(module1, e), { est_exemple: true })),
      lignes: [
        ['Devis validé / Découpe fer', 0, 'green'],
        ['En soudure & meulage', 1, 'blue'],
        ['Antirouille & Peinture', 1, 'blue'],
        ['Posé, Livré & Soldé', 1, 'blue'],
      ],
      total: 3,
      montant: 280000,
    },
    {
      cas: 'statuses outside the options follow them by name; a cancelled order counts but owes nothing; training is left out',
      fiches: [
        commande('En soudure & meulage', 2, 100000, 50000),
        commande('Annulée', 1, 300000, 0),
        commande('', 1, 20000, 0),
        commande('En soudure & meulage', 1, 10000, 25000), // advance above the total: owes 0
        commande('Posé, Livré & Soldé', 1, 90000, 0, { est_formation: true }),
        commande('Antirouille & Peinture', 1, 1, 0, { est_exemple: true }),
      ],
      lignes: [
        ['Devis validé / Découpe fer', 0, 'green'],
        ['En soudure & meulage', 2, 'blue'],
        ['Antirouille & Peinture', 0, 'blue'],
        ['Posé, Livré & Soldé', 0, 'blue'],
        ['', 1, 'blue'],
        ['Annulée', 1, 'red'],
      ],
      total: 4,
      montant: 150000 + 20000,
    },
    {
      cas: 'no record',
      fiches: [],
      lignes: module1.champs.find((c) => c.cle === 'statut')!.options!.map((o, i) => [o, 0, i === 0 ? 'green' : 'blue']),
      total: 0,
      montant: 0,
    },
  ])('$cas', ({ fiches, lignes, total, montant }) => {
    const { repartition } = chiffresPanneau(COMMANDES, module1, fiches, new Date()) as {
      repartition: ReturnType<typeof repartitionStatuts>;
    };
    expect(repartition.lignes.map((l) => [l.statut, l.nombre, l.couleur])).toEqual(lignes);
    expect(repartition.total).toBe(total);
    expect(repartition.montant).toBe(montant);
    expect(repartition.libelleMontant).toBe('Solde à percevoir');
  });
});

describe('stock panel: items at or below their alert threshold', () => {
  const article = (designation: string, stock: unknown, seuil: unknown, enveloppe = {}) =>
    fiche({ designation, stock_actuel: stock, seuil_alerte: seuil, statut: 'Disponible' }, enveloppe);

  it.each([
    {
      cas: 'the examples: only the rods under their threshold',
      fiches: module3.exemples.map((e) => fiche(e, { est_exemple: true })),
      alertes: [['Paquets Baguettes Électrodes Rutile 2,5 mm & 3,2 mm (5 kg)', 3, 5]],
    },
    {
      cas: 'at the threshold counts, above does not, empty values count as 0; furthest below first; training left out',
      fiches: [
        article('Tôles', 4, 4),
        article('Tubes', 7, 6),
        article('Disques', 0, 10),
        article('Baguettes', '2', '5'),
        article('Serrures', '', ''),
        article('Peinture', 0, 50, { est_formation: true }),
      ],
      alertes: [
        ['Disques', 0, 10],
        ['Baguettes', 2, 5],
        ['Tôles', 4, 4],
        ['Serrures', 0, 0],
      ],
    },
    { cas: 'nothing under its threshold', fiches: [article('Tubes', 16, 6)], alertes: [] },
  ])('$cas', ({ fiches, alertes }) => {
    const { alertes: trouvees } = chiffresPanneau(STOCK, module3, fiches, new Date()) as { alertes: ReturnType<typeof alertesSeuil> };
    expect(trouvees.premieres.map((a) => [a.enregistrement.designation, a.quantite, a.seuil])).toEqual(alertes);
    expect(trouvees.nombre).toBe(alertes.length);
    for (const a of trouvees.premieres) expect(a.id).toBe(a.enregistrement.id);
  });

  // Deficits 0, -1, …, -11 in a shuffled order, ties broken by id; copies met last, with an id before the others'.
  it.each([
    {
      cas: 'a tie at the top',
      copies: [2],
      attendu: [
        ['d11', 'a-0'],
        ['d11', ''],
        ['d10', ''],
        ['d9', ''],
      ],
    },
    {
      cas: 'a tie on the last place kept',
      copies: [2, 5],
      attendu: [
        ['d11', 'a-0'],
        ['d11', ''],
        ['d10', ''],
        ['d9', 'a-1'],
      ],
    },
    {
      cas: 'a copy of the first one left out',
      copies: [2, 10],
      attendu: [
        ['d11', 'a-0'],
        ['d11', ''],
        ['d10', ''],
        ['d9', ''],
      ],
    },
  ])('lists only the furthest below their threshold, in order, and counts them all: $cas', ({ copies, attendu }) => {
    const fiches = [7, 2, 11, 0, 5, 9, 1, 4, 10, 3, 8, 6].map((d) =>
      fiche({ designation: `d${d}`, stock_actuel: 20 - d, seuil_alerte: 20 }),
    );
    copies.forEach((i, n) => fiches.push({ ...fiches[i], id: `a-${n}` }));
    const { nombre, premieres } = alertesSeuil(STOCK, fiches, 4);
    expect(nombre).toBe(12 + copies.length);
    expect(premieres.map((a) => [a.enregistrement.designation, a.id.startsWith('a-') ? a.id : ''])).toEqual(attendu);
  });
});

describe("records a panel counts: the module indicators' rule over the records outside training, in one walk", () => {
  const reel = fiche({});
  const exemple = fiche({}, { est_exemple: true });
  const formation = fiche({}, { est_formation: true });
  const exempleEnFormation = fiche({}, { est_exemple: true, est_formation: true });
  // Flags written by hand or by an older version: only `true` marks a record.
  const drapeauxTexte = fiche({}, { est_exemple: 'true' as unknown as boolean, est_formation: 1 as unknown as boolean });
  it.each([
    { cas: 'no record', fiches: [], exemples: false },
    { cas: 'real records only', fiches: [reel, drapeauxTexte], exemples: false },
    { cas: 'examples and real records: the real ones', fiches: [exemple, reel, exemple], exemples: false },
    { cas: 'examples alone', fiches: [exemple, formation], exemples: true },
    { cas: 'training alone (examples in training included): none', fiches: [formation, exempleEnFormation], exemples: false },
    { cas: 'a real record in training does not hide the examples', fiches: [exemple, formation, exempleEnFormation], exemples: true },
  ])('$cas', ({ fiches, exemples }) => {
    const attendus = enregistrementsPourIndicateurs(fiches.filter((e) => e.est_formation !== true));
    const selection = selectionComptee(fiches);
    expect(selection.comptes).toEqual(attendus);
    expect(selection.exemples).toBe(exemples);
  });
});

describe('figures kept with their record list', () => {
  it('a new list (a record changed) is computed again, the same list is not', () => {
    const avant = [caisse('01/12/2026', 10, 0)];
    const maintenant = new Date(2026, 11, 5);
    const premier = chiffresPanneau(CAISSE, module5, avant, maintenant);
    expect(chiffresPanneau(CAISSE, module5, avant, maintenant)).toBe(premier);
    const apres = [caisse('01/12/2026', 25, 0)];
    const second = chiffresPanneau(CAISSE, module5, apres, maintenant);
    expect(second.genre === 'flux_mensuel' && second.flux.mois[11].entrees).toBe(25);
    // A new month moves the window even over the same list.
    const janvier = chiffresPanneau(CAISSE, module5, avant, new Date(2027, 0, 2));
    expect(janvier.genre === 'flux_mensuel' && janvier.flux.mois[10].entrees).toBe(10);
  });
});
