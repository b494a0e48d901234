// Turns Emscripten's output into the bundle a server hands out: the .js, .wasm and .data under
// names that carry one build id (a hash of everything in the bundle), the page pointing at them,
// and a service worker that keeps exactly this build for offline play.
// Usage: node web/bundle.mjs [--icons DIR] RAW_DIR OUT_DIR; the browser test imports Bundle().
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const WEB = dirname(fileURLToPath(import.meta.url));
const PLACEHOLDER = '__SHATTERLOOP_BUILD__';
// What Emscripten names its output; the .js finds the other two through Module.locateFile.
const GAME_FILES = ['shatterloop.js', 'shatterloop.wasm', 'shatterloop.data'];
const ICONS = ['icon-192.png', 'icon-512.png'];
// A file of some earlier build in the output folder: a hashed name, or the unhashed one that
// bundles had before they carried build ids.
const STALE = /^shatterloop(\.[0-9a-f]+)?\.(js|wasm|data)$/;

function Read(dir, name) {
  const file = join(dir, name);
  if (!existsSync(file)) throw new Error(`bundle: ${file} is missing`);
  return readFileSync(file);
}

function Fill(template, name, value) {
  const text = template.toString('utf8');
  const at = text.indexOf(PLACEHOLDER);
  if (at < 0 || text.indexOf(PLACEHOLDER, at + 1) >= 0) {
    throw new Error(`bundle: ${name} must hold ${PLACEHOLDER} exactly once`);
  }
  return Buffer.from(text.slice(0, at) + JSON.stringify(value) + text.slice(at + PLACEHOLDER.length));
}

const Integrity = (bytes) => 'sha256-' + createHash('sha256').update(bytes).digest('base64');

// A write that readers see whole or not at all: a server may be handing out the folder meanwhile.
function WriteWhole(file, bytes) {
  const part = `${file}.part`;
  writeFileSync(part, bytes);
  renameSync(part, file);
}

// Writes the bundle of the files in `raw` (icons from `icons`) into `out` and removes the files of
// earlier builds there; other files in `out` (screenshots) stay. Returns { id, files }, files
// mapping each served name to its bytes.
export function Bundle(raw, out, { icons = raw } = {}) {
  const inputs = new Map();
  for (const name of GAME_FILES) inputs.set(name, Read(raw, name));
  for (const name of ICONS) inputs.set(name, Read(icons, name));
  const templates = {
    page: Read(WEB, 'index.html'),
    manifest: Read(WEB, 'manifest.webmanifest'),
    worker: Read(WEB, 'sw.js'),
  };

  // The id covers every byte that reaches the browser, so that any change makes a new cache.
  const hash = createHash('sha256');
  const parts = [...inputs, ...Object.entries(templates)];
  for (const [name, bytes] of parts) hash.update(`${name}\0${bytes.length}\0`).update(bytes);
  const id = hash.digest('hex').slice(0, 16);

  const hashed = Object.fromEntries(GAME_FILES.map((name) => [name, name.replace(/\.(\w+)$/, `.${id}.$1`)]));
  const page = Fill(templates.page, 'index.html', {
    id,
    script: hashed['shatterloop.js'],
    files: { 'shatterloop.wasm': hashed['shatterloop.wasm'], 'shatterloop.data': hashed['shatterloop.data'] },
  });
  const files = new Map();
  for (const name of GAME_FILES) files.set(hashed[name], inputs.get(name));
  for (const name of ICONS) files.set(name, inputs.get(name));
  files.set('manifest.webmanifest', templates.manifest);
  files.set('index.html', page);
  const worker = Fill(templates.worker, 'sw.js', {
    id,
    files: [...files].map(([name, bytes]) => ({ name, integrity: Integrity(bytes) })),
  });

  // The page last but one and the worker last: whoever fetches them finds their build complete.
  mkdirSync(out, { recursive: true });
  for (const name of [...Object.values(hashed), ...ICONS, 'manifest.webmanifest', 'index.html']) {
    const target = join(out, name);
    // The icons may be made in the output folder itself.
    if (ICONS.includes(name) && resolve(target) === resolve(icons, name)) continue;
    WriteWhole(target, files.get(name));
  }
  WriteWhole(join(out, 'sw.js'), worker);
  files.set('sw.js', worker);
  for (const name of readdirSync(out)) {
    if (STALE.test(name) && !files.has(name)) rmSync(join(out, name));
  }
  return { id, files };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let icons;
  const dirs = [];
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--icons') icons = args[++i];
    else dirs.push(args[i]);
  }
  if (dirs.length !== 2 || (icons !== undefined && !icons)) {
    console.error('usage: node web/bundle.mjs [--icons DIR] RAW_DIR OUT_DIR');
    process.exit(2);
  }
  try {
    const { id } = Bundle(dirs[0], dirs[1], { icons: icons ?? dirs[0] });
    console.log(`build ${id} bundled in ${resolve(dirs[1])}`);
  } catch (e) {
    console.error(e.message);
    process.exit(1);
  }
}
