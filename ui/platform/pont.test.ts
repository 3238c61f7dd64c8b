// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ErreurHote, EVENEMENT_REPONSE, EVENEMENT_REQUETE, hotePresent, invoquer } from './pont';

/** The desktop host's relay as it behaves: reads the request's text, answers with the envelope's text. */
function relais(repondre: (demande: { commande: string; args: unknown }) => unknown) {
  const recues: unknown[] = [];
  const ecouteur = (e: Event) => {
    const demande = JSON.parse((e as CustomEvent<string>).detail) as { id: number; commande: string; args: unknown };
    recues.push(demande);
    const reponse = repondre(demande);
    queueMicrotask(() =>
      document.dispatchEvent(new CustomEvent(EVENEMENT_REPONSE, { detail: JSON.stringify({ id: demande.id, reponse }) })),
    );
  };
  document.addEventListener(EVENEMENT_REQUETE, ecouteur);
  return { recues, retirer: () => document.removeEventListener(EVENEMENT_REQUETE, ecouteur) };
}

afterEach(() => vi.unstubAllGlobals());

describe('the bridge to the desktop host', () => {
  it('without the host: absent, and a command is refused in French', async () => {
    expect(hotePresent()).toBe(false);
    await expect(invoquer('etat_serveur_wifi')).rejects.toThrow(/Application hôte absente : commande « etat_serveur_wifi »/);
  });

  it('through the relay of the top frame: results and French errors come back to their own call', async () => {
    vi.stubGlobal('velkorHote', { pont: true });
    const r = relais((d) => (d.commande === 'echoue' ? { ok: false, erreur: 'Refus de l’hôte.' } : { ok: true, resultat: d.args }));
    try {
      expect(hotePresent()).toBe(true);
      const [a, b] = await Promise.all([invoquer('premiere', { n: 1 }), invoquer('seconde', { n: 2 })]);
      expect([a, b]).toEqual([{ n: 1 }, { n: 2 }]);
      const refus = await invoquer('echoue').catch((e: unknown) => e);
      expect(refus).toBeInstanceOf(ErreurHote);
      expect((refus as Error).message).toBe('Refus de l’hôte.');
      expect(r.recues).toHaveLength(3);
    } finally {
      r.retirer();
    }
  });

  it('an answer that is not the envelope is an error, never a success', async () => {
    vi.stubGlobal('velkorHote', { pont: true });
    const r = relais(() => 'pas une enveloppe');
    try {
      await expect(invoquer('x')).rejects.toThrow('Réponse de l’hôte illisible.');
    } finally {
      r.retirer();
    }
  });

  it('a handler the page sees itself (an older host) is still used directly', async () => {
    const postMessage = vi.fn(async () => ({ ok: true, resultat: 42 }));
    vi.stubGlobal('webkit', { messageHandlers: { velkor: { postMessage } } });
    expect(await invoquer('y', { a: 1 })).toBe(42);
    expect(postMessage).toHaveBeenCalledWith({ commande: 'y', args: { a: 1 } });
  });
});
