import { describe, expect, it } from 'vitest';
import { appareilsConnectes } from './appareilsConnectes';
import type { SessionWifi } from './hoteWifi';

const s = (token: string, compte: string, appareil: string, activite?: number): SessionWifi => ({
  token,
  compte_id: compte,
  identifiant: compte,
  device_label: appareil,
  derniere_activite_ms: activite,
});

describe('connected devices of the team screen', () => {
  it.each([
    ['no session', [], []],
    ['one session', [s('t1', 'aide', 'Android', 5)], [['t1']]],
    [
      'two logins from the same phone: one row, newest session shown',
      [s('t1', 'aide', 'Android', 5), s('t2', 'aide', 'Android', 9)],
      [['t2', 't1']],
    ],
    [
      'same account on two devices: two rows, newest first',
      [s('t1', 'aide', 'Android', 5), s('t2', 'aide', 'iPhone / iPad', 9)],
      [['t2'], ['t1']],
    ],
    ['two accounts on one browser: two rows', [s('t1', 'aide', 'Android', 9), s('t2', 'chef', 'Android', 5)], [['t1'], ['t2']]],
    [
      'a session without activity time comes last in its device',
      [s('t1', 'aide', 'Android'), s('t2', 'aide', 'Android', 1)],
      [['t2', 't1']],
    ],
  ])('%s', (_cas, sessions, attendu) => {
    const appareils = appareilsConnectes(sessions);
    expect(appareils.map((a) => a.sessions.map((x) => x.token))).toEqual(attendu);
    for (const a of appareils) expect(a.session).toBe(a.sessions[0]);
  });

  it('tells accounts apart by identifier, whatever its case, when the account id is missing', () => {
    const sansId = (token: string, identifiant: string): SessionWifi => ({ token, identifiant, device_label: 'Android' });
    expect(appareilsConnectes([sansId('t1', 'Aide'), sansId('t2', 'aide'), sansId('t3', 'chef')]).map((a) => a.sessions.length)).toEqual([
      2, 1,
    ]);
  });
});
