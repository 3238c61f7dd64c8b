// The header checks of an imported file: which field takes each column, which columns are ignored,
// and the headers refused before anything is read further.
import { describe, expect, it } from 'vitest';
import { MODULES, moduleParId, type DefinitionModule } from '../../catalogue';
import { analyserEntete, champIdentifiant, colonnesAttendues } from './entetes';

const m1 = moduleParId('module1') as DefinitionModule;
const m4 = moduleParId('module4') as DefinitionModule;
const ATTENDUES_M1 =
  '« N° devis / commande », « Date commande », « Date pose / livraison », « Client / Propriétaire », « Ouvrage métallique », ' +
  '« Profilés & Tôle », « Nb ouvrages », « Prix unitaire ouvrage », « Avance reçue », « Paiement », « Avancement atelier », ' +
  '« Cotes (L×H cm), serrure & lieu pose »';

describe('header checks', () => {
  it('each module is named by its first required text without a default', () => {
    expect(MODULES.map((m) => champIdentifiant(m)?.cle)).toEqual([
      'nom_client',
      'designation',
      'designation',
      'nom_complet',
      'libelle_operation',
    ]);
    expect(colonnesAttendues(m1)).toBe(ATTENDUES_M1);
  });

  it.each<[string, DefinitionModule, string[], string[][], { cles: (string | null)[]; ignorees: string[] }]>([
    [
      'labels of the exported file',
      m1,
      ['N° devis / commande', 'Client / Propriétaire', 'Total commande'],
      [],
      { cles: ['numero_commande', 'nom_client', 'montant_total'], ignorees: [] },
    ],
    ['keys, any case', m1, ['NOM_CLIENT', 'Prix_Unitaire'], [], { cles: ['nom_client', 'prix_unitaire'], ignorees: [] }],
    [
      'a label with a typo is ignored and named',
      m1,
      ['Client / Propriétaire', 'Date operation', 'Paiement'],
      [],
      { cles: ['nom_client', null, 'mode_paiement'], ignorees: ['Date operation'] },
    ],
    [
      'a second column of the same field is ignored',
      m1,
      ['nom_client', 'Client / Propriétaire'],
      [],
      { cles: ['nom_client', null], ignorees: ['Client / Propriétaire (en double)'] },
    ],
    [
      'an untitled column holding values is named by its position',
      m4,
      ['Nom / Raison sociale', ''],
      [['A', 'x']],
      { cles: ['nom_complet', null], ignorees: ['colonne 2 (sans titre)'] },
    ],
    [
      'an untitled empty column (a trailing separator) loses nothing',
      m4,
      ['Nom / Raison sociale', ''],
      [['A', ''], ['B']],
      { cles: ['nom_complet', null], ignorees: [] },
    ],
  ])('%s', (_, module, entete, donnees, attendu) => {
    const r = analyserEntete(module, entete, donnees);
    if (!r.ok) throw new Error(r.message);
    expect(r.colonnes.map((c) => c?.cle ?? null)).toEqual(attendu.cles);
    expect(r.ignorees).toEqual(attendu.ignorees);
  });

  it.each<[string, DefinitionModule, string[], string]>([
    [
      'no column names a field of the module',
      m1,
      ['Code fiche', 'Rôle', 'Téléphone / WhatsApp'],
      `Aucune colonne de ce fichier ne correspond au module « Commandes & Devis » : rien n'a été importé. Colonnes attendues (1re ligne) : ${ATTENDUES_M1}.`,
    ],
    [
      'the clients file read in the orders module ("Statut" is a key of both)',
      m1,
      MODULES[3].champs.map((c) => c.libelle),
      `La colonne « Client / Propriétaire » manque dans ce fichier : rien n'a été importé dans « Commandes & Devis ». Colonnes attendues (1re ligne) : ${ATTENDUES_M1}.`,
    ],
    [
      'the identifying column written with a typo',
      m1,
      ['N° devis / commande', 'Client / Proprietaire', 'Prix unitaire ouvrage'],
      `La colonne « Client / Propriétaire » manque dans ce fichier : rien n'a été importé dans « Commandes & Devis ». Colonnes attendues (1re ligne) : ${ATTENDUES_M1}.`,
    ],
  ])('refused: %s', (_, module, entete, message) => {
    expect(analyserEntete(module, entete)).toEqual({ ok: false, message });
  });
});
