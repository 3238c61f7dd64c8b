// Tells whether a PNG screenshot shows something: decodes it with Node's zlib only and requires
// a window-sized picture where a visible share of the pixels differs from the background colour.
// Usage: node scripts/screenshot-is-not-blank.mjs FILE.png  (exit 0 when not blank)
import { readFileSync } from 'node:fs';
import { decodePng } from './png-decode.mjs';

const MIN_WIDTH = 360;
const MIN_HEIGHT = 560;
const MIN_FOREGROUND_SHARE = 0.002; // 0.2 % of the pixels: a title line is well above it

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
