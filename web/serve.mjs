// A static file server for the web bundle: the right types for .wasm and the manifest, no
// caching (a rebuilt bundle shows at the next reload, and browsers compare the service worker's
// script with the server's at every check), and nothing outside the bundle's folder.
// Usage: node web/serve.mjs [--host 127.0.0.1] [--port 8080] [DIR]; the browser test imports it.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

// The file a request path names inside `root`, or null when it names none or would leave it.
export function FileFor(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(new URL(urlPath, 'http://x').pathname);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  if (path.endsWith('/')) path += 'index.html';
  const file = resolve(root, '.' + path);
  if (file !== root && !file.startsWith(root + sep)) return null;
  try {
    return statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}

// Resolves to the listening server; its address() gives the port when 0 was asked for.
export function StartServer(dir, { host = '127.0.0.1', port = 0, log = false } = {}) {
  const root = resolve(dir);
  const server = createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const file = FileFor(root, req.url);
    if (log) console.log(`${req.method} ${req.url} ${file ? 200 : 404}`);
    if (!file) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Content-Length': statSync(file).size,
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    });
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    createReadStream(file).pipe(res);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let host = '127.0.0.1', port = 8080, dir = join(fileURLToPath(new URL('..', import.meta.url)), 'build-web');
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--host') host = args[++i];
    else if (args[i] === '--port') port = Number(args[++i]);
    else dir = args[i];
  }
  if (!(Number.isInteger(port) && port >= 0 && port < 65536) || !host) {
    console.error('usage: node web/serve.mjs [--host ADDRESS] [--port N] [DIR]');
    process.exit(2);
  }
  try {
    statSync(join(dir, 'index.html'));
  } catch {
    console.error(`serve: no ${join(dir, 'index.html')}; build it first with scripts/build-web.sh`);
    process.exit(1);
  }
  const server = await StartServer(dir, { host, port, log: true });
  const { address, port: bound } = server.address();
  console.log(`serving ${resolve(dir)} on http://${address.includes(':') ? `[${address}]` : address}:${bound}/`);
}
