import { describe, expect, it } from 'vitest';
import type { ObjetJson } from './apiWifi';
import { CONTEXTE_INITIAL, MESSAGES_CONNEXION, racheterCode, seConnecter, type ContexteConnexion, type SaisieConnexion } from './connexion';

// Digests stand-in: fast and visibly tied to secret and salt (the real PBKDF2 is tested with the access room).
const OUTILS = {
  hacherTous: async (d: ReadonlyArray<readonly [string, string]>) => d.map(([s, sel]) => `h(${s}|${sel})`),
  nouveauSel: () => 'sel-neuf',
};

const SAISIE: SaisieConnexion = {
  identifiant: ' Aide1 ',
  motDePasse: 'initial1',
  pin: '135790',
  nouveauMotDePasse: 'perso-22',
  confirmationMotDePasse: 'perso-22',
  nouveauPin: '864209',
  confirmationPin: '864209',
};
const PREMIER: ContexteConnexion = { sel: 'sel-initial', aMotDePasse: true, premierAcces: true, codeInvite: '123456', nom: 'Aimé' };

function api(reponses: { sel?: ObjetJson; login?: ObjetJson } = {}) {
  const appels: Array<[string, unknown]> = [];
  return {
    appels,
    sel: async (id: string) => (
      appels.push(['sel', id]),
      reponses.sel ?? { ok: true, sel_hex: 'sel-lu', a_mot_de_passe: true, premier_acces: false }
    ),
    login: async (corps: ObjetJson) => (
      appels.push(['login', corps]),
      reponses.login ?? { ok: true, token: 't', compte: { id: 'c', identifiant: 'aide1', role: 'operateur' } }
    ),
  };
}

describe('redeeming an invitation code', () => {
  it.each([
    ['five digits', '12345', undefined, MESSAGES_CONNEXION.codeInvalide],
    ['refused without message', '123456', {}, MESSAGES_CONNEXION.codeRefuse],
    [
      "refused with the main device's message",
      '123456',
      { ok: false, erreur: 'Cette invitation a déjà été utilisée.' },
      'Cette invitation a déjà été utilisée.',
    ],
    ['no network', '123456', 'reseau', MESSAGES_CONNEXION.injoignable],
  ])('%s', async (_cas, code, reponse, erreur) => {
    const rejoindre = async () => {
      if (reponse === 'reseau') throw new TypeError('Failed to fetch');
      return (reponse ?? {}) as ObjetJson;
    };
    expect(await racheterCode(code, { rejoindre }, 'x')).toEqual({ ok: false, erreur });
  });

  it('keeps what the login needs and greets by name', async () => {
    let envoye: unknown[] = [];
    const rejoindre = async (...a: unknown[]) => (
      (envoye = a),
      { ok: true, identifiant: 'aide1', nom_complet: 'Aimé N.', sel_hex: 'ab', a_mot_de_passe: true, premier_acces: true }
    );
    expect(await racheterCode(' 123456 ', { rejoindre }, 'iPhone / iPad')).toEqual({
      ok: true,
      identifiant: 'aide1',
      contexte: { sel: 'ab', aMotDePasse: true, premierAcces: true, codeInvite: '123456', nom: 'Aimé N.' },
      message: 'Invitation validée pour Aimé N.. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.',
    });
    expect(envoye).toEqual(['123456', 'iPhone / iPad']);
  });
});

