import { beforeEach, describe, expect, it } from 'vitest';
import {
  filtrageSuivant,
  filtrerEnregistrements,
  normaliserRecherche,
  FILTRE_TOUS,
  TAILLE_RECHERCHE_JOINTE,
  joindreTextes,
  texteJointPret,
  type Filtrage,
} from './rechercheListe';
import { dateTriable, ordreDeChargement, trierEnregistrements, triApresClic, type ChampTriable } from './triListe';
import { basculerSelection, basculerToutSelectionner, selectionAffichee, toutEstSelectionne } from './selection';
import { etatListeMemorise, memoriserEtatListe, oublierEtatsListe } from './memoireEtatListe';
import { enregistrementsPourIndicateurs, ligneDecompte } from './enteteListe';
import { libelleEnregistrement } from '../commun/libelleEnregistrement';
import { colonnesTelephone, titreCourtTelephone, totalColonne } from './colonnesTelephone';

const montantSimple = (c: ChampTriable) => c.type === 'montant';

describe('search normalisation and filter', () => {
  const enregistrements = [
    { id: 'ex-module1-1', mode_paiement: 'MTN Mobile Money', statut: 'En cours', est_exemple: true, version_enregistrement: 1 },
    { id: 'ex-module1-2', mode_paiement: 'Espèces', statut: 'Validé', est_exemple: true, version_enregistrement: 3 },
    { id: 'a1', mode_paiement: 'ÉSPÈCES', statut: 'En cours', est_exemple: false, version_enregistrement: 2 },
  ];

  it('narrows a filtered result (with the status filter in between) exactly as filtering the whole list', () => {
    const liste = Array.from({ length: 60 }, (_, i) => ({
      id: `c${i}`,
      client: ['Kibangou', 'Mabiala', 'Ngoma'][i % 3] + ` n°${i}`,
      statut: i % 4 === 0 ? 'Validé' : 'En cours',
    }));
    let precedent: Filtrage<(typeof liste)[number]> | null = null;
    for (const [recherche, statut] of [
      ['k', FILTRE_TOUS],
      ['ki', FILTRE_TOUS],
      ['kib', 'En cours'],
      ['kiba', 'En cours'],
      ['kiban', FILTRE_TOUS],
      ['n°1', FILTRE_TOUS],
      ['n°12', FILTRE_TOUS],
    ]) {
      precedent = filtrageSuivant(precedent, liste, recherche, statut, 'statut');
      const attendu = liste.filter(
        (e) =>
          normaliserRecherche(Object.values(e).join(' ')).includes(normaliserRecherche(recherche)) &&
          (statut === FILTRE_TOUS || e.statut === statut),
      );
      expect(
        precedent.resultat.map((e) => e.id),
        `${recherche} / ${statut}`,
      ).toEqual(attendu.map((e) => e.id));
    }
  });

  it('finds in a long list (searched as one joined text) exactly the records a record-by-record search finds', () => {
    const n = TAILLE_RECHERCHE_JOINTE + 5;
    const clients = ['Kibangou', 'Mabiala', ''];
    const liste = Array.from({ length: n }, (_, i) => ({
      id: `c${i}`,
      client: i === 3 ? 'a\u0001b' : clients[i % 3] + (i % 7 === 0 ? ' kiba kiba' : ''),
      statut: i % 4 === 0 ? 'Validé' : 'En cours',
    }));
    liste[n - 1].client = 'dernier';
    const sansTexteJoint = [...liste];
    joindreTextes(liste);
    const unParUn = (recherche: string, statut: string) =>
      liste
        .filter(
          (e) =>
            normaliserRecherche(Object.values(e).join(' ')).includes(normaliserRecherche(recherche)) &&
            (statut === FILTRE_TOUS || e.statut === statut),
        )
        .map((e) => e.id);
    for (const [recherche, statut, nombre] of [
      ['c0 ', FILTRE_TOUS, 1], // the joined text's very start
      [`dernier ${normaliserRecherche(liste[n - 1].statut)}`, FILTRE_TOUS, 1], // its very end
      ['valide c1', FILTRE_TOUS, 0], // the end of one record then the start of the next: no record holds it
      ['kiba', FILTRE_TOUS, 430], // several times in some records, each kept once
      ['kiba kiba', 'En cours', -1],
      ['a\u0001b', FILTRE_TOUS, 1], // holds the separator: searched record by record
      ['c100', FILTRE_TOUS, 6],
      ['zzz', FILTRE_TOUS, 0],
    ] as [string, string, number][]) {
      const trouves = filtrerEnregistrements(liste, recherche, statut, 'statut').map((e) => e.id);
      expect(trouves, JSON.stringify(recherche)).toEqual(unParUn(recherche, statut));
      expect(filtrerEnregistrements(sansTexteJoint, recherche, statut, 'statut').map((e) => e.id)).toEqual(trouves);
      if (nombre >= 0) expect(trouves, JSON.stringify(recherche)).toHaveLength(nombre);
    }
    // a joined text built for another list (another sort) replaces this one: still the same records
    const autreTri = [...liste].reverse();
    expect(texteJointPret(liste)).toBe(true);
    joindreTextes(autreTri);
    expect([texteJointPret(liste), texteJointPret(autreTri), texteJointPret(sansTexteJoint)]).toEqual([false, true, false]);
    expect(filtrerEnregistrements(liste, 'kiba', FILTRE_TOUS, 'statut').map((e) => e.id)).toEqual(unParUn('kiba', FILTRE_TOUS));
    expect(filtrerEnregistrements(autreTri, 'kiba', FILTRE_TOUS, 'statut').map((e) => e.id)).toEqual(
      unParUn('kiba', FILTRE_TOUS).reverse(),
    );
    // held by every record: the list itself, as for a short list
    expect(filtrerEnregistrements(liste, 'c', FILTRE_TOUS, 'statut')).toBe(liste);
    expect(filtrerEnregistrements(liste, 'c', 'Validé', 'statut')).toHaveLength(Math.ceil(n / 4));
  });

  it.each([
    ['  ÉlÉphant Ça  ', 'elephant ca'],
    ['Ø 14', 'ø 14'],
    ['', ''],
  ])('normalises %j to %j', (entree, attendu) => {
    expect(normaliserRecherche(entree)).toBe(attendu);
  });

  it.each([
    ['espece', ['ex-module1-2', 'a1']],
    ['  MTN  ', ['ex-module1-1']],
    ['ex-module1', ['ex-module1-1', 'ex-module1-2']],
    ['false', ['a1']], // the flags are searchable as words
    ['zzz', []],
    ['', ['ex-module1-1', 'ex-module1-2', 'a1']],
  ])('search %j keeps %j', (recherche, ids) => {
    expect(filtrerEnregistrements(enregistrements, recherche, FILTRE_TOUS, 'statut').map((e) => e.id)).toEqual(ids);
  });

  it('combines the exact status filter with the search; a module without status ignores the filter', () => {
    expect(filtrerEnregistrements(enregistrements, 'espece', 'En cours', 'statut').map((e) => e.id)).toEqual(['a1']);
    expect(filtrerEnregistrements(enregistrements, '', 'en cours', 'statut')).toEqual([]);
    expect(filtrerEnregistrements(enregistrements, '', 'En cours', null)).toHaveLength(3);
  });

  it('filtering keystroke after keystroke gives what filtering the whole list gives', () => {
    const autre = [...enregistrements];
    // typing, erasing, typing again, the status filter changing, then the list itself changing
    const etapes: [readonly (typeof enregistrements)[number][], string, string][] = [
      [enregistrements, 'e', FILTRE_TOUS],
      [enregistrements, 'es', FILTRE_TOUS],
      [enregistrements, 'esp', FILTRE_TOUS],
      [enregistrements, 'es', FILTRE_TOUS],
      [enregistrements, 'esp', 'En cours'],
      [enregistrements, 'esp', FILTRE_TOUS],
      [enregistrements, 'espece', FILTRE_TOUS],
      [autre, 'especes', FILTRE_TOUS],
      [enregistrements, 'mtn', FILTRE_TOUS],
    ];
    let precedent: Filtrage<(typeof enregistrements)[number]> | null = null;
    for (const [liste, recherche, filtre] of etapes) {
      precedent = filtrageSuivant(precedent, liste, recherche, filtre, 'statut');
      expect(precedent.resultat, `${recherche} / ${filtre}`).toEqual(filtrerEnregistrements(liste, recherche, filtre, 'statut'));
    }
  });

  it('keeps the same list object when a typed character removes no row, and a new one otherwise', () => {
    const lignes = [
      { id: 'a', client: 'Kibangou' },
      { id: 'b', client: 'Kiba Kibangou' },
      { id: 'c', client: 'Mabiala' },
    ];
    const k = filtrageSuivant(null, lignes, 'k', FILTRE_TOUS, null);
    const ki = filtrageSuivant(k, lignes, 'ki', FILTRE_TOUS, null);
    expect(ki.resultat).toBe(k.resultat);
    const kibang = filtrageSuivant(ki, lignes, 'kibang', FILTRE_TOUS, null);
    expect(kibang.resultat).toBe(k.resultat);
    const autreListe = filtrageSuivant(kibang, [...lignes], 'kibang', FILTRE_TOUS, null);
    expect(autreListe.resultat).not.toBe(k.resultat);
    expect(autreListe.resultat.map((l) => l.id)).toEqual(['a', 'b']);
    const kiba = filtrageSuivant(ki, lignes, 'kiba k', FILTRE_TOUS, null);
    expect(kiba.resultat.map((l) => l.id)).toEqual(['b']);
  });

  it('sees a changed record as a new object', () => {
    const avant = { id: 'x', nom: 'Alpha' };
    expect(filtrerEnregistrements([avant], 'alpha', FILTRE_TOUS, null)).toHaveLength(1);
    const apres = { ...avant, nom: 'Beta' };
    expect(filtrerEnregistrements([apres], 'alpha', FILTRE_TOUS, null)).toHaveLength(0);
  });
});

