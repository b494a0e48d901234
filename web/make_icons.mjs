// Draws the home-screen icons (a heart of bricks and a ball) as PNG files, so no image is
// committed. Usage: node web/make_icons.mjs OUTPUT_DIR. The picture keeps inside the middle 80%,
// so the same file serves as a maskable icon.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

const BACKGROUND = [20, 23, 41];
const BRICK_COLORS = [[236, 92, 120], [246, 142, 86], [250, 200, 80]];
const BALL = [255, 214, 64];
const HEART = ['.##.##.', '#######', '#######', '.#####.', '..###..', '...#...'];

// Colour at (x, y) in 0..1 over the icon.
function Paint(x, y) {
  const cell = 0.082, gap = 0.012;
  const left = 0.5 - (HEART[0].length * cell) / 2, top = 0.17;
  const col = Math.floor((x - left) / cell), row = Math.floor((y - top) / cell);
  if (row >= 0 && row < HEART.length && col >= 0 && col < HEART[0].length &&
      HEART[row][col] === '#') {
    const fx = x - left - col * cell, fy = y - top - row * cell;
    if (fx > gap && fx < cell - gap && fy > gap && fy < cell - gap) {
      return BRICK_COLORS[Math.min(2, Math.floor(row / 2))];
    }
  }
  const dx = x - 0.5, dy = y - 0.76;
  if (dx * dx + dy * dy < 0.075 * 0.075) return BALL;
  return BACKGROUND;
}

function Crc32(bytes) {
  let c, crc = 0xffffffff;
  for (const b of bytes) {
    c = (crc ^ b) & 0xff;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crc = (crc >>> 8) ^ c;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

function Chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(Crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

function Png(size) {
  const samples = 4;  // per axis: edges are smoothed by averaging 16 samples a pixel
  const raw = Buffer.alloc(size * (size * 3 + 1));
  for (let y = 0; y < size; y++) {
    raw[y * (size * 3 + 1)] = 0;  // filter: none
    for (let x = 0; x < size; x++) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const c = Paint((x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size);
          for (let i = 0; i < 3; i++) sum[i] += c[i];
        }
      }
      for (let i = 0; i < 3; i++) {
        raw[y * (size * 3 + 1) + 1 + x * 3 + i] = Math.round(sum[i] / (samples * samples));
      }
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    Chunk('IHDR', header), Chunk('IDAT', deflateSync(raw)), Chunk('IEND', Buffer.alloc(0)),
  ]);
}

const out = process.argv[2];
if (!out) {
  console.error('usage: node make_icons.mjs OUTPUT_DIR');
  process.exit(2);
}
for (const size of [192, 512]) writeFileSync(join(out, `icon-${size}.png`), Png(size));
