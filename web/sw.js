// The service worker of one build: at install it stores every file of its build in a cache named
// after the build, and serves the page and those files from there, so the game starts offline.
// web/bundle.mjs fills in the build below; a page of another build never gets files from here.
const BUILD = __SHATTERLOOP_BUILD__;
const PREFIX = 'shatterloop-';
const CACHE = PREFIX + BUILD.id;
const SCOPE = self.registration.scope;
const PAGE = new URL('index.html', SCOPE).href;
// Where a page asks which build answers it. A request that passes no worker gets the script
// itself from the server, which is no answer but no failed request either.
const BUILD_URL = new URL('sw.js?build', SCOPE).href;
const OWN = new Set(BUILD.files.map((f) => new URL(f.name, SCOPE).href));

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past any HTTP cache, and checked against the bundler's hashes: a server that already hands
    // out a newer build (the page and manifest keep their names) fails the install instead of
    // filling this build's cache with the other's files.
    try {
      await Promise.all(BUILD.files.map(async ({ name, integrity }) => {
        const url = new URL(name, SCOPE).href;
        const response = await fetch(url, { cache: 'reload', integrity, credentials: 'same-origin' });
        if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
        await cache.put(url, response);
      }));
    } catch (e) {
      // No worker of this build is active (its script would be this one, unchanged, and not be
      // installing): the half-filled cache is nobody's. The next update check tries again.
      await caches.delete(CACHE);
      throw e;
    }
  })());
});

// A new build waits until a page asks it to take over: the page does that when nothing of the
// old build is still loading, and reloads once the new worker controls it.
self.addEventListener('message', (event) => {
  if (event.data === 'skip-waiting') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    // The first visit's page was loaded from this build's files: let it play offline at once.
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  // The page asks which build will answer its requests before it loads the game: a reload can
  // let a waiting worker take over just after the old one handed out the old page. Asked by a
  // fetch, the answer comes from the worker that will also answer the game's own requests.
  if (request.url === BUILD_URL) {
    event.respondWith(new Response(JSON.stringify({ id: BUILD.id }), {
      headers: { 'Content-Type': 'application/json', 'Cache-Control': 'no-store' },
    }));
    return;
  }
  let key = request.url;
  if (request.mode === 'navigate') {
    // The page answers to its folder and to its name, whatever the query (?balls=N).
    const url = new URL(request.url);
    key = url.origin + url.pathname;
    if (key === SCOPE) key = PAGE;
  }
  if (!OWN.has(key)) return;
  event.respondWith((async () => {
    const hit = await (await caches.open(CACHE)).match(key);
    // A cache the browser cleared for space: the network still has the files.
    return hit || fetch(request);
  })());
});