describe('sorting', () => {
  it('compares amounts and integers as numbers, absent or empty as 0', () => {
    const rs = [
      { id: 'a', v: 19000 },
      { id: 'b', v: '145000' },
      { id: 'c', v: '' },
      { id: 'd', v: 'x' },
      { id: 'e', v: -5 },
    ];
    const tri = trierEnregistrements(rs, { cle: 'v', type: 'montant' }, 'v', 'asc', montantSimple);
    expect(tri.map((e) => e.id)).toEqual(['e', 'c', 'd', 'a', 'b']);
    const entier = trierEnregistrements(rs, { cle: 'v', type: 'entier' }, 'v', 'desc', montantSimple);
    expect(entier.map((e) => e.id)).toEqual(['b', 'a', 'c', 'd', 'e']);
  });

  it('sorts a computed field that is not money as text (145000 before 19000)', () => {
    const rs = [
      { id: 'a', m: 19000 },
      { id: 'b', m: 145000 },
      { id: 'c', m: 41000 },
    ];
    const tri = trierEnregistrements(rs, { cle: 'm', type: 'calcule' }, 'm', 'asc', montantSimple);
    expect(tri.map((e) => e.m)).toEqual([145000, 19000, 41000]);
  });

  it('sorts dates as AAAA-MM-JJ and keeps other texts unchanged', () => {
    expect(dateTriable('05/12/2026')).toBe('2026-12-05');
    expect(dateTriable('2026-1-5')).toBe('2026-1-5');
    const rs = [
      { id: '1', d: '05/12/2026' },
      { id: '2', d: '02/12/2026' },
      { id: '3', d: '29/11/2026' },
      { id: '4', d: '01/01/2027' },
    ];
    const tri = trierEnregistrements(rs, { cle: 'd', type: 'date' }, 'd', 'asc', montantSimple);
    expect(tri.map((e) => e.id)).toEqual(['3', '2', '1', '4']);
  });

  it('uses French collation for text (accents and case do not split the alphabet)', () => {
    const rs = ['zèbre', 'Éric', 'eric', 'arbre', 'Émile', 'ecole'].map((nom) => ({ nom }));
    const tri = trierEnregistrements(rs, { cle: 'nom', type: 'texte' }, 'nom', 'asc', montantSimple);
    expect(tri.map((e) => e.nom)).toEqual(['arbre', 'ecole', 'Émile', 'eric', 'Éric', 'zèbre']);
  });

  it('is stable in both directions: equal keys keep the loading order', () => {
    const charges = ordreDeChargement([
      { id: 'old', d: '29/11/2026', modifie_le: '2026-11-01T00:00:00.000Z' },
      { id: 'other', d: '28/11/2026', modifie_le: '2026-11-03T00:00:00.000Z' },
      { id: 'new', d: '29/11/2026', modifie_le: '2026-11-02T00:00:00.000Z' },
    ]);
    expect(charges.map((e) => e.id)).toEqual(['other', 'new', 'old']);
    const desc = trierEnregistrements(charges, { cle: 'd', type: 'date' }, 'd', 'desc', montantSimple);
    expect(desc.map((e) => e.id)).toEqual(['new', 'old', 'other']);
    const asc = trierEnregistrements(charges, { cle: 'd', type: 'date' }, 'd', 'asc', montantSimple);
    expect(asc.map((e) => e.id)).toEqual(['other', 'new', 'old']);
  });

  it('toggles the direction on the same heading and starts ascending on another', () => {
    expect(triApresClic({ colonne: 'a', sens: 'asc' }, 'a')).toEqual({ colonne: 'a', sens: 'desc' });
    expect(triApresClic({ colonne: 'a', sens: 'desc' }, 'a')).toEqual({ colonne: 'a', sens: 'asc' });
    expect(triApresClic({ colonne: 'a', sens: 'desc' }, 'b')).toEqual({ colonne: 'b', sens: 'asc' });
  });
});

