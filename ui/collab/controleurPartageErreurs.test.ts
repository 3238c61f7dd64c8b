// What the sharing controller no longer swallows: a push the host refuses shows on the sharing card
// until a push succeeds again, and an account the owner revokes is refused by the host at once.
import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { beforeEach, describe, expect, it } from 'vitest';
import { ouvrirBase, type Base } from '../store';
import { ControleurPartage, PREFIXE_PARTAGE_EN_ERREUR } from './controleurPartage';
import { HoteWifi, type PontHote, type StatutServeur } from './hoteWifi';

const REFUS = 'Snapshot JSON invalide : document JSON trop imbriqué (plus de 64 niveaux)';

/** A running host whose push can be made to fail, recording the commands and their arguments. */
class HoteRefusant implements PontHote {
  refuserPousse = false;
  refuserDesactivation = false;
  appels: [string, Record<string, unknown>][] = [];

  present() {
    return true;
  }

  async invoquer<T>(commande: string, args: Record<string, unknown> = {}): Promise<T> {
    this.appels.push([commande, args]);
    await Promise.resolve();
    switch (commande) {
      case 'etat_serveur_wifi':
        return JSON.stringify({
          actif: true,
          ip: '192.168.1.20',
          port: 47820,
          url_base: 'http://192.168.1.20:47820',
          sessions: [],
          revision: 3,
        }) as T;
      case 'tirer_mutations_wifi':
        return JSON.stringify({ mutations: [], comptes_maj: null, invitations_maj: null, sessions: [], revision: 3 }) as T;
      case 'maj_snapshot_wifi':
        if (this.refuserPousse) throw new Error(REFUS);
        return JSON.stringify({ ok: true, revision: 4 }) as T;
      case 'desactiver_compte_wifi':
        if (this.refuserDesactivation) throw new Error('Hôte indisponible');
        return JSON.stringify({ ok: true, compte_trouve: true }) as T;
      default:
        throw new Error('commande inconnue ' + commande);
    }
  }
}

let base: Base;
let hote: HoteRefusant;
let controleur: ControleurPartage;
let vus: StatutServeur[];

beforeEach(async () => {
  base = await ouvrirBase({ fabrique: new IDBFactory() });
  hote = new HoteRefusant();
  controleur = new ControleurPartage({ base: async () => base, hote: new HoteWifi(hote), planificateur: () => () => {} });
  await controleur.initialiser();
  vus = [];
  controleur.abonner((s) => vus.push(s));
});

describe('a push the host refuses', () => {
  it('shows "Partage en erreur : …" with the reason, and clears it once a push goes through', async () => {
    const cas: { refuser: boolean; attendu: string | null }[] = [
      { refuser: false, attendu: null },
      { refuser: true, attendu: PREFIXE_PARTAGE_EN_ERREUR + REFUS },
      { refuser: true, attendu: PREFIXE_PARTAGE_EN_ERREUR + REFUS },
      { refuser: false, attendu: null },
    ];
    for (const { refuser, attendu } of cas) {
      hote.refuserPousse = refuser;
      await controleur.cycle();
      expect(controleur.erreurPartage).toBe(attendu);
    }
    // The card is told when the error comes and when it goes, not at every cycle.
    expect(vus.length).toBe(2 + 4); // each cycle's status, plus the two changes of the error
  });
});

describe('an account the owner revokes', () => {
  it('is deactivated on the host by its own command, then a cycle shares the rest', async () => {
    await controleur.retirerAcces('compte-7');
    await controleur.attendreCycle();
    const noms = hote.appels.map(([c]) => c);
    expect(hote.appels).toContainEqual(['desactiver_compte_wifi', { compteId: 'compte-7' }]);
    expect(noms.indexOf('desactiver_compte_wifi')).toBeLessThan(noms.lastIndexOf('maj_snapshot_wifi'));
    expect(controleur.erreurPartage).toBeNull();
  });

  it('a refusal of the host shows on the sharing card instead of passing for done', async () => {
    hote.refuserDesactivation = true;
    hote.refuserPousse = true;
    await controleur.retirerAcces('compte-7');
    await controleur.attendreCycle();
    expect(controleur.erreurPartage).toBe(PREFIXE_PARTAGE_EN_ERREUR + REFUS);
    hote.refuserPousse = false;
    const avant = hote.appels.length;
    await controleur.retirerAcces('compte-7');
    expect(hote.appels.length).toBeGreaterThan(avant);
    expect(controleur.erreurPartage).toBe(PREFIXE_PARTAGE_EN_ERREUR + 'Hôte indisponible');
  });
});
