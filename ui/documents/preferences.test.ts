import { describe, expect, it } from 'vitest';
import {
  alignementParDefaut,
  CLE_FORMAT_TABLEAU,
  definirDensiteGlobale,
  definirFormatCellule,
  definirFormatColonne,
  ecrirePreferencesTableau,
  ID_ENTETE,
  libelleBoutonAlignement,
  lireMagasinFormats,
  lirePreferencesTableau,
  reinitialiserPreferencesTableau,
  resoudreFormat,
} from './formatTableau';
import {
  choisirOrientation,
  CLE_ORIENTATION,
  indicationRecommandee,
  lireOrientations,
  messageOrientationEnregistree,
  ORIENTATIONS_RECOMMANDEES,
  reinitialiserOrientations,
} from './orientation';
import { stockageEnPanne, StockageMemoire } from '../platform/stockageEssai';

describe('orientation preferences', () => {
  it('reads defaults when absent, unparsable or storage is unusable', () => {
    expect(lireOrientations(new StockageMemoire())).toEqual(ORIENTATIONS_RECOMMANDEES);
    expect(lireOrientations(new StockageMemoire({ [CLE_ORIENTATION]: '{pas du json' }))).toEqual(ORIENTATIONS_RECOMMANDEES);
    expect(lireOrientations(new StockageMemoire({ [CLE_ORIENTATION]: '["portrait"]' }))).toEqual(ORIENTATIONS_RECOMMANDEES);
    expect(lireOrientations(stockageEnPanne)).toEqual(ORIENTATIONS_RECOMMANDEES);
    expect(lireOrientations(null)).toEqual(ORIENTATIONS_RECOMMANDEES);
  });

  it('a value that is not exactly portrait/landscape takes its default, the others stay', () => {
    const s = new StockageMemoire({ [CLE_ORIENTATION]: JSON.stringify({ liste: 'paysage', fiche: 'landscape', vierge: 'Portrait' }) });
    expect(lireOrientations(s)).toEqual({ ...ORIENTATIONS_RECOMMANDEES, fiche: 'landscape' });
  });

  it('setting a kind also sets the last choice and writes the whole object', () => {
    const s = new StockageMemoire();
    const prefs = choisirOrientation('fiche', 'landscape', s);
    expect(prefs.fiche).toBe('landscape');
    expect(prefs.derniere).toBe('landscape');
    expect(JSON.parse(s.values.get(CLE_ORIENTATION)!)).toEqual(prefs);
    expect(lireOrientations(s).liste).toBe('landscape');
  });

  it('storage failures are ignored: the new values still come back', () => {
    const prefs = choisirOrientation('liste', 'portrait', stockageEnPanne);
    expect(prefs.liste).toBe('portrait');
    expect(reinitialiserOrientations(stockageEnPanne)).toEqual(ORIENTATIONS_RECOMMANDEES);
  });

  it('reset removes the entry', () => {
    const s = new StockageMemoire();
    choisirOrientation('vierge', 'portrait', s);
    expect(reinitialiserOrientations(s)).toEqual(ORIENTATIONS_RECOMMANDEES);
    expect(s.values.has(CLE_ORIENTATION)).toBe(false);
  });

  it('settings texts', () => {
    expect(messageOrientationEnregistree('fiche', 'landscape')).toBe('Orientation des fiches individuelles enregistrée : Paysage.');
    expect(messageOrientationEnregistree('vierge', 'portrait')).toBe('Orientation des fiches vierges enregistrée : Portrait.');
    expect(indicationRecommandee('liste')).toBe('(Recommandé : Paysage)');
  });
});

describe('default column alignment', () => {
  it.each([
    ['prix_unitaire', 'montant', 'right'],
    ['quantite', 'entier', 'right'],
    ['montant_total', 'calcule', 'right'],
    ['marge_unitaire', 'calcule', 'left'],
    ['moyenne_note', 'calcule', 'right'],
    ['frais_dossier', 'texte', 'right'],
    ['net_a_payer', 'texte', 'left'],
    ['date_commande', 'date', 'center'],
    ['statut', 'statut', 'center'],
    ['numero_commande', 'texte', 'center'],
    ['Code_Ouvrage', 'texte', 'center'],
    ['id', 'texte', 'center'],
    ['id client', 'texte', 'center'],
    ['idee', 'texte', 'left'],
    ['etat_piece', 'select', 'center'],
    ['nom_client', 'texte', 'left'],
  ] as const)('%s (%s) → %s', (cle, type, attendu) => {
    expect(alignementParDefaut(cle, type)).toBe(attendu);
  });
});

