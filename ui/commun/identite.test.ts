import { describe, expect, it } from 'vitest';
import { appliquerStructure, cachetActif, logoActif, signatureActive, structureParDefaut } from './identite';
import { choisirPays, libellePays, PAYS, paysParCode, prefixeTelephone } from './pays';

describe('organisation identity', () => {
  it('a device with no identity gets the defaults', () => {
    for (const stocke of [undefined, null, 'texte', [1, 2]]) {
      const s = appliquerStructure(stocke);
      expect(s).toEqual(structureParDefaut());
    }
    expect(structureParDefaut()).toMatchObject({
      nomOrganisme: 'Mon Entreprise',
      mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
      villeSignature: 'Brazzaville',
      signataireFonction: 'Le Responsable',
      devise: 'FCFA',
      paysCode: 'CG',
    });
  });

  it('lays the stored object over the defaults; unknown keys stay, mistyped ones take the default', () => {
    const s = appliquerStructure({
      nomOrganisme: 'Atelier Kibangou',
      villeSignature: '',
      afficherLogo: 'oui',
      niveaux: ['Soudure', 3, null],
      devise: null,
      couleurTheme: 'bleu',
    });
    expect(s.nomOrganisme).toBe('Atelier Kibangou');
    expect(s.villeSignature).toBe('');
    expect(s.afficherLogo).toBe(false);
    expect(s.niveaux).toEqual(['Soudure', '3']);
    expect(s.devise).toBe('FCFA');
    expect(s.couleurTheme).toBe('bleu');
    expect(s.signataireFonction).toBe('Le Responsable');
    const parse = appliquerStructure(JSON.parse('{"__proto__": {"nomOrganisme": "X"}}'));
    expect(Object.getPrototypeOf(parse)).toBe(Object.prototype);
    expect(parse.nomOrganisme).toBe('Mon Entreprise');
  });

  it('an image counts only with its switch on and its data URL present', () => {
    const s = { ...structureParDefaut(), apposerSignature: true, afficherLogo: true, logoDataUrl: 'data:image/png;base64,AA==' };
    expect(signatureActive(s)).toBeUndefined();
    expect(logoActif(s)).toBe('data:image/png;base64,AA==');
    expect(cachetActif({ ...s, cachetDataUrl: 'data:image/png;base64,AA==' })).toBeUndefined();
    // Only embedded images: an address carried by an old backup is never fetched.
    expect(logoActif({ ...s, logoDataUrl: 'https://exemple.invalid/logo.png' })).toBeUndefined();
    expect(logoActif({ ...s, logoDataUrl: 'file:///etc/passwd' })).toBeUndefined();
  });
});

describe('countries', () => {
  it('holds the 13 countries in order, unknown codes yield the Republic of the Congo', () => {
    expect(PAYS.map((p) => p.code)).toEqual(['CM', 'CF', 'CG', 'GA', 'TD', 'BJ', 'BF', 'CI', 'ML', 'NE', 'SN', 'TG', 'CD']);
    expect(paysParCode('ZZ').nom).toBe('République du Congo');
    expect(paysParCode(undefined).code).toBe('CG');
    expect(prefixeTelephone('SN')).toBe('+221 ');
    expect(libellePays(paysParCode('CI'))).toBe("Côte d'Ivoire (+225 — FCFA)");
  });

  it('choosing a country sets code and currency and rewrites the mentions', () => {
    const s = choisirPays({ ...structureParDefaut(), mentionsDroite: 'Tapé à la main' }, 'CD');
    expect(s.paysCode).toBe('CD');
    expect(s.devise).toBe('CDF');
    expect(s.mentionsDroite).toBe('République démocratique du Congo\nDevise : CDF (CDF)');
    expect(choisirPays(s, 'BJ').mentionsDroite).toBe('Bénin\nDevise : FCFA (XOF)');
  });
});
