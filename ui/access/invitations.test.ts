// Invitation codes, links, validation rules and the WhatsApp text.
import { describe, expect, it } from 'vitest';
import {
  ajouterInvitation,
  creerInvitation,
  DUREE_INVITATION_MS,
  genererCodeInvitation,
  heureMinute,
  lienInvitation,
  MAX_INVITATIONS,
  messageInvitation,
  RAISON_ANNULEE,
  RAISON_CODE_INCORRECT,
  RAISON_CONSOMMEE,
  RAISON_EXPIREE,
  validerInvitation,
  type Invitation,
} from './invitations';

const T0 = Date.UTC(2026, 4, 12, 9, 30, 0, 0);
const AIDE = { id: 'c-1', identifiant: 'aide1', nom_complet: 'Aimé Nkounkou' };

function invitation(modif: Partial<Invitation> = {}): Invitation {
  return { ...creerInvitation(AIDE, '+242 06 123 45 67', 'http://192.168.1.20:47820/', T0, '004217'), ...modif };
}

/** A random source that hands out the given 32-bit values. */
const source = (valeur: number) => ({
  getRandomValues<T extends ArrayBufferView | null>(tableau: T): T {
    (tableau as unknown as Uint32Array)[0] = valeur;
    return tableau;
  },
});

describe('invitation codes and records', () => {
  it.each([
    [0, '000000'],
    [42, '000042'],
    [999_999, '999999'],
    [1_000_000, '000000'],
    [4_294_967_295, '967295'],
  ])('draw %i gives the six digits %s', (tirage, code) => {
    expect(genererCodeInvitation(source(tirage))).toBe(code);
  });

  it('refuses to make a code without a cryptographic source', () => {
    expect(() => genererCodeInvitation({} as Crypto)).toThrow(/Générateur aléatoire sécurisé indisponible/);
  });

  it("draws six digits from the page's own source", () => {
    for (let i = 0; i < 50; i++) expect(genererCodeInvitation()).toMatch(/^\d{6}$/);
  });

  it('builds a 15-minute record whose link keeps the leading zeros and drops trailing slashes', () => {
    const i = invitation();
    expect(i).toEqual({
      code: '004217',
      collaborateur_id: 'c-1',
      identifiant: 'aide1',
      nom_complet: 'Aimé Nkounkou',
      telephone_whatsapp: '+242 06 123 45 67',
      lien_local: 'http://192.168.1.20:47820/rejoindre-equipe?invite=004217',
      cree_le: '2026-05-12T09:30:00.000Z',
      expire_le: '2026-05-12T09:45:00.000Z',
      expire_le_ms: T0 + DUREE_INVITATION_MS,
      statut: 'active',
    });
    expect(lienInvitation('http://h:1///', '000001')).toBe('http://h:1/rejoindre-equipe?invite=000001');
  });

  it('keeps the 30 newest, newest first: the 31st pushes the oldest out', () => {
    let liste: Invitation[] = [];
    for (let n = 0; n <= MAX_INVITATIONS; n++) liste = ajouterInvitation(liste, invitation({ code: String(n).padStart(6, '0') }));
    expect(liste).toHaveLength(MAX_INVITATIONS);
    expect(liste[0].code).toBe('000030');
    expect(liste.at(-1)!.code).toBe('000001');
  });
});

describe('validerInvitation', () => {
  const expiration = T0 + DUREE_INVITATION_MS;
  it.each<[string, Partial<Invitation>, string, number, string | null]>([
    // Rules in order: each row breaks every later rule too, so only the first may answer.
    ['cancelled beats everything', { statut: 'annulee' }, '999999', expiration + 1, RAISON_ANNULEE],
    ['used beats expiry and a wrong code', { statut: 'consommee' }, '999999', expiration + 1, RAISON_CONSOMMEE],
    ['expired beats a wrong code', {}, '999999', expiration + 1, RAISON_EXPIREE],
    ['wrong code', {}, '004218', T0, RAISON_CODE_INCORRECT],
    ['still valid at the very millisecond of expiry', {}, '004217', expiration, null],
    ['one millisecond later it has expired', {}, '004217', expiration + 1, RAISON_EXPIREE],
    ['spaces around the typed code are ignored', {}, '  004217\t', T0, null],
    ['leading zeros count', {}, '4217', T0, RAISON_CODE_INCORRECT],
    ['an unknown status is not a refusal', { statut: 'reservee' }, '004217', T0, null],
    [
      'expiry read from expire_le_ms when expire_le is missing',
      { expire_le: undefined as unknown as string },
      '004217',
      expiration + 1,
      RAISON_EXPIREE,
    ],
    [
      'an invitation without any readable expiry is expired',
      { expire_le: 'bientôt', expire_le_ms: undefined as unknown as number },
      '004217',
      T0,
      RAISON_EXPIREE,
    ],
  ])('%s', (_cas, modif, code, quand, raison) => {
    const verdict = validerInvitation(invitation(modif), code, quand);
    expect(verdict).toEqual(raison === null ? { valide: true } : { valide: false, raison });
  });
});

describe('messageInvitation', () => {
  it('writes the 18 lines with the names, link, code and local expiry time', () => {
    const i = invitation();
    const lignes = messageInvitation('VELKOR Ferlando Pro', i, 'Atelier-5G', 'Jean Mfilou').split('\n');
    expect(lignes).toEqual([
      "*VELKOR | Invitation à rejoindre l'équipe*",
      '',
      'Bonjour *Aimé Nkounkou*,',
      '',
      'Votre accès collaborateur à *VELKOR Ferlando Pro* est prêt.',
      '',
      "*1. Rejoignez le Wi-Fi de l'équipe*",
      "Connectez votre appareil à Atelier-5G. L'appareil maître doit être allumé et le partage local actif.",
      '',
      '*2. Ouvrez votre invitation*',
      'http://192.168.1.20:47820/rejoindre-equipe?invite=004217',
      "Code d'invitation : *004217*",
      `Valable jusqu'à *${heureMinute(T0 + DUREE_INVITATION_MS)}*, soit 15 minutes après sa génération.`,
      '',
      '*3. Connectez-vous à votre compte*',
      "Sur « Rejoindre l'équipe », saisissez le code d'invitation. Sur « Connexion collaborateur », utilisez votre identifiant *aide1*, votre mot de passe et votre PIN personnel à six chiffres.",
      '',
      'Si votre invitation a expiré, demandez-en une nouvelle à Jean Mfilou.',
    ]);
    const local = new Date(T0 + DUREE_INVITATION_MS);
    expect(heureMinute(T0 + DUREE_INVITATION_MS)).toBe(
      `${String(local.getHours()).padStart(2, '0')}:${String(local.getMinutes()).padStart(2, '0')}`,
    );
  });

  it.each(['', '   '])("names the team's network when the Wi-Fi name is %j", (nom) => {
    const ligne8 = messageInvitation('VELKOR Ferlando Pro', invitation(), nom, 'Jean').split('\n')[7];
    expect(ligne8).toBe(
      "Connectez votre appareil à le réseau Wi-Fi de l'équipe. L'appareil maître doit être allumé et le partage local actif.",
    );
  });

  it('writes hours before ten on two digits', () => {
    const matin = new Date(2026, 0, 5, 7, 4).getTime();
    expect(heureMinute(matin)).toBe('07:04');
  });
});
