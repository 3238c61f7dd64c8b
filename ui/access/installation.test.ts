import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { STORE_PARAMETRES, lire_journal, ouvrir_base, verifier_journal } from '../store';
import {
  brouillon_par_defaut, CLE_BROUILLON_INSTALLATION, ecrire_brouillon, effacer_brouillon, lire_brouillon,
  type BrouillonInstallation,
} from './brouillon_installation';
import { verifier_deverrouillage } from './deverrouillage';
import { enregistrer_installation, lire_comptes } from './depot_comptes';
import {
  installer, MESSAGE_IDENTIFIANT_OBLIGATOIRE, type DependancesInstallation, MESSAGE_PIN_SIX_CHIFFRES, structure_installation,
} from './installation';
import { CLE_SESSION_UID } from './marqueur_session';
import { ouvrir_session } from './session';
import { hacher_secret } from './secret';
import { MemoryStorage, brokenStorage } from '../platform/test_storage';

const hacher = (secret: string, sel: string) => hacher_secret(secret, sel, 1_000);

function brouillon(champs: Partial<BrouillonInstallation> = {}): BrouillonInstallation {
  return { ...brouillon_par_defaut(), ...champs };
}

describe('identity built by the setup', () => {
  it('step 1 only: the defaults of the form', () => {
    expect(structure_installation(brouillon())).toEqual({
      nomOrganisme: 'Mon Entreprise',
      niveaux: [],
      paysCode: 'CG',
      devise: 'FCFA',
      mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
      villeSignature: 'Brazzaville',
      signataireTitre: '',
      signataireNom: '',
      signataireFonction: 'Le Directeur',
      afficherLogo: false,
      apposerSignature: false,
      apposerCachet: false,
    });
  });

  it('trims the typed fields and fills emptied ones', () => {
    const s = structure_installation(brouillon({
      nomOrganisme: '  Soudure Mavoungou ', villeSignature: '   ', signataireNom: ' Jean M. ', signataireFonction: '  ',
      paysCode: 'CD',
    }));
    expect(s).toMatchObject({
      nomOrganisme: 'Soudure Mavoungou', villeSignature: 'Brazzaville', signataireNom: 'Jean M.',
      signataireFonction: 'Le Responsable', paysCode: 'CD', devise: 'CDF',
      mentionsDroite: 'République démocratique du Congo\nDevise : CDF (CDF)',
    });
  });
});

describe('setup draft', () => {
  it('round-trips the six fields and the step, never a PIN', () => {
    const stockage = new MemoryStorage();
    const saisi = { ...brouillon({ etape: 2, identifiant: 'Atelier', nomOrganisme: 'Forge' }), pin: '123456' };
    ecrire_brouillon(stockage, saisi);
    expect(stockage.getItem(CLE_BROUILLON_INSTALLATION)).not.toContain('123456');
    expect(lire_brouillon(stockage)).toEqual(brouillon({ etape: 2, identifiant: 'Atelier', nomOrganisme: 'Forge' }));
    effacer_brouillon(stockage);
    expect(lire_brouillon(stockage)).toEqual(brouillon_par_defaut());
  });

  it.each([
    ['not JSON', '{etape:2'],
    ['a list', '[1,2]'],
    ['null', 'null'],
  ])('an unreadable draft (%s) gives the defaults', (_cas, brut) => {
    const stockage = new MemoryStorage();
    stockage.setItem(CLE_BROUILLON_INSTALLATION, brut);
    expect(lire_brouillon(stockage)).toEqual(brouillon_par_defaut());
  });

  it('keeps only values of the expected type, and only known countries', () => {
    const stockage = new MemoryStorage();
    stockage.setItem(CLE_BROUILLON_INSTALLATION, JSON.stringify({
      etape: 3, identifiant: 42, nomOrganisme: 'Forge', paysCode: 'XX', villeSignature: null, signataireNom: 'Awa',
    }));
    expect(lire_brouillon(stockage)).toEqual(brouillon({ nomOrganisme: 'Forge', signataireNom: 'Awa' }));
  });

  it('storage that refuses access is ignored', () => {
    ecrire_brouillon(brokenStorage, brouillon());
    effacer_brouillon(brokenStorage);
    expect(lire_brouillon(brokenStorage)).toEqual(brouillon_par_defaut());
  });
});

