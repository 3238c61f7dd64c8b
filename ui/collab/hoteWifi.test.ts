// The host's server commands as the controller sees them: answers read over the defaults, and the
// stopped status or an empty pull wherever the host is absent or a reading fails.
import { describe, expect, it } from 'vitest';
import { estCommandeInconnue, HoteWifi, lireStatut, statutParDefaut, type PontHote } from './hoteWifi';

function pont(reponses: Record<string, unknown>, present = true): PontHote & { appels: string[]; arguments: unknown[] } {
  const appels: string[] = [];
  const args: unknown[] = [];
  return {
    appels,
    arguments: args,
    present: () => present,
    async invoquer<T>(commande: string, a?: Record<string, unknown>) {
      appels.push(commande);
      args.push(a);
      const r = reponses[commande];
      if (r instanceof Error) throw r;
      return r as T;
    },
  };
}

describe('host server commands', () => {
  it('without the host: stopped status, empty pull, failed push, and no call at all', async () => {
    const p = pont({}, false);
    const hote = new HoteWifi(p);
    expect(await hote.etat()).toEqual(statutParDefaut());
    expect(await hote.tirer()).toEqual({ mutations: [], sessions: [], revision: 0 });
    expect(await hote.pousser('{}')).toEqual({ ok: false, revision: 0 });
    expect(await hote.demarrer('{}')).toEqual({ ...statutParDefaut(), url_base: '' });
    expect(await hote.arreter()).toEqual({ ok: true });
    expect(await hote.revoquer('t')).toEqual({ ok: true });
    expect(p.appels).toEqual([]);
  });

  it('reads the status over its defaults, keeping only values of the expected type', () => {
    expect(lireStatut('{"actif":true,"ip":"10.0.0.5","port":"47821","url_base":7,"sessions":{},"revision":9}')).toEqual({
      ...statutParDefaut(),
      actif: true,
      ip: '10.0.0.5',
      revision: 9,
    });
    expect(() => lireStatut('[1]')).toThrow('Réponse du serveur Wi-Fi illisible.');
  });

  it('falls back to the stopped status when the status cannot be read, and rejects a failed start', async () => {
    const hote = new HoteWifi(
      pont({ etat_serveur_wifi: 'pas du JSON', demarrer_serveur_wifi: new Error("Impossible d'ouvrir le port Wi-Fi local : refusé") }),
    );
    expect(await hote.etat()).toEqual(statutParDefaut());
    await expect(hote.demarrer('{}')).rejects.toThrow("Impossible d'ouvrir le port Wi-Fi local : refusé");
  });

  it('reads a pull: null account and invitation updates stay null, lists pass through', async () => {
    const hote = new HoteWifi(
      pont({
        tirer_mutations_wifi: '{"mutations":[{"op_uuid":"o"}],"comptes_maj":null,"invitations_maj":[],"sessions":[],"revision":4}',
      }),
    );
    expect(await hote.tirer()).toEqual({
      mutations: [{ op_uuid: 'o' }],
      comptes_maj: null,
      invitations_maj: [],
      sessions: [],
      revision: 4,
    });
  });

  it('asks the host to keep pulled changes until acknowledged, and acknowledges only when there is something to', async () => {
    const p = pont({ tirer_mutations_wifi: '{"mutations":[]}', accuser_mutations_wifi: '{"ok":true,"restantes":0}' });
    const hote = new HoteWifi(p);
    await hote.tirer(true);
    await hote.tirer();
    await hote.accuser([]);
    await hote.accuser(['o1', 'o2']);
    expect(p.appels).toEqual(['tirer_mutations_wifi', 'tirer_mutations_wifi', 'accuser_mutations_wifi']);
    expect(p.arguments).toEqual([{ avecAccuse: true }, undefined, { opUuids: ['o1', 'o2'] }]);
    await expect(
      new HoteWifi(pont({ accuser_mutations_wifi: new Error('Commande hôte inconnue : accuser_mutations_wifi') })).accuser(['o']),
    ).rejects.toThrow('Commande hôte inconnue');
  });

  it('reads the answers of pushes: the state the host names, and whether it asks for everything', async () => {
    const cas: { commande: 'pousser' | 'pousserChangements'; reponse: string; attendu: Record<string, unknown> }[] = [
      { commande: 'pousser', reponse: '{"ok":true,"revision":3}', attendu: { ok: true, revision: 3 } },
      {
        commande: 'pousser',
        reponse: '{"ok":true,"revision":4,"instance":"9f86d081884c7d65"}',
        attendu: { ok: true, revision: 4, instance: '9f86d081884c7d65' },
      },
      {
        commande: 'pousserChangements',
        reponse: '{"ok":true,"revision":5,"instance":"9f86d081884c7d65"}',
        attendu: { ok: true, revision: 5, instance: '9f86d081884c7d65', completRequis: false },
      },
      {
        commande: 'pousserChangements',
        reponse: '{"ok":false,"complet_requis":true,"instance":"0a1b2c3d4e5f6a7b"}',
        attendu: { ok: false, revision: 0, instance: '0a1b2c3d4e5f6a7b', completRequis: true },
      },
      {
        commande: 'pousserChangements',
        reponse: '{"ok":"oui","complet_requis":1,"instance":7}',
        attendu: { ok: false, revision: 0, completRequis: false },
      },
    ];
    for (const { commande, reponse, attendu } of cas) {
      const p = pont({ maj_snapshot_wifi: reponse, pousser_changements_wifi: reponse });
      expect(await new HoteWifi(p)[commande]('{"x":1}')).toEqual(attendu);
      expect(p.arguments).toEqual([commande === 'pousser' ? { snapshotJson: '{"x":1}' } : { changementsJson: '{"x":1}' }]);
    }
    expect(await new HoteWifi(pont({}, false)).pousserChangements('{}')).toEqual({ ok: false, revision: 0, completRequis: false });
    expect(lireStatut('{"actif":true,"instance":"9f86d081884c7d65"}').instance).toBe('9f86d081884c7d65');
  });

  it('tells an older host (the command unknown) from any other failure', () => {
    expect(estCommandeInconnue(new Error('Commande hôte inconnue : pousser_changements_wifi'), 'pousser_changements_wifi')).toBe(true);
    expect(estCommandeInconnue(new Error('Commande hôte inconnue : autre'), 'pousser_changements_wifi')).toBe(false);
    expect(estCommandeInconnue(new Error('Changements JSON invalides : pousser_changements_wifi'), 'pousser_changements_wifi')).toBe(false);
  });
});