describe('logging in', () => {
  it.each<[string, Partial<SaisieConnexion>, ContexteConnexion, string]>([
    ['empty identifier', { identifiant: '  ' }, PREMIER, MESSAGES_CONNEXION.identifiantVide],
    ['PIN of five digits', { pin: '12345' }, PREMIER, MESSAGES_CONNEXION.pinInvalide],
    ['empty password', { motDePasse: '' }, PREMIER, MESSAGES_CONNEXION.motDePasseVide],
    ['short new password', { nouveauMotDePasse: 'abc', confirmationMotDePasse: 'abc' }, PREMIER, MESSAGES_CONNEXION.nouveauMotDePasseCourt],
    ['password confirmation', { confirmationMotDePasse: 'autre-22' }, PREMIER, MESSAGES_CONNEXION.confirmationMotDePasse],
    [
      'same password again',
      { nouveauMotDePasse: 'initial1', confirmationMotDePasse: 'initial1' },
      PREMIER,
      MESSAGES_CONNEXION.motDePasseIdentique,
    ],
    ['new PIN of letters', { nouveauPin: '12a456', confirmationPin: '12a456' }, PREMIER, MESSAGES_CONNEXION.nouveauPinInvalide],
    ['PIN confirmation', { confirmationPin: '000000' }, PREMIER, MESSAGES_CONNEXION.confirmationPin],
    ['same PIN again', { nouveauPin: '135790', confirmationPin: '135790' }, PREMIER, MESSAGES_CONNEXION.pinIdentique],
  ])('refuses %s before anything is sent', async (_cas, changement, contexte, erreur) => {
    const a = api();
    expect(await seConnecter({ ...SAISIE, ...changement }, contexte, a, 'x', OUTILS)).toMatchObject({ ok: false, erreur });
    expect(a.appels).toEqual([]);
  });

  it('first access found by the salt request: asks for the new secrets without any login request', async () => {
    const a = api({ sel: { ok: true, sel_hex: 'sel-lu', a_mot_de_passe: true, premier_acces: true } });
    const issue = await seConnecter({ ...SAISIE, nouveauMotDePasse: '', nouveauPin: '' }, CONTEXTE_INITIAL, a, 'x', OUTILS);
    expect(issue).toEqual({
      ok: false,
      erreur: MESSAGES_CONNEXION.premierAccesDetecte,
      contexte: { ...CONTEXTE_INITIAL, sel: 'sel-lu', aMotDePasse: true, premierAcces: true },
    });
    expect(a.appels).toEqual([['sel', 'aide1']]);
  });

  it("an unknown account stops at the salt request with the main device's message", async () => {
    const a = api({ sel: { ok: false, erreur: "Identifiant collaborateur introuvable sur l'appareil maître." } });
    expect(await seConnecter(SAISIE, CONTEXTE_INITIAL, a, 'x', OUTILS)).toMatchObject({
      ok: false,
      erreur: "Identifiant collaborateur introuvable sur l'appareil maître.",
    });
  });

  it('first access sends digests only: the initial secrets with the old salt, the new ones with a new salt', async () => {
    const a = api();
    const issue = await seConnecter(SAISIE, PREMIER, a, 'Téléphone / Tablette Android', OUTILS);
    expect(issue).toEqual({
      ok: true,
      session: { token: 't', compte: { id: 'c', identifiant: 'aide1', role: 'operateur' }, structure: undefined },
    });
    expect(a.appels).toEqual([
      [
        'login',
        {
          identifiant: 'aide1',
          pin_hash_hex: 'h(135790|sel-initial)',
          mot_de_passe_hash_hex: 'h(initial1|sel-initial)',
          code_invite: '123456',
          nouveau_sel_hex: 'sel-neuf',
          nouveau_pin_hash_hex: 'h(864209|sel-neuf)',
          nouveau_mdp_hash_hex: 'h(perso-22|sel-neuf)',
          device_label: 'Téléphone / Tablette Android',
        },
      ],
    ]);
  });

  it('a direct login on an account without password sends the PIN digest alone', async () => {
    const a = api({ sel: { ok: true, sel_hex: 'sel-lu', a_mot_de_passe: false, premier_acces: false } });
    const saisie = { ...SAISIE, motDePasse: '', nouveauMotDePasse: '', nouveauPin: '', confirmationMotDePasse: '', confirmationPin: '' };
    expect((await seConnecter(saisie, CONTEXTE_INITIAL, a, 'x', OUTILS)).ok).toBe(true);
    expect(a.appels[1][1]).toMatchObject({
      pin_hash_hex: 'h(135790|sel-lu)',
      mot_de_passe_hash_hex: '',
      nouveau_sel_hex: '',
      code_invite: '',
    });
  });

  it.each([
    ['a refusal', { ok: false, erreur: 'Code PIN incorrect.' }, 'Code PIN incorrect.'],
    ['an answer without token', { ok: true, compte: {} }, MESSAGES_CONNEXION.connexionRefusee],
  ])('%s is shown', async (_cas, login, erreur) => {
    expect(await seConnecter(SAISIE, PREMIER, api({ login }), 'x', OUTILS)).toMatchObject({ ok: false, erreur });
  });

  it('a hashing failure is a communication error, never a success', async () => {
    const casse = {
      ...OUTILS,
      hacherTous: async () => {
        throw new Error('Sel invalide');
      },
    };
    expect(await seConnecter(SAISIE, PREMIER, api(), 'x', casse)).toMatchObject({ ok: false, erreur: MESSAGES_CONNEXION.communication });
  });
});
