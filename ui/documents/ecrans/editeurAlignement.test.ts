import { describe, expect, it } from 'vitest';
import { moduleParId } from '../../catalogue';
import { libelleBoutonAlignement, lirePreferencesTableau, preferencesParDefaut, resoudreFormat } from '../index';
import { StockageMemoire } from '../../platform/stockageEssai';
import {
  appliquerChoix,
  basculerEditeur,
  cibler,
  cibleValide,
  choisirPortee,
  EDITEUR_FERME,
  libelleCible,
  marquesActives,
  reinitialiser,
  TEXTE_SANS_CIBLE,
} from './editeurAlignement';

const module1 = moduleParId('module1')!;

describe('alignment editor: targeting', () => {
  it('opening it with rows aims at the first listed cell; reopening keeps a target still listed; no rows, no target', () => {
    const ouvert = basculerEditeur(EDITEUR_FERME, null, 'r1', 'numero_commande');
    expect(ouvert).toEqual({ ouvert: true, cible: { id: 'r1', cle: 'numero_commande' }, portee: 'cellule' });
    const ferme = basculerEditeur(ouvert, ouvert.cible, 'r9', 'date_commande');
    expect(ferme).toEqual({ ...ouvert, ouvert: false });
    expect(basculerEditeur(ferme, ferme.cible, 'r9', 'date_commande').cible).toEqual({ id: 'r1', cle: 'numero_commande' });
    // The earlier target was filtered out of the list: the first listed cell is aimed at again.
    expect(basculerEditeur(ferme, null, 'r9', 'date_commande').cible).toEqual({ id: 'r9', cle: 'date_commande' });
    expect(basculerEditeur(EDITEUR_FERME, null, undefined, undefined)).toEqual({ ouvert: true, cible: null, portee: 'cellule' });
  });

  it('a header targets its column, a body cell itself; either opens the editor', () => {
    expect(cibler(EDITEUR_FERME, { id: '__header__', cle: 'date_commande' })).toMatchObject({ ouvert: true, portee: 'colonne' });
    expect(cibler(choisirPortee(EDITEUR_FERME, 'colonne'), { id: 'r2', cle: 'date_commande' })).toMatchObject({
      ouvert: true,
      portee: 'cellule',
    });
  });

  it('names the target by its displayed row and column label, and forgets a record the list no longer shows', () => {
    const ids = ['r1', 'r2', 'r3'];
    expect(libelleCible(module1, { id: 'r2', cle: 'date_commande' }, ids)).toBe('Ligne 2 · Date commande');
    expect(libelleCible(module1, { id: '__header__', cle: 'numero_commande' }, ids)).toBe('En-tête · N° devis / commande');
    expect(libelleCible(module1, null, ids)).toBe(TEXTE_SANS_CIBLE);
    const etat = cibler(EDITEUR_FERME, { id: 'r2', cle: 'date_commande' });
    expect(cibleValide(etat, ['r1', 'r3'], module1.colonnes)).toBeNull();
    expect(cibleValide(etat, ids, module1.colonnes)).toEqual({ id: 'r2', cle: 'date_commande' });
  });
});

describe('alignment editor: choices', () => {
  it('a cell centred inside a right-aligned column: only that cell is centred, the header keeps its own', () => {
    const stockage = new StockageMemoire();
    const colonne = { id: '__header__', cle: 'nom_client' };
    let prefs = appliquerChoix('module1', preferencesParDefaut(), colonne, 'colonne', { h: 'right' }, stockage);
    prefs = appliquerChoix('module1', prefs, { id: 'r1', cle: 'nom_client' }, 'cellule', { h: 'center', v: 'top' }, stockage);
    prefs = appliquerChoix('module1', prefs, colonne, 'cellule', { pad: 'confort' }, stockage);
    expect(lirePreferencesTableau('module1', stockage)).toEqual(prefs);
    expect(resoudreFormat(prefs, 'r1', 'nom_client', 'texte')).toEqual({ h: 'center', v: 'top', pad: 'normal' });
    expect(resoudreFormat(prefs, 'r2', 'nom_client', 'texte')).toEqual({ h: 'right', v: 'middle', pad: 'normal' });
    expect(marquesActives(module1, prefs, colonne)).toEqual({ h: 'right', v: 'middle', pad: 'confort' });
    expect(libelleBoutonAlignement(prefs)).toBe('Alignement (3)');
  });

  it('without a target, only a spacing choice applies, as the global spacing', () => {
    const stockage = new StockageMemoire();
    const inchangees = appliquerChoix('module1', preferencesParDefaut(), null, 'cellule', { h: 'right' }, stockage);
    expect(inchangees).toEqual(preferencesParDefaut());
    expect(stockage.values.size).toBe(0);
    const compactes = appliquerChoix('module1', inchangees, null, 'cellule', { pad: 'compact' }, stockage);
    expect(libelleBoutonAlignement(compactes)).toBe('Alignement (1)');
    expect(marquesActives(module1, compactes, null)).toEqual({ h: 'left', v: 'middle', pad: 'compact' });
    expect(libelleBoutonAlignement(appliquerChoix('module1', compactes, null, 'cellule', { pad: 'normal' }, stockage))).toBe('Alignement');
  });

  it('"Réinitialiser" writes the defaults for the module alone', () => {
    const stockage = new StockageMemoire();
    appliquerChoix('module2', preferencesParDefaut(), null, 'cellule', { pad: 'confort' }, stockage);
    appliquerChoix('module1', preferencesParDefaut(), { id: 'r1', cle: 'nom_client' }, 'cellule', { h: 'right' }, stockage);
    expect(libelleBoutonAlignement(reinitialiser('module1', stockage))).toBe('Alignement');
    expect(lirePreferencesTableau('module1', stockage)).toEqual(preferencesParDefaut());
    expect(lirePreferencesTableau('module2', stockage).densiteGlobale).toBe('confort');
  });
});
