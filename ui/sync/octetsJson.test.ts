// The backup file's fast JSON writer and reader agree with the generic ones on every input.
import { describe, expect, it } from 'vitest';
import { encoderBase64 } from '../documents/enregistrer';
import { jsonIndenteAvecOctets, lireJsonAvecOctets, octetsUtf8, texteUtf8 } from './octetsJson';

/** What JSON.parse gives, with every array of bytes as a Uint8Array. */
function attendu(texte: string): unknown {
  const v = JSON.parse(texte);
  if (typeof v !== 'object' || v === null || Array.isArray(v)) return v;
  const octets = (x: unknown) => Array.isArray(x) && x.every((n) => Number.isInteger(n) && n >= 0 && n <= 255);
  const aplati = Object.values(v).every((x) => typeof x !== 'object' || x === null || octets(x));
  return aplati ? Object.fromEntries(Object.entries(v).map(([k, x]) => [k, octets(x) ? Uint8Array.from(x as number[]) : x])) : v;
}

describe('byte-array JSON reader', () => {
  it.each([
    [
      'the indented layout',
      JSON.stringify(
        { version: 1, kdf: 'PBKDF2-SHA-256', iterations: 600000, sel: [0, 9, 10, 99, 100, 255], iv: [], donnees: [7] },
        null,
        2,
      ),
    ],
    ['one compact line', '{"iterations":5,"sel":[1,2,3],"ok":true,"rien":null,"x":-1.5e3}'],
    ['other whitespace, keys in another order', '\r\n{ "donnees" :\t[ 1 ,2\n,3 ] , "version" : 1 }\n'],
    ['an empty object', '{ }'],
    ['accented texts', '{"algorithme": "AES-256-GCM — été"}'],
    ['a number above a byte in an array', '{"sel": [1, 256]}'],
    ['a zero and a large element', '{"sel": [0, 200]}'],
    ['a negative or fractional element', '{"sel": [1, -2, 3.5]}'],
    ['a four-digit element and an exponent', '{"sel": [255, 1000], "iv": [1e2, 0]}'],
    ['the last byte followed by blanks, then the end', '{"sel": [9 , 10\t,\r\n255\n ]\n}'],
    ['a nested object', '{"a": {"b": [1]}, "c": [2]}'],
    ['an escaped text', '{"a": "x\\"y\\u00e9"}'],
    ['texts inside an array', '{"a": ["x", 1]}'],
    ['a duplicate key (the last wins)', '{"a": [1], "a": [2, 3]}'],
    ['a top-level array', '[1, 2]'],
  ])('reads %s exactly as JSON.parse', (_, texte) => {
    expect(lireJsonAvecOctets(octetsUtf8(texte))).toEqual(attendu(texte));
  });

  it('leaves a __proto__ key to the generic parser: an own property, never the prototype', () => {
    const lu = lireJsonAvecOctets(octetsUtf8('{"__proto__": {"pollue": true}, "b": [2]}')) as Record<string, unknown>;
    expect(lu).toEqual(JSON.parse('{"__proto__": {"pollue": true}, "b": [2]}'));
    expect(Object.getPrototypeOf(lu)).toBe(Object.prototype);
    expect(({} as Record<string, unknown>).pollue).toBeUndefined();
  });

  it.each([
    ['truncated', '{"sel": [1, 2'],
    ['trailing garbage', '{"sel": [1]} x'],
    ['a missing comma', '{"a": 1 "b": 2}'],
    ['a bad token', '{"a": tru}'],
    ['a trailing comma', '{"sel": [1, 2,]}'],
    ['a leading zero', '{"sel": [1, 01]}'],
    ['two elements without a comma', '{"sel": [1 2]}'],
    ['an array cut after a comma', '{"sel": [1,'],
    ['not JSON at all', 'zqv'],
  ])('refuses %s like JSON.parse', (_, texte) => {
    expect(() => JSON.parse(texte)).toThrow();
    expect(() => lireJsonAvecOctets(octetsUtf8(texte))).toThrow();
  });
});

describe('byte-array JSON writer and base64', () => {
  it('writes what JSON.stringify(…, null, 2) writes, for every byte value, an empty list and a last text', () => {
    const objet = { version: 1, nom: 'é"\\', vide: [], tous: Array.from({ length: 256 }, (_, i) => i), un: [0], fin: 'z' };
    const sortie = jsonIndenteAvecOctets({ ...objet, tous: Uint8Array.from(objet.tous), un: Uint8Array.of(0) });
    expect(texteUtf8(sortie)).toBe(JSON.stringify(objet, null, 2));
  });

  it('encodes base64 as the platform does', () => {
    for (const n of [0, 1, 2, 3, 100_001]) {
      const octets = Uint8Array.from({ length: n }, (_, i) => (i * 37) % 256);
      expect(encoderBase64(octets)).toBe(Buffer.from(octets).toString('base64'));
    }
  });
});
