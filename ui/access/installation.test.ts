import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { STORE_PARAMETRES, lireJournal, ouvrirBase, verifierJournal } from '../store';
import {
  brouillonParDefaut,
  CLE_BROUILLON_INSTALLATION,
  ecrireBrouillon,
  effacerBrouillon,
  lireBrouillon,
  type BrouillonInstallation,
} from './brouillonInstallation';
import { verifierDeverrouillage } from './deverrouillage';
import { enregistrerInstallation, lireComptes } from './depotComptes';
import {
  installer,
  MESSAGE_IDENTIFIANT_OBLIGATOIRE,
  type DependancesInstallation,
  MESSAGE_PIN_SIX_CHIFFRES,
  structureInstallation,
} from './installation';
import { CLE_SESSION_UID } from './marqueurSession';
import { ouvrirSession } from './session';
import { hacherSecret } from '../commun/secret';
import { StockageMemoire, stockageEnPanne } from '../platform/stockageEssai';

const hacher = (secret: string, sel: string) => hacherSecret(secret, sel, 1_000);

function brouillon(champs: Partial<BrouillonInstallation> = {}): BrouillonInstallation {
  return { ...brouillonParDefaut(), ...champs };
}

describe('identity built by the setup', () => {
  it('step 1 only: the defaults of the form', () => {
    expect(structureInstallation(brouillon())).toEqual({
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
    const s = structureInstallation(
      brouillon({
        nomOrganisme: '  Soudure Mavoungou ',
        villeSignature: '   ',
        signataireNom: ' Jean M. ',
        signataireFonction: '  ',
        paysCode: 'CD',
      }),
    );
    expect(s).toMatchObject({
      nomOrganisme: 'Soudure Mavoungou',
      villeSignature: 'Brazzaville',
      signataireNom: 'Jean M.',
      signataireFonction: 'Le Responsable',
      paysCode: 'CD',
      devise: 'CDF',
      mentionsDroite: 'République démocratique du Congo\nDevise : CDF (CDF)',
    });
  });
});

describe('setup draft', () => {
  it('round-trips the six fields and the step, never a PIN', () => {
    const stockage = new StockageMemoire();
    const saisi = { ...brouillon({ etape: 2, identifiant: 'Atelier', nomOrganisme: 'Forge' }), pin: '123456' };
    ecrireBrouillon(stockage, saisi);
    expect(stockage.getItem(CLE_BROUILLON_INSTALLATION)).not.toContain('123456');
    expect(lireBrouillon(stockage)).toEqual(brouillon({ etape: 2, identifiant: 'Atelier', nomOrganisme: 'Forge' }));
    effacerBrouillon(stockage);
    expect(lireBrouillon(stockage)).toEqual(brouillonParDefaut());
  });

  it.each([
    ['not JSON', '{etape:2'],
    ['a list', '[1,2]'],
    ['null', 'null'],
  ])('an unreadable draft (%s) gives the defaults', (_cas, brut) => {
    const stockage = new StockageMemoire();
    stockage.setItem(CLE_BROUILLON_INSTALLATION, brut);
    expect(lireBrouillon(stockage)).toEqual(brouillonParDefaut());
  });

  it('keeps only values of the expected type, and only known countries', () => {
    const stockage = new StockageMemoire();
    stockage.setItem(
      CLE_BROUILLON_INSTALLATION,
      JSON.stringify({
        etape: 3,
        identifiant: 42,
        nomOrganisme: 'Forge',
        paysCode: 'XX',
        villeSignature: null,
        signataireNom: 'Awa',
      }),
    );
    expect(lireBrouillon(stockage)).toEqual(brouillon({ nomOrganisme: 'Forge', signataireNom: 'Awa' }));
  });

  it('storage that refuses access is ignored', () => {
    ecrireBrouillon(stockageEnPanne, brouillon());
    effacerBrouillon(stockageEnPanne);
    expect(lireBrouillon(stockageEnPanne)).toEqual(brouillonParDefaut());
  });
});

describe('setup submit', () => {
  async function preparer() {
    const base = await ouvrirBase({ fabrique: new IDBFactory() });
    const session = new StockageMemoire();
    const local = new StockageMemoire();
    ecrireBrouillon(local, brouillon());
    const dependances: DependancesInstallation = {
      hacher,
      enregistrer: (compte, structure) => enregistrerInstallation(base, compte, structure),
      apresEnregistrement: (compte) => {
        ouvrirSession(compte, session);
        effacerBrouillon(local);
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
    expect(await lireComptes(base)).toEqual([]);
    expect(local.getItem(CLE_BROUILLON_INSTALLATION)).not.toBeNull();
  });

  it('stores the owner, the identity and INITIALISATION, opens the session, then drops the draft', async () => {
    const { base, session, local, dependances } = await preparer();
    const resultat = await installer(brouillon({ identifiant: '  Atelier ' }), '123456', dependances);
    expect(resultat.ok).toBe(true);

    const [proprietaire] = await lireComptes(base);
    expect(proprietaire).toMatchObject({
      identifiant: 'Atelier',
      nom_affiche: 'Atelier',
      nom_complet: 'Atelier',
      role: 'proprietaire',
      actif: true,
    });
    expect(proprietaire.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(proprietaire.sel_hex).toMatch(/^[0-9a-f]{32}$/);
    expect(proprietaire.cree_le).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(JSON.stringify(proprietaire)).not.toContain('123456');
    expect((await verifierDeverrouillage([proprietaire], 'ATELIER', '123456', hacher)).ok).toBe(true);

    expect((await base.get(STORE_PARAMETRES, 'structure'))?.valeur).toMatchObject({ nomOrganisme: 'Mon Entreprise' });
    const journal = await lireJournal(base);
    expect(journal.map((e) => [e.utilisateur, e.action, e.cible, e.details])).toEqual([
      ['Atelier', 'INITIALISATION', 'appareil_maitre', 'Mon Entreprise'],
    ]);
    expect((await verifierJournal(base)).intact).toBe(true);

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
    expect((await lireComptes(base)).map((c) => c.identifiant)).toEqual(['proprietaire']);
    expect((await base.get(STORE_PARAMETRES, 'structure'))?.valeur.nomOrganisme).toBe('Mon Entreprise');
    expect(await lireJournal(base)).toHaveLength(1);
    expect(local.getItem(CLE_BROUILLON_INSTALLATION)).not.toBeNull();
  });
});