describe('selection', () => {
  const tous = [
    { id: '1', s: 'A' },
    { id: '2', s: 'B' },
    { id: '3', s: 'A' },
  ];

  it('survives search and filter: hidden records stay selected, the shown subset is in list order', () => {
    let sel = basculerToutSelectionner(new Set(), tous);
    expect([...sel]).toEqual(['1', '2', '3']);
    const filtres = filtrerEnregistrements(tous, '', 'A', 's');
    expect(toutEstSelectionne(sel, filtres)).toBe(true);
    sel = basculerSelection(sel, '3');
    expect([...sel].sort()).toEqual(['1', '2']);
    expect(selectionAffichee(sel, filtres).map((e) => e.id)).toEqual(['1']);
    // Clearing from a filtered view clears everything when all shown are selected.
    sel = basculerToutSelectionner(new Set(['1', '3', '2']), filtres);
    expect(sel.size).toBe(0);
    expect(toutEstSelectionne(new Set(), [])).toBe(false);
  });
});

describe('remembered list state', () => {
  beforeEach(() => oublierEtatsListe());

  it('starts from the default sort and restores what was left, per module', () => {
    const defaut = etatListeMemorise('module5', { colonne: 'date_operation', sens: 'desc' });
    expect(defaut).toEqual({ recherche: '', filtreStatut: 'TOUS', colonneTri: 'date_operation', sensTri: 'desc', defilement: 0 });
    memoriserEtatListe('module5', { ...defaut, recherche: 'mtn', defilement: 420 });
    expect(etatListeMemorise('module5', { colonne: 'x', sens: 'asc' })).toMatchObject({
      recherche: 'mtn',
      defilement: 420,
      colonneTri: 'date_operation',
    });
    expect(etatListeMemorise('module1', { colonne: 'date_livraison', sens: 'asc' }).recherche).toBe('');
  });
});

