import { describe, expect, it } from 'vitest';
import type { ReponseInfo } from './apiWifi';
import { codePrerempli, detecterModeCollaborateur } from './detection';
import { libelleAppareil } from './libelleAppareil';

const INFO_MAITRE: ReponseInfo = { type: 'json', corps: { mode_principal: true, app_nom: 'VELKOR', structure_nom: 'Forge', revision: 4 } };

describe('collaborator mode detection', () => {
  it.each<[string, string, string, boolean, boolean, ReponseInfo | null, boolean]>([
    // case, path, query, marker, host bridge, information answer (null: never asked), collaborator
    ['the desktop window', '/', '', false, true, null, false],
    ['the desktop window with the marker (never asks)', '/', '', true, true, null, false],
    ['a plain page without marker or link', '/', '', false, false, null, false],
    ['the marker and a main device answering', '/', '', true, false, INFO_MAITRE, true],
    ['the marker and an answer that is not a main device', '/', '', true, false, { type: 'json', corps: { mode_principal: false } }, false],
    ['the marker and no answer (the page came from the cache)', '/', '', true, false, { type: 'reseau' }, true],
    ['the marker and an error status', '/', '', true, false, { type: 'statut_erreur', statut: 502 }, false],
    ['the join path and no answer', '/rejoindre-equipe', '', false, false, { type: 'reseau' }, true],
    ['an invitation and an error status', '/', '?invite=123456', false, false, { type: 'statut_erreur', statut: 500 }, true],
    ['an invitation inside the desktop window', '/rejoindre-equipe', '?invite=123456', false, true, INFO_MAITRE, true],
    ['the join path and an answer of another media type', '/rejoindre-equipe', '', true, false, { type: 'pas_json' }, false],
  ])('%s', async (_cas, pathname, search, marqueur, hotePresent, reponse, attendu) => {
    let demandes = 0;
    const api = { info: async () => (demandes++, reponse ?? INFO_MAITRE) };
    const d = await detecterModeCollaborateur({ adresse: { pathname, search }, marqueur, hotePresent, api });
    expect(d.collaborateur).toBe(attendu);
    expect(demandes).toBe(reponse === null ? 0 : 1);
    if (reponse === INFO_MAITRE) expect(d.info).toEqual({ app_nom: 'VELKOR', app_version: '', structure_nom: 'Forge', revision: 4 });
  });

  it('keeps the invitation trimmed and prefills its first six digits', async () => {
    const d = await detecterModeCollaborateur({
      adresse: { pathname: '/rejoindre-equipe', search: '?invite=%20042917x88%20' },
      marqueur: true,
      hotePresent: false,
      api: { info: async () => INFO_MAITRE },
    });
    expect(d.invite).toBe('042917x88');
    expect(codePrerempli(d.invite)).toBe('042917');
  });
});

it.each([
  ['Mozilla/5.0 (Linux; Android 14; SM-A145F) AppleWebKit/537.36 Chrome/124 Mobile', 'Téléphone / Tablette Android'],
  ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_4 like Mac OS X)', 'iPhone / iPad'],
  ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'Ordinateur Windows'],
  ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_4)', 'Ordinateur Mac'],
  ['Mozilla/5.0 (X11; Linux x86_64) HeadlessChrome/124', 'Navigateur collaborateur'],
])('device label of %s', (ua, libelle) => {
  expect(libelleAppareil(ua)).toBe(libelle);
});
