// Tells whether a PNG screenshot shows something: decodes it with Node's zlib only and requires
// a window-sized picture where a visible share of the pixels differs from the background colour.
// Usage: node scripts/screenshot-is-not-blank.mjs FILE.png  (exit 0 when not blank)
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

const MIN_WIDTH = 360;
const MIN_HEIGHT = 560;
const MIN_FOREGROUND_SHARE = 0.002; // 0.2 % of the pixels: a title line is well above it

function decodePng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('pas un fichier PNG');
  let offset = 8;
  let header;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('ascii', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9], interlace: body[12] };
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  if (!header || header.depth !== 8 || ![2, 6].includes(header.colour) || header.interlace !== 0) {
    throw new Error('format PNG non pris en charge');
  }
  const channels = header.colour === 6 ? 4 : 3;
  const stride = header.width * channels;
  const raw = inflateSync(Buffer.concat(data));
  const pixels = Buffer.alloc(stride * header.height);
  for (let y = 0; y < header.height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  return { ...header, channels, pixels };
}

const file = process.argv[2];
try {
  const image = decodePng(readFileSync(file));
  const counts = new Map();
  for (let i = 0; i < image.pixels.length; i += image.channels) {
    const key = image.pixels.readUIntBE(i, 3);
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  const total = image.width * image.height;
  const background = Math.max(...counts.values());
  const share = (total - background) / total;
  const summary = `${image.width}×${image.height}, ${counts.size} couleurs, ${(share * 100).toFixed(2)} % hors fond`;
  if (image.width < MIN_WIDTH || image.height < MIN_HEIGHT) {
    console.log(`Capture trop petite : ${summary}`);
    process.exit(1);
  }
  if (share < MIN_FOREGROUND_SHARE) {
    console.log(`Capture vide : ${summary}`);
    process.exit(1);
  }
  console.log(`Capture non vide : ${summary}`);
} catch (error) {
  console.log(`Capture illisible (${file}) : ${error.message}`);
  process.exit(1);
}
