import { execFileSync } from 'node:child_process';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { genererSel, hacherSecret, hacherSecretAvec } from './secret';

// Expected digests computed outside this code, with Python:
//   hashlib.pbkdf2_hmac('sha256', secret.encode('utf-8'), bytes.fromhex(sel_hex), iterations).hex()
// ("passwd" / "salt" / 1 is the RFC 7914 vector, first 32 bytes; also checked with `openssl kdf`).
const SEL_A = '000102030405060708090a0b0c0d0e0f';
const SEL_B = '9c4e0b7a52d1f3e8a6b0c7d2e1f45a38';
const VECTEURS: [string, string, string, number, string][] = [
  ['a PIN at the default 600 000 iterations', '123456', SEL_A, 600_000, '93922e39f17be3ac82ee49e41b689b2f825ffcb9b18c64406350c92b4fa3c59c'],
  ['an accented password, UTF-8', 'Mot2passe-Élève ✓', SEL_B, 600_000, '15b915e9fd52417ee420a287d2e7df39c90be3ce6d9039ebb498121e2eed1a1b'],
  ['the same PIN with fewer iterations', '123456', SEL_A, 1000, '6e3849111be8d3070634220666e93c55dbfd75e923f34d35716805464c0a7eaf'],
  ['surrounding spaces are kept, not trimmed', ' 123456 ', SEL_A, 1000, '045106cdd7bedf525004aba4ce096878db6238092d24576a33472cf7f80d003b'],
  ['"é" precomposed', '\u00e9', SEL_B, 1000, '4691217b3a7671cf0e97ed370d60859946797399e998c8f5ba1264bc0b624d4f'],
  ['"é" decomposed is not normalised', 'e\u0301', SEL_B, 1000, '793a9d700e3a8cf0285f8803b9d1fc2831863807531711e958d46555e7324541'],
  ['the empty secret', '', SEL_B, 1000, '10757b3dbb148accfb2c0a33e2f73224eba012bd6dbcb2dc96453f7f4683535f'],
  ['a 4-byte salt, one iteration', 'passwd', '73616c74', 1, '55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc'],
];

const WEB_CRYPTO = globalThis.crypto.subtle;

afterEach(() => {
  vi.unstubAllGlobals();
});

describe.each([
  ['Web Crypto', WEB_CRYPTO],
  ['WebAssembly', 'webassembly' as const],
  ['pure JS', 'js' as const],
])('hacherSecret (%s)', (_moteur, subtle) => {
  // 600 000 iterations without Web Crypto take seconds on a busy machine: a generous limit, not a speed check.
  it.each(VECTEURS)('%s', { timeout: 60_000 }, async (_cas, secret, sel, iterations, attendu) => {
    expect(await hacherSecretAvec(subtle, secret, sel, iterations)).toBe(attendu);
  });

  it.each([
    ['an odd number of hex digits', 'abc', 1000],
    ['a non-hex character', 'zz' + SEL_A.slice(2), 1000],
    ['a salt that is not text', 42 as unknown as string, 1000],
    ['zero iterations', SEL_A, 0],
    ['a fractional iteration count', SEL_A, 1.5],
    ['NaN iterations', SEL_A, Number.NaN],
  ])('refuses %s with a French message', async (_cas, sel, iterations) => {
    await expect(hacherSecretAvec(subtle, '123456', sel, iterations)).rejects.toThrow(/invalide/);
  });
});

/** PBKDF2-HMAC-SHA-256 computed by OpenSSL's own command, as lower-case hex. */
function pbkdf2OpenSsl(secret: string, selHex: string, iterations: number): string {
  const secretHex = Buffer.from(secret, 'utf8').toString('hex');
  return execFileSync(
    'openssl',
    [
      'kdf',
      '-keylen',
      '32',
      '-kdfopt',
      'digest:SHA256',
      '-kdfopt',
      `hexpass:${secretHex}`,
      '-kdfopt',
      `hexsalt:${selHex}`,
      '-kdfopt',
      `iter:${iterations}`,
      '-binary',
      'PBKDF2',
    ],
    { timeout: 60_000 },
  ).toString('hex');
}

