// What the browser test and the measuring script share: the bundle served on an ephemeral
// loopback port, Debian's chromium drawing WebGL in software, a phone-shaped page, and a PNG
// reader for checking screenshot pixels.
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';

import { chromium } from './cdp.mjs';

import { StartServer } from '../serve.mjs';

export const REPO = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const BUNDLE = process.env.SHATTERLOOP_WEB_BUNDLE || join(REPO, 'build-web');
export const SCREENSHOTS = join(BUNDLE, 'screenshots');
// Emscripten's output before bundling, which scripts/build-web.sh leaves beside its objects.
export const RAW = process.env.SHATTERLOOP_WEB_RAW || join(REPO, 'build', 'web', 'out');

// An upright phone: 390 x 844 CSS pixels at a pixel ratio of 2, with touch.
export const PHONE = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 2,
  isMobile: true,
  hasTouch: true,
};

// $CHROMIUM when set, else the first chromium on PATH (Debian's is /usr/bin/chromium).
function ChromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '/usr/bin').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error('chromium not found on PATH: install it with scripts/deps.sh (apt package chromium)');
}

// Stops a server at once, open keep-alive connections included.
function Stop(server) {
  const closed = new Promise((ok) => server.close(ok));
  server.closeAllConnections();
  return closed;
}

// Serves the bundle and starts the browser; close() stops both. stopServer() takes the site off
// the network, and serve(dir) puts a bundle on it again at the same address.
export async function Start() {
  if (!existsSync(join(BUNDLE, 'index.html'))) {
    throw new Error(`no bundle in ${BUNDLE}: build it with scripts/build-web.sh`);
  }
  mkdirSync(SCREENSHOTS, { recursive: true });
  let server = await StartServer(BUNDLE);
  const port = server.address().port;
  const args = [
    '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    // As on a phone: sound waits for a gesture.
    '--autoplay-policy=user-gesture-required',
  ];
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  const root = process.getuid?.() === 0;
  if (root) args.push('--no-sandbox');
  const launch = { executablePath: ChromiumPath(), headless: true, args, chromiumSandbox: !root };
  const browser = await chromium.launch(launch);
  const profiles = [];
  const url = `http://127.0.0.1:${port}/`;
  return {
    browser,
    url,
    async stopServer() {
      if (server) await Stop(server);
      server = null;
    },
    async serve(dir) {
      if (server) await Stop(server);
      server = null;
      server = await StartServer(dir, { port });
    },
    // A second browser with a profile on disk, as a phone's is: Chromium installs no app from
    // the passing profiles of browser.newContext(). Closed by close() too.
    async persistentContext(options) {
      const dir = mkdtempSync(join(tmpdir(), 'shatterloop-profile-'));
      const context = await chromium.launchPersistentContext(dir, { ...launch, ...options });
      profiles.push({ dir, context });
      return context;
    },
    async close() {
      for (const { dir, context } of profiles) {
        await context.close();
        rmSync(dir, { recursive: true, force: true });
      }
      await browser.close();
      if (server) await Stop(server);
    },
  };
}

// Opens the page and waits until the game has drawn `frames` frames. Console errors and page
// errors are collected in `problems`.
export async function OpenGame(context, url, { frames = 3, timeout = 60000 } = {}) {
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    // Failed loads are told with their address by the response handler below.
    if (m.type() === 'error' && !m.text().startsWith('Failed to load resource')) {
      page.problems.push(`console error: ${m.text()}`);
    }
  });
  page.on('response', (r) => {
    // The browser asks for a site icon on pages without one; the game's page names its own.
    if (r.status() >= 400 && !r.url().endsWith('/favicon.ico')) {
      page.problems.push(`HTTP ${r.status()} for ${r.url()}`);
    }
  });
  await page.goto(url);
  await WaitForFrames(page, frames, timeout);
  return page;
}

export async function WaitForFrames(page, frames, timeout = 60000) {
  await page.waitForFunction(
      (n) => window.shatterloop && window.shatterloop.stats().frames >= n, frames,
      { timeout, polling: 50 });
}

// Decodes a PNG from Chromium's screenshots: 8 bits per channel, RGB or RGBA, not interlaced.
export function DecodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('ascii', pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('PNG: only 8-bit, non-interlaced');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`PNG: colour type ${body[9]} not handled`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const prev = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = v & 0xff;
    }
  }
  return {
    width, height,
    // The colour at (x, y) in image pixels, as [r, g, b].
    At(x, y) {
      const i = Math.round(y) * stride + Math.round(x) * channels;
      return [pixels[i], pixels[i + 1], pixels[i + 2]];
    },
  };
}

// A screenshot of the page, saved under `name` and decoded. Image pixels are CSS pixels times
// the page's device scale factor.
export async function Shot(page, name) {
  const png = await page.screenshot({ path: join(SCREENSHOTS, name) });
  return DecodePng(png);
}
