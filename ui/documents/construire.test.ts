import { describe, expect, it } from 'vitest';
import { colonnesListe, construireFiche, construireListe, construireVierge } from './construire';
import { ID_ENTETE, preferencesParDefaut, type PreferencesTableau } from './formatTableau';
import { structureParDefaut } from '../commun/identite';
import { choisirPays } from '../commun/pays';
import { exemples, module } from './test-support/enregistrements';

const NBSP = '\u00A0';
const structure = structureParDefaut();
const jour = new Date(2026, 11, 5, 10, 0, 0);

describe('record sheet', () => {
  const m1 = module('module1');
  const [commande] = exemples('module1');

  it('portrait: one row per field under "Rubrique" / "Information enregistrée"', () => {
    const d = construireFiche(m1, commande, 'portrait', structure, jour);
    expect(d.titre).toBe('Commande ferronnerie');
    expect(d.entetes).toEqual(['Rubrique', 'Information enregistrée']);
    expect(d.lignes).toHaveLength(14);
    expect(d.largeursColonnes).toEqual([34, 66]);
    expect(d.lignes[7]).toEqual(['Prix unitaire ouvrage', `380${NBSP}000 FCFA`]);
    expect(d.lignes[8]).toEqual(['Total commande', `380${NBSP}000 FCFA`]);
    expect(d.reference).toBe('FER-ZQV-001');
    expect(d.dateDocument).toBe('05/12/2026');
    expect(d.signable).toBe(true);
    expect(d.alignements).toEqual(['left', 'left']);
  });

  it('landscape: two pairs per row, the second half shorter gets an empty pair', () => {
    const d = construireFiche(module('module2'), exemples('module2')[0], 'landscape', structure, jour);
    expect(d.entetes).toEqual(['Rubrique', 'Information', 'Rubrique', 'Information']);
    expect(d.largeursColonnes).toEqual([19, 31, 19, 31]);
    // 9 fields: 5 rows, the last with an empty right pair.
    expect(d.lignes).toHaveLength(5);
    expect(d.lignes[0].slice(0, 2)).toEqual(['Code modèle', 'OUV-ZQV-001']);
    expect(d.lignes[0].slice(2)).toEqual(['Marge nette atelier', '145000']);
    expect(d.lignes[4].slice(2)).toEqual(['', '']);
    expect(construireFiche(m1, commande, 'landscape', structure).lignes).toHaveLength(7);
  });

  it('absent values: money reads 0, text reads "—", reference falls back to the id', () => {
    const d = construireFiche(m1, { id: 'abcdef12-3456', prix_unitaire: 'n/a', nom_client: '   ' }, 'portrait', structure);
    expect(d.lignes[7][1]).toBe('0 FCFA');
    expect(d.lignes[3][1]).toBe('—');
    expect(d.reference).toBe('abcdef12');
  });
});