describe('the WebAssembly digest against Web Crypto and OpenSSL', () => {
  it.each([
    ['the empty password', '', SEL_A, 1000],
    ['an accented password', 'Mot2passe-Élève ✓', SEL_A, 1000],
    ['the same password, another salt', 'Mot2passe-Élève ✓', SEL_B, 1000],
    ['a one-byte salt', 'atelier', 'ff', 1000],
    ['a long salt (more than a SHA-256 block)', 'atelier', 'a5'.repeat(80), 1000],
    ['a password longer than a SHA-256 block', 'x'.repeat(65), SEL_B, 1000],
    ['a single iteration', '123456', SEL_A, 1],
    ['the real count', '314159', SEL_B, 600_000],
  ])('%s', { timeout: 120_000 }, async (_cas, secret, sel, iterations) => {
    const wasm = await hacherSecretAvec('webassembly', secret, sel, iterations);
    expect(wasm).toMatch(/^[0-9a-f]{64}$/);
    expect(wasm).toBe(await hacherSecretAvec(WEB_CRYPTO, secret, sel, iterations));
    expect(wasm).toBe(pbkdf2OpenSsl(secret, sel, iterations));
  });
});

describe('hacherSecret on the page', () => {
  it('gives the same digest by every path for varied secrets and salts', async () => {
    for (let i = 0; i < 12; i++) {
      const secret = String.fromCodePoint(...Array.from({ length: i * 3 }, (_, k) => 32 + ((k * 7919 + i) % 0x2fff)));
      const sel = genererSel(1 + i * 3);
      const iterations = 1 + i * 37;
      const attendu = await hacherSecretAvec(WEB_CRYPTO, secret, sel, iterations);
      expect(await hacherSecretAvec('webassembly', secret, sel, iterations)).toBe(attendu);
      expect(await hacherSecretAvec('js', secret, sel, iterations)).toBe(attendu);
    }
  });

  it('uses Web Crypto with 600 000 iterations by default when the page has it', async () => {
    const deriveBits = vi.spyOn(WEB_CRYPTO, 'deriveBits');
    try {
      expect(await hacherSecret('123456', SEL_A)).toBe(VECTEURS[0][4]);
      expect(deriveBits).toHaveBeenCalledTimes(1);
      expect(deriveBits.mock.calls[0][0]).toMatchObject({ name: 'PBKDF2', hash: 'SHA-256', iterations: 600_000 });
    } finally {
      deriveBits.mockRestore();
    }
  });

  it('uses the pure-JS digest on a page without crypto.subtle (measured faster than the WebAssembly one)', async () => {
    vi.stubGlobal('crypto', { getRandomValues: globalThis.crypto.getRandomValues.bind(globalThis.crypto) });
    const compile = vi.spyOn(WebAssembly, 'compile');
    try {
      expect(globalThis.crypto.subtle).toBeUndefined();
      expect(await hacherSecret('123456', SEL_A, 1000)).toBe(VECTEURS[2][4]);
      expect(compile).not.toHaveBeenCalled();
    } finally {
      compile.mockRestore();
    }
  });

  it.each([
    ['WebAssembly switched off', () => vi.stubGlobal('WebAssembly', undefined)],
    [
      'WebAssembly refused by the page',
      () => {
        vi.doMock('./pbkdf2Wasm', () => ({
          pbkdf2Wasm: () => Promise.reject(new WebAssembly.CompileError('refusé par la politique de la page')),
        }));
      },
    ],
  ])('falls back to pure JS without crypto.subtle and with %s', async (_cas, preparer) => {
    vi.stubGlobal('crypto', { getRandomValues: globalThis.crypto.getRandomValues.bind(globalThis.crypto) });
    preparer();
    try {
      expect(await hacherSecret('123456', SEL_A, 1000)).toBe(VECTEURS[2][4]);
      await expect(hacherSecretAvec('webassembly', '123456', SEL_A, 1000)).rejects.toThrow();
    } finally {
      vi.doUnmock('./pbkdf2Wasm');
    }
  });
});

describe('genererSel', () => {
  it('gives 16 random bytes as 32 lower-case hex characters by default', () => {
    const sels = new Set(Array.from({ length: 20 }, () => genererSel()));
    for (const sel of sels) expect(sel).toMatch(/^[0-9a-f]{32}$/);
    expect(sels.size).toBe(20);
  });

  it.each([1, 32, 65_536])('gives %i bytes on request', (n) => {
    expect(genererSel(n)).toMatch(new RegExp(`^[0-9a-f]{${2 * n}}$`));
  });

  it.each([0, -1, 2.5, 65_537, Number.NaN])('refuses a size of %s', (n) => {
    expect(() => genererSel(n)).toThrow('Taille de sel invalide');
  });

  it('refuses to make a salt without a secure random source', () => {
    vi.stubGlobal('crypto', undefined);
    expect(() => genererSel()).toThrow('Générateur aléatoire sécurisé indisponible');
  });
});