describe('table format preferences', () => {
  it('a cell overrides its column, the header keeps its own setting or the column one', () => {
    const s = new StockageMemoire();
    definirFormatColonne('module1', 'nom_client', { h: 'right' }, s);
    const prefs = definirFormatCellule('module1', 'r2', 'nom_client', { h: 'center' }, s);
    expect(resoudreFormat(prefs, 'r2', 'nom_client', 'texte').h).toBe('center');
    expect(resoudreFormat(prefs, 'r1', 'nom_client', 'texte').h).toBe('right');
    expect(resoudreFormat(prefs, ID_ENTETE, 'nom_client', 'texte')).toEqual({ h: 'right', v: 'middle', pad: 'normal' });
    const avecEntete = definirFormatCellule('module1', ID_ENTETE, 'nom_client', { h: 'left', pad: 'confort' }, s);
    expect(resoudreFormat(avecEntete, ID_ENTETE, 'nom_client', 'texte')).toEqual({ h: 'left', v: 'middle', pad: 'confort' });
  });

  it('merges a choice into the existing entry and counts the settings', () => {
    const s = new StockageMemoire();
    definirFormatCellule('module2', 'r1', 'designation', { h: 'right' }, s);
    const prefs = definirFormatCellule('module2', 'r1', 'designation', { v: 'bottom' }, s);
    expect(prefs.cellules['r1::designation']).toEqual({ h: 'right', v: 'bottom' });
    expect(libelleBoutonAlignement(prefs)).toBe('Alignement (1)');
  });

  it('global spacing alone counts one; back to normal counts none; reset clears', () => {
    const s = new StockageMemoire();
    expect(libelleBoutonAlignement(definirDensiteGlobale('module3', 'compact', s))).toBe('Alignement (1)');
    expect(libelleBoutonAlignement(definirDensiteGlobale('module3', 'normal', s))).toBe('Alignement');
    definirFormatColonne('module3', 'designation', { h: 'center' }, s);
    expect(libelleBoutonAlignement(reinitialiserPreferencesTableau('module3', s))).toBe('Alignement');
    expect(lirePreferencesTableau('module3', s)).toEqual({ densiteGlobale: 'normal', colonnes: {}, cellules: {} });
  });

  it('sanitises on read: bad values dropped, empty entries removed, other modules kept', () => {
    const brut = {
      module1: {
        densiteGlobale: 'serre',
        colonnes: { a: { h: 'justify' }, b: { h: 'justify', v: 'top' }, c: 'right' },
        cellules: { 'r1::a': { pad: 'confort', x: 1 } },
      },
      module2: 'n/a',
    };
    const s = new StockageMemoire({ [CLE_FORMAT_TABLEAU]: JSON.stringify(brut) });
    expect(lireMagasinFormats(s)).toEqual({
      module1: { densiteGlobale: 'normal', colonnes: { b: { v: 'top' } }, cellules: { 'r1::a': { pad: 'confort' } } },
      module2: { densiteGlobale: 'normal', colonnes: {}, cellules: {} },
    });
    const prefs = lirePreferencesTableau('module1', s);
    // "justify" was dropped: the column falls back to the default alignment.
    expect(resoudreFormat(prefs, 'r9', 'a', 'montant').h).toBe('right');
    expect(lireMagasinFormats(new StockageMemoire({ [CLE_FORMAT_TABLEAU]: 'null' }))).toEqual({});
    expect(lireMagasinFormats(new StockageMemoire({ [CLE_FORMAT_TABLEAU]: '{' }))).toEqual({});
  });

  it('sanitises on write and keeps the other modules', () => {
    const s = new StockageMemoire();
    definirFormatColonne('module4', 'telephone', { h: 'center' }, s);
    ecrirePreferencesTableau('module5', { densiteGlobale: 'confort', colonnes: { x: { h: 'nowhere' } }, cellules: null }, s);
    expect(JSON.parse(s.values.get(CLE_FORMAT_TABLEAU)!)).toEqual({
      module4: { densiteGlobale: 'normal', colonnes: { telephone: { h: 'center' } }, cellules: {} },
      module5: { densiteGlobale: 'confort', colonnes: {}, cellules: {} },
    });
  });

  it('a storage that refuses writes keeps working from memory', () => {
    const prefs = definirDensiteGlobale('module1', 'confort', stockageEnPanne);
    expect(prefs.densiteGlobale).toBe('confort');
  });
});
