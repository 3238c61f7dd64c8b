import { describe, expect, it } from 'vitest';
import { structureParDefaut } from '../commun/identite';
import { avecInterrupteur, avecVisuel, lireVisuel, MESSAGE_VISUEL_ILLISIBLE, retourAuManuscrit, typeImage } from './visuels';

describe('visual import', () => {
  const PNG = Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]);
  const JPEG = Uint8Array.from([0xff, 0xd8, 0xff, 0xe0, 0, 16]);
  const WEBP = new TextEncoder().encode('RIFF\x10\x00\x00\x00WEBPVP8 ');

  it('recognises PNG, JPEG and WebP by content', () => {
    expect(typeImage(PNG)).toBe('image/png');
    expect(typeImage(JPEG)).toBe('image/jpeg');
    expect(typeImage(WEBP)).toBe('image/webp');
    expect(typeImage(new TextEncoder().encode('GIF89a......'))).toBeUndefined();
    expect(typeImage(new Uint8Array())).toBeUndefined();
  });

  it('reads a file whole as a data URL typed by its content', async () => {
    // A PNG sent with a wrong declared type is still a PNG.
    const r = await lireVisuel(new Blob([PNG], { type: 'application/octet-stream' }));
    expect(r).toEqual({ ok: true, dataUrl: `data:image/png;base64,${Buffer.from(PNG).toString('base64')}` });
    const w = await lireVisuel(new Blob([WEBP], { type: 'image/webp' }));
    expect(w.ok && w.dataUrl.startsWith('data:image/webp;base64,')).toBe(true);
  });

  it('refuses anything else, or a file that cannot be read', async () => {
    const illisible = { arrayBuffer: () => Promise.reject(new Error('NotReadableError')) } as unknown as Blob;
    for (const f of [new Blob(['<svg/>'], { type: 'image/svg+xml' }), new Blob([]), illisible, null]) {
      expect(await lireVisuel(f)).toEqual({ ok: false, message: MESSAGE_VISUEL_ILLISIBLE });
    }
  });

  it('importing stores the image and turns its switch on; hand-signature mode keeps images', () => {
    let s = avecVisuel(structureParDefaut(), 'cachet', 'data:image/png;base64,AA==');
    expect(s).toMatchObject({ cachetDataUrl: 'data:image/png;base64,AA==', apposerCachet: true });
    s = avecVisuel(s, 'signature', 'data:image/jpeg;base64,AA==');
    s = retourAuManuscrit(s);
    expect(s).toMatchObject({ apposerCachet: false, apposerSignature: false, signatureDataUrl: 'data:image/jpeg;base64,AA==' });
    expect(avecInterrupteur(s, 'logo', true).afficherLogo).toBe(true);
  });
});
