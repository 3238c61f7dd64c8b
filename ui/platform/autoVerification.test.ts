import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { lancerAutoVerification } from './autoVerification';

class MemoryStorage {
  private values = new Map<string, string>();
  getItem(key: string) {
    return this.values.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    this.values.set(key, String(value));
  }
  removeItem(key: string) {
    this.values.delete(key);
  }
}

/** The host's side of the bridge: every command is unknown, as in a self-check run. */
function fakeHost() {
  return {
    messageHandlers: {
      velkor: {
        postMessage: async (message: { commande: string }) => ({
          ok: false,
          erreur: 'Commande hôte inconnue : ' + message.commande,
        }),
      },
    },
  };
}

function svgResponse(csp = "default-src 'self'") {
  return new Response('<svg xmlns="http://www.w3.org/2000/svg"/>', {
    headers: { 'content-type': 'image/svg+xml', 'content-security-policy': csp },
  });
}

describe('environment self-check', () => {
  beforeEach(() => {
    vi.stubGlobal('isSecureContext', true);
    vi.stubGlobal('location', { origin: 'velkor://app' });
    vi.stubGlobal('localStorage', new MemoryStorage());
    vi.stubGlobal('sessionStorage', new MemoryStorage());
    vi.stubGlobal('webkit', fakeHost());
    vi.stubGlobal('fetch', async () => svgResponse());
  });
  afterEach(() => vi.unstubAllGlobals());

  it('passes every probe in a complete environment and notices data from an earlier run', async () => {
    const first = await lancerAutoVerification();
    expect(first.filter((r) => !r.ok)).toEqual([]);
    expect(first.map((r) => r.nom)).toEqual([
      'origine',
      'indexeddb',
      'crypto-sha256',
      'crypto-pbkdf2',
      'crypto-aes-gcm',
      'localstorage',
      'sessionstorage',
      'ressource-integree',
      'pont-hote',
    ]);
    expect(first[1].detail).toBe('première exécution');
    const second = await lancerAutoVerification();
    expect(second[1].detail).toMatch(/^valeur d'une exécution précédente retrouvée/);
    expect(first[5].detail).toBe('écriture et relecture, première exécution');
    expect(second[5].detail).toMatch(/^écriture et relecture, valeur d'une exécution précédente retrouvée/);
  });

  it('reports each missing or broken capability as a failed probe instead of throwing', async () => {
    vi.stubGlobal('isSecureContext', false);
    vi.stubGlobal('sessionStorage', undefined);
    vi.stubGlobal('fetch', async () => svgResponse(''));
    const digest = vi.spyOn(crypto.subtle, 'digest').mockResolvedValue(new ArrayBuffer(32));
    try {
      const failed = Object.fromEntries((await lancerAutoVerification()).map((r) => [r.nom, r]));
      expect(failed['origine'].ok).toBe(false);
      expect(failed['crypto-sha256']).toMatchObject({ ok: false, detail: expect.stringMatching(/^empreinte inattendue/) });
      expect(failed['sessionstorage'].ok).toBe(false);
      expect(failed['ressource-integree'].detail).toBe('politique de sécurité du contenu absente');
      expect(failed['localstorage'].ok).toBe(true);
      expect(failed['crypto-pbkdf2'].ok).toBe(true);
    } finally {
      digest.mockRestore();
    }
  });

  it('fails the bridge probe when the host accepts an unknown command', async () => {
    vi.stubGlobal('webkit', { messageHandlers: { velkor: { postMessage: async () => ({ ok: true, resultat: null }) } } });
    const bridge = (await lancerAutoVerification()).find((r) => r.nom === 'pont-hote');
    expect(bridge).toMatchObject({ ok: false, detail: 'commande inconnue acceptée' });
  });
});