describe('summary list', () => {
  const m1 = module('module1');

  it('a list of one record has no totals row and carries its reference', () => {
    const d = construireListe(m1, exemples('module1').slice(0, 1), 'portrait', structure);
    expect(d.ligneTotaux).toBeUndefined();
    expect(d.reference).toBe('FER-ZQV-001');
    expect(d.titre).toBe('État — Commandes portails, grilles, charrettes et devis clients');
  });

  it('portrait list of two records: totals of "Total commande" only', () => {
    const deux = exemples('module1').slice(0, 2);
    const d = construireListe(m1, deux, 'portrait', structure);
    expect(d.entetes).toHaveLength(6);
    expect(d.reference).toBeUndefined();
    expect(d.ligneTotaux).toEqual(['TOTAL (2)', '', '', '', '', `650${NBSP}000 FCFA`]);
  });

  it('landscape list of module 1: three short fields added, never the long text', () => {
    const d = construireListe(m1, exemples('module1'), 'landscape', structure);
    expect(d.entetes).toEqual([
      'N° devis / commande',
      'Date commande',
      'Date pose / livraison',
      'Client / Propriétaire',
      'Ouvrage métallique',
      'Total commande',
      'Profilés & Tôle',
      'Nb ouvrages',
      'Prix unitaire ouvrage',
    ]);
    expect(d.entetes).not.toContain('Cotes (L×H cm), serrure & lieu pose');
    expect(d.ligneTotaux?.[5]).toBe(`765${NBSP}000 FCFA`);
    expect(d.ligneTotaux?.[8]).toBe(`540${NBSP}000 FCFA`);
    expect(d.ligneTotaux?.[7]).toBe('');
  });

  it('columns are cut to the orientation maximum', () => {
    const large = { ...m1, colonnes: m1.champs.map((c) => c.cle) };
    expect(colonnesListe(large, 'portrait')).toHaveLength(6);
    expect(colonnesListe(large, 'landscape')).toHaveLength(9);
  });

  it('module 2: the computed margin is a bare number and is not summed', () => {
    const d = construireListe(module('module2'), exemples('module2'), 'portrait', structure);
    expect(d.lignes.map((l) => l[5])).toEqual(['145000', '19000', '41000']);
    expect(d.ligneTotaux).toEqual(['TOTAL (3)', '', '', `335${NBSP}000 FCFA`, `540${NBSP}000 FCFA`, '']);
  });

  it('no money column: no totals row; a money first column still reads TOTAL', () => {
    expect(construireListe(module('module4'), exemples('module4'), 'portrait', structure).ligneTotaux).toBeUndefined();
    const premier = { ...m1, colonnes: ['montant_total', 'nom_client'] };
    expect(construireListe(premier, exemples('module1'), 'portrait', structure).ligneTotaux).toEqual(['TOTAL (3)', '']);
  });

  it('non-numeric amounts count as 0 in the sums; the currency follows the identity', () => {
    const [a, b] = exemples('module1');
    const d = construireListe(m1, [a, { ...b, montant_total: 'abc' }], 'portrait', choisirPays(structure, 'CD'));
    expect(d.lignes[1][5]).toBe('0 CDF');
    expect(d.ligneTotaux?.[5]).toBe(`380${NBSP}000 CDF`);
  });

  it('formats: header and cells resolved from the preferences, spacing from the global density', () => {
    const [a, b] = exemples('module1');
    const prefs: PreferencesTableau = {
      densiteGlobale: 'compact',
      colonnes: { nom_client: { h: 'right' } },
      cellules: { [`${b.id}::nom_client`]: { h: 'center', v: 'top' }, [`${ID_ENTETE}::numero_commande`]: { v: 'bottom' } },
    };
    const d = construireListe(m1, [a, b], 'portrait', structure, prefs);
    expect(d.densiteTableau).toBe('compact');
    expect(d.alignements).toEqual(['center', 'center', 'center', 'right', 'left', 'right']);
    expect(d.alignementsEntetes?.[0]).toEqual({ h: 'center', v: 'bottom', pad: 'compact' });
    expect(d.alignementsCellules?.[0][3]).toEqual({ h: 'right', v: 'middle', pad: 'compact' });
    expect(d.alignementsCellules?.[1][3]).toEqual({ h: 'center', v: 'top', pad: 'compact' });
  });

  it('selection title', () => {
    const d = construireListe(m1, exemples('module1'), 'portrait', structure, preferencesParDefaut(), { selection: true });
    expect(d.titre).toBe('Commandes portails, grilles, charrettes et devis clients — Sélection');
  });
});

describe('blank entry form', () => {
  it('portrait module 1: 8 headings and 12 numbered rows', () => {
    const d = construireVierge(module('module1'), structure, 'portrait', jour);
    expect(d.titre).toBe('Fiche de saisie vierge — Commandes portails, grilles, charrettes et devis clients');
    expect(d.entetes).toEqual([
      'Repère',
      'N° devis / commande',
      'Date commande',
      'Date pose / livraison',
      'Client / Propriétaire',
      'Ouvrage métallique',
      'Reporté',
      'Réf. app',
    ]);
    expect(d.lignes).toHaveLength(12);
    expect(d.lignes[0]).toEqual(['1', '', '', '', '', '', '[ ]', '']);
    expect(d.lignes[11][0]).toBe('12');
    expect(d.signable).toBe(false);
    expect(d.reference).toBeUndefined();
  });

  it('landscape: 8 fields with computed ones skipped, 10 rows', () => {
    const d = construireVierge(module('module1'), structure, 'landscape');
    expect(d.entetes).toHaveLength(11);
    expect(d.entetes).not.toContain('Total commande');
    expect(d.entetes.slice(8)).toEqual(['Prix unitaire ouvrage', 'Reporté', 'Réf. app']);
    expect(d.lignes).toHaveLength(10);
  });
});
