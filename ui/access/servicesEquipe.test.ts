// The team's actions over the record store (fake-indexeddb): collaborators, invitations,
// revocation and the manual check of a code, each with its journal entry.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { lireJournal, ouvrirBase, STORE_COMPTES, type Base } from '../store';
import { MESSAGE_CHAMPS_COLLABORATEUR, MESSAGE_IDENTIFIANT_EXISTANT, type SaisieCollaborateur } from './collaborateur';
import type { Compte } from './compte';
import { lireInvitationsStockees } from './depotEquipe';
import { DUREE_INVITATION_MS, RAISON_CONSOMMEE, RAISON_EXPIREE } from './invitations';
import { hacherSecret } from '../commun/secret';
import { MESSAGE_CODE_INTROUVABLE, MESSAGE_CODE_SIX_CHIFFRES, servicesEquipeMagasin } from './servicesEquipe';

const ITERATIONS_ESSAI = 1_000;
const hacher = (secret: string, sel: string) => hacherSecret(secret, sel, ITERATIONS_ESSAI);
const ADRESSE = 'http://192.168.1.20:47820';

const PROPRIETAIRE: Compte = {
  id: '0-proprio',
  identifiant: 'Atelier',
  nom_affiche: 'Atelier',
  nom_complet: 'Jean Mfilou',
  role: 'proprietaire',
  sel_hex: '00'.repeat(16),
  pin_hash_hex: 'a'.repeat(64),
  actif: true,
  cree_le: '2026-01-01T00:00:00.000Z',
};

const SAISIE: SaisieCollaborateur = {
  nomComplet: ' Aimé Nkounkou ',
  identifiant: ' Aide1 ',
  motDePasse: ' soudure ',
  pin: '135790',
  role: 'operateur',
  telephoneWhatsapp: ' +242 06 123 45 67 ',
};

async function preparer(maintenant = { ms: Date.UTC(2026, 4, 12, 9, 30) }) {
  const base = await ouvrirBase({ fabrique: new IDBFactory() });
  await base.put(STORE_COMPTES, PROPRIETAIRE);
  const services = servicesEquipeMagasin(async () => base, { hacher, maintenantMs: () => maintenant.ms });
  return { base, services, maintenant };
}

const actions = async (base: Base) => (await lireJournal(base)).map((e) => [e.utilisateur, e.action, e.cible, e.details]);

describe('creating a collaborator', () => {
  it('stores the account in lower case with one salt for both digests, its invitation first, and journals it', async () => {
    const { base, services } = await preparer();
    const r = await services.creerCollaborateur(SAISIE, 'Atelier', ADRESSE + '/');
    expect(r.ok).toBe(true);
    const code = r.invitation!.code;
    expect(r.message).toBe(`Collaborateur créé (premier accès protégé). Invitation ${code} valable 15 minutes prête.`);

    const compte = (await services.lireComptes()).find((c) => c.id !== PROPRIETAIRE.id)!;
    expect(compte).toMatchObject({
      identifiant: 'aide1',
      nom_affiche: 'aide1',
      nom_complet: 'Aimé Nkounkou',
      role: 'operateur',
      actif: true,
      premier_acces: true,
      telephone_whatsapp: '+242 06 123 45 67',
    });
    expect(compte.sel_hex).toMatch(/^[0-9a-f]{32}$/);
    // The password counts as typed, spaces included; both digests use the account's one salt.
    expect(compte.pin_hash_hex).toBe(await hacher('135790', compte.sel_hex));
    expect(compte.mot_de_passe_hash_hex).toBe(await hacher(' soudure ', compte.sel_hex));

    expect(await lireInvitationsStockees(base)).toEqual([r.invitation]);
    expect(r.invitation).toMatchObject({
      collaborateur_id: compte.id,
      identifiant: 'aide1',
      statut: 'active',
      lien_local: `${ADRESSE}/rejoindre-equipe?invite=${code}`,
    });
    expect(await actions(base)).toEqual([['Atelier', 'AJOUT_COLLABORATEUR', 'aide1', 'operateur']]);
  });

  it.each<[string, Partial<SaisieCollaborateur>, string]>([
    ['the same identifier in another case', { identifiant: 'AIDE1 ' }, MESSAGE_IDENTIFIANT_EXISTANT],
    ["the owner's identifier in any case", { identifiant: 'atelier' }, MESSAGE_IDENTIFIANT_EXISTANT],
    ['a password of 5 characters', { identifiant: 'aide2', motDePasse: 'abcde' }, MESSAGE_CHAMPS_COLLABORATEUR],
    ['a PIN of 5 digits', { identifiant: 'aide2', pin: '12345' }, MESSAGE_CHAMPS_COLLABORATEUR],
    ['a blank full name', { identifiant: 'aide2', nomComplet: '  ' }, MESSAGE_CHAMPS_COLLABORATEUR],
    ['the owner role', { identifiant: 'aide2', role: 'proprietaire' }, 'Choisissez le rôle Gestionnaire, Opérateur ou Lecteur.'],
  ])('refuses %s and changes nothing', async (_cas, modif, message) => {
    const { base, services } = await preparer();
    await services.creerCollaborateur(SAISIE, 'Atelier', ADRESSE);
    const avant = { comptes: await services.lireComptes(), invitations: await lireInvitationsStockees(base), journal: await actions(base) };
    expect(await services.creerCollaborateur({ ...SAISIE, ...modif }, 'Atelier', ADRESSE)).toEqual({ ok: false, message });
    expect({
      comptes: await services.lireComptes(),
      invitations: await lireInvitationsStockees(base),
      journal: await actions(base),
    }).toEqual(avant);
  });
});