describe('header count and indicator records', () => {
  const ex = { id: 'e', est_exemple: true };
  const reel = { id: 'r', est_exemple: false };
  it.each([
    [[ex, ex, ex], true, '3 éléments (exemples)'],
    [[ex, reel], true, '2 éléments'],
    [[reel], false, '1 élément · Lecture seule'],
    [[], true, '0 élément'],
    [[ex], false, '1 élément (exemples) · Lecture seule'],
  ])('%#: reads %j', (liste, peutEcrire, attendu) => {
    expect(ligneDecompte(liste, peutEcrire)).toBe(attendu);
  });

  it('gives indicators the real records, or the examples when only they remain', () => {
    expect(enregistrementsPourIndicateurs([ex, reel, ex])).toEqual([reel]);
    expect(enregistrementsPourIndicateurs([ex, ex])).toHaveLength(2);
  });
});

describe('record label', () => {
  it.each([
    [{ id: 'i', nom_complet: '  M. X ', designation: 'D' }, 'M. X'],
    [{ id: 'i', numero_commande: 'FER-1', nom_client: 'Y' }, 'FER-1'],
    [{ id: 'i', code_ouvrage: ' ', reference_x: 'R-2' }, 'R-2'],
    [{ id: 'i-only', nom: 'n' }, 'i-only'],
  ])('%#', (e, attendu) => {
    expect(libelleEnregistrement(e)).toBe(attendu);
  });
});

