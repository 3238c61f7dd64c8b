import { describe, expect, it } from 'vitest';
import { pageCollaborateurPossible } from './pagePossible';

describe('whether a page may be a collaborator’s before any request', () => {
  it.each([
    // [pathname, search, marker, desktop host, possible]
    ['/', '', false, true, false],
    ['/', '', true, true, false],
    ['/', '', false, false, false],
    ['/', '', true, false, true],
    ['/rejoindre-equipe', '', false, true, true],
    ['/', '?invite=123456', false, true, true],
    ['/', '?invite=%20%20', false, false, false],
  ] as const)('%s%s, marker %s, desktop %s → %s', (pathname, search, marqueur, hote, attendu) => {
    expect(pageCollaborateurPossible({ pathname, search }, marqueur, hote)).toBe(attendu);
  });
});