describe('invitations, revocation and the manual check', () => {
  it('a fresh invitation goes first and leaves the earlier one; a revoked account gets none', async () => {
    const { base, services } = await preparer();
    const premiere = (await services.creerCollaborateur(SAISIE, 'Atelier', ADRESSE)).invitation!;
    const compte = (await services.lireComptes()).find((c) => c.identifiant === 'aide1')!;
    const r = await services.inviter(compte, ADRESSE);
    expect(r.message).toBe(`Nouvelle invitation 15 minutes générée pour Aimé Nkounkou : code ${r.invitation!.code}.`);
    expect((await lireInvitationsStockees(base))!.map((i) => i.code)).toEqual([r.invitation!.code, premiere.code]);
    expect(await actions(base)).toHaveLength(1);

    expect(await services.basculer(compte, 'Atelier')).toEqual({ ok: true, message: 'Accès de aide1 révoqué immédiatement.' });
    const revoque = (await services.lireComptes()).find((c) => c.identifiant === 'aide1')!;
    expect(revoque.actif).toBe(false);
    expect((await services.inviter(revoque, ADRESSE)).ok).toBe(false);
    expect(await services.basculer(revoque, 'Atelier')).toEqual({ ok: true, message: 'Compte aide1 réactivé.' });
    expect((await actions(base)).slice(1)).toEqual([
      ['Atelier', 'REVOCATION_COLLAB', 'aide1', 'operateur'],
      ['Atelier', 'REACTIVATION_COLLAB', 'aide1', 'operateur'],
    ]);
  });

  it("never revokes the owner's account", async () => {
    const { base, services } = await preparer();
    const r = await services.basculer(PROPRIETAIRE, 'Atelier');
    expect(r).toEqual({ ok: false, message: 'Modification du compte impossible : Le compte du Propriétaire ne peut pas être révoqué.' });
    expect((await services.lireComptes())[0].actif).toBe(true);
    expect(await actions(base)).toEqual([]);
  });

  it("validates a code once, in the invited one's name, and refuses the other cases with their messages", async () => {
    const { base, services, maintenant } = await preparer();
    const { code } = (await services.creerCollaborateur(SAISIE, 'Atelier', ADRESSE)).invitation!;
    const autre = code === '000000' ? '000001' : '000000';
    expect(await services.validerCode('12a45')).toEqual({ ok: false, message: MESSAGE_CODE_SIX_CHIFFRES });
    expect(await services.validerCode(autre)).toEqual({ ok: false, message: MESSAGE_CODE_INTROUVABLE });

    expect(await services.validerCode(` ${code} `)).toEqual({
      ok: true,
      message: `Invitation ${code} vérifiée et validée pour Aimé Nkounkou (aide1). Ce collaborateur peut se connecter.`,
    });
    expect((await lireInvitationsStockees(base))!.map((i) => i.statut)).toEqual(['consommee']);
    expect((await actions(base)).at(-1)).toEqual(['aide1', 'INVITATION_VALIDEE', code, '15min_ok']);
    expect(await services.validerCode(code)).toEqual({ ok: false, message: RAISON_CONSOMMEE });

    const compte = (await services.lireComptes()).find((c) => c.identifiant === 'aide1')!;
    const nouvelle = (await services.inviter(compte, ADRESSE)).invitation!;
    maintenant.ms += DUREE_INVITATION_MS + 1;
    expect(await services.validerCode(nouvelle.code)).toEqual({
      ok: false,
      message: nouvelle.code === code ? RAISON_CONSOMMEE : RAISON_EXPIREE,
    });
  });
});

describe("changing a collaborator's role", () => {
  it.each([
    [
      'a role that is not a collaborator role',
      'collab',
      'proprietaire',
      'Modification du rôle impossible : Choisissez le rôle Gestionnaire, Opérateur ou Lecteur.',
    ],
    ['an unknown role', 'collab', 'chef', 'Modification du rôle impossible : Choisissez le rôle Gestionnaire, Opérateur ou Lecteur.'],
    [
      "the owner's account",
      'proprietaire',
      'lecteur',
      'Modification du rôle impossible : Le rôle du Propriétaire ne peut pas être modifié.',
    ],
  ])('refuses %s and changes nothing', async (_cas, qui, role, attendu) => {
    const { base, services } = await preparer();
    await services.creerCollaborateur(SAISIE, 'Atelier', ADRESSE);
    const avant = await services.lireComptes();
    const cible = qui === 'proprietaire' ? PROPRIETAIRE : avant.find((c) => c.id !== PROPRIETAIRE.id)!;
    expect(await services.changerRole(cible, role, 'Atelier')).toEqual({ ok: false, message: attendu });
    expect(await services.lireComptes()).toEqual(avant);
    expect((await actions(base)).map((a) => a[1])).toEqual(['AJOUT_COLLABORATEUR']);
  });

  it('stores the new role with one journal entry; the same role again writes nothing', async () => {
    const { base, services } = await preparer();
    await services.creerCollaborateur(SAISIE, 'Atelier', ADRESSE);
    const aide = (await services.lireComptes()).find((c) => c.id !== PROPRIETAIRE.id)!;
    expect(await services.changerRole(aide, 'gestionnaire', 'Atelier')).toEqual({ ok: true, message: 'Rôle de aide1 : Gestionnaire.' });
    expect(await services.changerRole(aide, 'gestionnaire', 'Atelier')).toMatchObject({ ok: true });
    expect((await services.lireComptes()).find((c) => c.id === aide.id)).toMatchObject({ role: 'gestionnaire', sel_hex: aide.sel_hex });
    expect((await actions(base)).slice(1)).toEqual([['Atelier', 'CHANGEMENT_ROLE_COLLAB', 'aide1', 'operateur->gestionnaire']]);
  });
});