describe('setup submit', () => {
  async function preparer() {
    const base = await ouvrir_base({ fabrique: new IDBFactory() });
    const session = new MemoryStorage();
    const local = new MemoryStorage();
    ecrire_brouillon(local, brouillon());
    const dependances: DependancesInstallation = {
      hacher,
      enregistrer: (compte, structure) => enregistrer_installation(base, compte, structure),
      apresEnregistrement: (compte) => {
        ouvrir_session(compte, session);
        effacer_brouillon(local);
      },
    };
    return { base, session, local, dependances };
  }

  it.each([
    ['  ', '123456', MESSAGE_IDENTIFIANT_OBLIGATOIRE],
    ['', '12', MESSAGE_IDENTIFIANT_OBLIGATOIRE],
    ['Atelier', '12345', MESSAGE_PIN_SIX_CHIFFRES],
    ['Atelier', '1234567', MESSAGE_PIN_SIX_CHIFFRES],
  ])('"%s" / "%s" is refused and stores nothing', async (identifiant, pin, message) => {
    const { base, local, dependances } = await preparer();
    expect(await installer(brouillon({ identifiant }), pin, dependances)).toEqual({ ok: false, message });
    expect(await lire_comptes(base)).toEqual([]);
    expect(local.getItem(CLE_BROUILLON_INSTALLATION)).not.toBeNull();
  });

  it('stores the owner, the identity and INITIALISATION, opens the session, then drops the draft', async () => {
    const { base, session, local, dependances } = await preparer();
    const resultat = await installer(brouillon({ identifiant: '  Atelier ' }), '123456', dependances);
    expect(resultat.ok).toBe(true);

    const [proprietaire] = await lire_comptes(base);
    expect(proprietaire).toMatchObject({
      identifiant: 'Atelier', nom_affiche: 'Atelier', nom_complet: 'Atelier', role: 'proprietaire', actif: true,
    });
    expect(proprietaire.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(proprietaire.sel_hex).toMatch(/^[0-9a-f]{32}$/);
    expect(proprietaire.cree_le).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(JSON.stringify(proprietaire)).not.toContain('123456');
    expect((await verifier_deverrouillage([proprietaire], 'ATELIER', '123456', hacher)).ok).toBe(true);

    expect((await base.get(STORE_PARAMETRES, 'structure'))?.valeur).toMatchObject({ nomOrganisme: 'Mon Entreprise' });
    const journal = await lire_journal(base);
    expect(journal.map((e) => [e.utilisateur, e.action, e.cible, e.details]))
      .toEqual([['Atelier', 'INITIALISATION', 'appareil_maitre', 'Mon Entreprise']]);
    expect((await verifier_journal(base)).intact).toBe(true);

    expect(session.getItem(CLE_SESSION_UID)).toBe(proprietaire.id);
    expect(local.getItem(CLE_BROUILLON_INSTALLATION)).toBeNull();
  });

  it('the signatory name becomes the owner’s full name', async () => {
    const { dependances } = await preparer();
    const resultat = await installer(brouillon({ signataireNom: ' Awa Nkounkou ' }), '000000', dependances);
    expect(resultat.ok && resultat.compte.nom_complet).toBe('Awa Nkounkou');
  });

  it('a second setup (another window finished first) fails whole and keeps the draft', async () => {
    const { base, local, dependances } = await preparer();
    await installer(brouillon(), '123456', { ...dependances, apresEnregistrement: () => undefined });
    const second = await installer(brouillon({ identifiant: 'autre', nomOrganisme: 'Autre' }), '654321', dependances);
    expect(second.ok).toBe(false);
    expect(second.ok || second.message).toMatch(/^Initialisation impossible : /);
    expect((await lire_comptes(base)).map((c) => c.identifiant)).toEqual(['proprietaire']);
    expect((await base.get(STORE_PARAMETRES, 'structure'))?.valeur.nomOrganisme).toBe('Mon Entreprise');
    expect(await lire_journal(base)).toHaveLength(1);
    expect(local.getItem(CLE_BROUILLON_INSTALLATION)).not.toBeNull();
  });
});