describe('phone columns', () => {
  it.each([
    ['Immatriculation (plaque)', 'Véhicule'],
    ['N° devis / commande', 'Réf.'],
    ['Numéro de lot', 'Réf.'],
    ['Catégorie', 'Cat.'],
    ['Date commande', 'Date'],
    ['Montant réellement versé', 'Versé'],
    ['Reste à verser', 'Arriéré'],
    ['Coût total', 'Coût'],
    ['Total commande', 'Total'],
    ['Entrée caisse', 'Entrée caisse'],
    ['Nom modèle / Ouvrage fer', 'Nom modèle /'],
    ['Coût fer, baguettes & antirouille', 'Coût'],
    ['Prix achat unitaire (FCFA)', 'Prix'],
  ])('short heading of %j is %j', (libelle, attendu) => {
    expect(titreCourtTelephone(libelle)).toBe(attendu);
  });

  const champs = [
    { cle: 'ref', libelle: 'N° pièce', type: 'texte' },
    { cle: 'd', libelle: 'Date', type: 'date' },
    { cle: 'nom', libelle: 'Nom', type: 'texte' },
    { cle: 'qte', libelle: 'Quantité', type: 'entier' },
    { cle: 'm', libelle: 'Montant', type: 'montant' },
    { cle: 'statut', libelle: 'Statut', type: 'statut' },
  ];
  const montant = (c: { type: string }) => c.type === 'montant';

  it('keeps the first column, the money column and the status column last', () => {
    expect(colonnesTelephone(champs, ['ref', 'd', 'nom', 'qte', 'm'], montant).map((c) => c.cle)).toEqual(['ref', 'd', 'm']);
    const avecStatut = colonnesTelephone(champs, ['ref', 'nom', 'statut', 'm'], montant);
    expect(avecStatut.map((c) => [c.cle, c.alignement])).toEqual([
      ['ref', 'gauche'],
      ['m', 'droite'],
      ['statut', 'centre'],
    ]);
    expect(colonnesTelephone(champs, ['ref', 'nom', 'qte', 'statut'], montant).map((c) => [c.cle, c.alignement])).toEqual([
      ['ref', 'gauche'],
      ['nom', 'gauche'],
      ['statut', 'centre'],
    ]);
  });

  it('totals skip non-numeric values and round to cents', () => {
    expect(totalColonne([{ m: 0.1 }, { m: '0.2' }, { m: 'abc' }, { m: '' }, {}], 'm')).toBe(0.3);
  });
});

describe('rows drawn in long lists', () => {
  it('draws every row of a short list and a window with margins in a long one', async () => {
    const { plageVisible, LIGNES_SANS_FENETRE } = await import('./lignesVisibles');
    expect(plageVisible(LIGNES_SANS_FENETRE, 40, 0, 99999, 800)).toEqual({ debut: 0, fin: LIGNES_SANS_FENETRE });
    // Table at 300 px, rows of 40 px, window of 800 px scrolled to 4300 px: rows 100 to 120 in view.
    expect(plageVisible(5000, 40, 300, 4300, 800)).toEqual({ debut: 92, fin: 128 });
    expect(plageVisible(5000, 40, 300, 0, 800)).toEqual({ debut: 0, fin: 21 });
    // Scrolled beyond a list that just became shorter: nothing drawn, all height in the spacer.
    expect(plageVisible(200, 40, 0, 50000, 800)).toEqual({ debut: 200, fin: 200 });
  });
});
