// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { moduleParId, type DefinitionModule } from '../catalogue';
import { cleBrouillon, ecrireBrouillon, effacerBrouillon, lireBrouillon } from './brouillons';
import {
  enregistrementASauver,
  valeursCalculees,
  valeursModification,
  valeursNouvelEnregistrement,
  verifierEnregistrement,
  versionDeBase,
} from './formulaire';

const m1 = moduleParId('module1') as DefinitionModule;
const MAINTENANT = new Date(2026, 11, 5, 10, 0, 0, 4821);

afterEach(() => {
  vi.unstubAllGlobals();
  localStorage.clear();
});

describe('drafts', () => {
  it('are kept per module and mode', () => {
    expect([cleBrouillon('module1', false), cleBrouillon('module3', true)]).toEqual([
      'velkor-draft-module1-op',
      'velkor-draft-module3-form',
    ]);
    ecrireBrouillon('module1', false, { nom_client: 'A', quantite: 2 });
    expect(lireBrouillon('module1', false)).toEqual({ nom_client: 'A', quantite: 2 });
    expect(lireBrouillon('module1', true)).toBeNull();
    effacerBrouillon('module1', false);
    expect(lireBrouillon('module1', false)).toBeNull();
  });

  it.each(['{pas du json', '[1,2]', '"texte"', 'null'])('an unreadable draft %j counts as none', (brut) => {
    localStorage.setItem('velkor-draft-module1-op', brut);
    expect(lireBrouillon('module1', false)).toBeNull();
  });

  it('storage failures are ignored', () => {
    const refus = () => {
      throw new Error('stockage refusé');
    };
    vi.stubGlobal('localStorage', { getItem: refus, setItem: refus, removeItem: refus });
    expect(() => ecrireBrouillon('module1', false, { a: 1 })).not.toThrow();
    expect(lireBrouillon('module1', false)).toBeNull();
    expect(() => effacerBrouillon('module1', false)).not.toThrow();
  });
});

describe('form values', () => {
  it('fills every absent or empty draft value with its default', () => {
    const v = valeursNouvelEnregistrement(
      m1,
      { nom_client: 'Mme X', quantite: 0, numero_commande: '', mode_paiement: null, inconnu: 'ignoré' },
      MAINTENANT,
    );
    expect(v).toMatchObject({
      nom_client: 'Mme X',
      quantite: 0, // 0 is a value, not an empty one
      numero_commande: 'COM-2026-' + String(MAINTENANT.getTime() % 10000).padStart(4, '0'),
      date_commande: '05/12/2026',
      mode_paiement: 'Espèces',
      prix_unitaire: '',
      observations: '',
    });
    expect(v).not.toHaveProperty('inconnu');
  });

  it('takes a record for modification with its id and base version', () => {
    const v = valeursModification(m1, { id: 'r1', nom_client: 'B', op_uuid: 'op', version_enregistrement: 4 });
    expect(v).toMatchObject({ id: 'r1', nom_client: 'B', quantite: '' });
    expect(v).not.toHaveProperty('op_uuid');
    expect([versionDeBase({ version_enregistrement: 4 }), versionDeBase({}), versionDeBase({ version_enregistrement: 'x' })]).toEqual([
      4, 1, 1,
    ]);
  });

  it('recomputes calculated fields and never sends an operation id', () => {
    const calc = valeursCalculees(m1, { quantite: 3, prix_unitaire: 1000, montant_verse: 5000, montant_total: 999 });
    expect([calc.montant_total, calc.reste_a_payer]).toEqual([3000, 0]);
    expect(enregistrementASauver({ ...calc, op_uuid: 'vieux', id: 'x' }, null)).not.toHaveProperty('id');
    expect(enregistrementASauver({ ...calc, op_uuid: 'vieux' }, 'r9')).toMatchObject({ id: 'r9', est_exemple: false });
    expect(enregistrementASauver({ ...calc, op_uuid: 'vieux' }, 'r9')).not.toHaveProperty('op_uuid');
  });

  it('checks every field at once and accepts a required amount of 0', () => {
    const base = valeursNouvelEnregistrement(m1, null, MAINTENANT);
    const erreurs = verifierEnregistrement(
      m1,
      valeursCalculees(m1, { ...base, date_livraison: '00/01/2026', prix_unitaire: -5, montant_verse: 0, mode_paiement: '' }),
    );
    expect(erreurs).toEqual({
      date_livraison: "La date 00/01/2026 n'existe pas dans le calendrier.",
      nom_client: 'Le champ « Client / Propriétaire » est obligatoire.',
      quantite: 'Le champ « Nb ouvrages » est obligatoire.',
      prix_unitaire: 'Le champ « Prix unitaire ouvrage » ne peut pas être négatif.',
      mode_paiement: 'Le champ « Paiement » est obligatoire.',
    });
  });
});
