// The web build in a real browser: Debian's chromium, headless, drawing WebGL in software, in a
// phone-sized page with touch. Checks that the field is drawn, a finger buys a ball, a hidden page
// stands still, progress survives a reload (and a broken save does not stop the game), the game
// draws again after the GPU context is lost, the canvas follows a turn of the phone, the page is
// installable, plays offline from its service worker's cache, and moves whole to a new build.
// Screenshots go to build-web/screenshots/.
// Usage: node web/test/browser_test.mjs (after scripts/build-web.sh). Exits 1 on any failure.
import assert from 'node:assert/strict';
import { appendFileSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { Bundle } from '../bundle.mjs';
import { StartServer } from '../serve.mjs';
import { BUNDLE, DecodePng, OpenGame, PHONE, RAW, Shot, Start, WaitForFrames } from './harness.mjs';

const SAVE_ITEM = 'shatterloop.save';
const BACKGROUND = [20, 23, 41];  // the camera's clear colour

const results = [];
async function Check(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok    ${name} (${Date.now() - started} ms)`);
    return true;
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL  ${name}: ${e.message}`);
    return false;
  }
}

const Distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
const State = (page) => page.evaluate(() => window.shatterloop.state());
const Stats = (page) => page.evaluate(() => window.shatterloop.stats());

// The screenshot's colour under a point given in CSS pixels.
function ColorAt(image, point) {
  return image.At(point.x * PHONE.deviceScaleFactor, point.y * PHONE.deviceScaleFactor);
}

// The share of pixels within `radius` CSS pixels of `point` that pass `test`.
function ShareAround(image, point, radius, test) {
  let hits = 0, all = 0;
  for (let dy = -radius; dy <= radius; dy++) {
    for (let dx = -radius; dx <= radius; dx++) {
      all += 1;
      hits += test(ColorAt(image, { x: point.x + dx, y: point.y + dy })) ? 1 : 0;
    }
  }
  return hits / all;
}

// Pixels of a brick and of the HUD, where the game says they are; the Add button is green
// only while the ball it sells is affordable.
// `scale` is the field's size against the upright phone's: the area sampled around a brick
// shrinks with the brick, so that it stays inside it.
async function ExpectFieldDrawn(page, shotName, { addAffordable = false, scale = 1 } = {}) {
  const image = await Shot(page, shotName);
  const brick = await page.evaluate(() => window.shatterloop.objectPoint('Brick'));
  assert.ok(brick, 'no brick on the field');
  // Around its middle, where its hit count is printed: mostly the brick's own bright colour.
  const bright = ShareAround(image, brick, Math.floor(8 * scale),
                             (c) => Distance(c, BACKGROUND) > 120 && Math.max(...c) > 150);
  assert.ok(bright > 0.5, `brick at ${JSON.stringify(brick)} is not drawn (${bright} bright)`);
  // Near the left edge of each, clear of the labels: the widget's own colour.
  const leftEdge = (rect) => ColorAt(image, { x: rect.x + rect.width * 0.06, y: rect.y + rect.height / 2 });
  const level = await page.evaluate(() => window.shatterloop.widgetRect('LevelBG'));
  assert.ok(level, 'no level badge');
  const [lr, lg, lb] = leftEdge(level);
  assert.ok(lb > lr + 60 && lb > lg + 50, `the level badge is not blue: ${[lr, lg, lb]}`);
  if (addAffordable) {
    const add = await page.evaluate(() => window.shatterloop.widgetRect('AddButton'));
    assert.ok(add, 'no Add button');
    const [r, g, b] = leftEdge(add);
    assert.ok(g > r + 40 && g > b + 20, `the Add button is not green: ${[r, g, b]}`);
  }
}

// Emulates the page going out of view and back: the browser keeps delivering frames, so a
// game that went on counting time would show it.
async function SetHidden(page, hidden) {
  await page.evaluate((h) => {
    if (h) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Waits until `fn` (run in the page, may return a promise) gives a truthy value, and returns it.
async function Until(page, fn, arg, { timeout = 30000, what = 'the condition' } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await page.evaluate(fn, arg).catch(() => null);  // a reload may cut it short
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

const Controlled = (page) => Until(page, () => navigator.serviceWorker.controller !== null, null,
                                   { what: 'the service worker to control the page' });
const WorkerWaiting = (page) => Until(page, async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  return Boolean(registration && registration.waiting);
}, null, { what: 'a new service worker to wait' });
const BuildOf = (page) => page.evaluate(() => window.build.id);

// The build ids the page's files carry: the page's own, those in the names of the scripts and of
// every resource it loaded, and, for each cache, those of its files and of its copy of the page.
function FilesSeen(page) {
  return page.evaluate(async () => {
    const Ids = (urls) => urls.map((u) => /\/shatterloop\.([0-9a-f]+)\.(?:js|wasm|data)$/.exec(new URL(u).pathname))
        .filter(Boolean).map((m) => m[1]);
    const caches = {};
    for (const name of await window.caches.keys()) {
      const cache = await window.caches.open(name);
      const copy = await cache.match('index.html');
      const pageId = copy && /var build = \{"id":"([0-9a-f]+)"/.exec(await copy.text());
      caches[name] = { files: Ids((await cache.keys()).map((r) => r.url)), page: pageId && pageId[1] };
    }
    const resources = performance.getEntriesByType('resource').map((e) => e.name);
    return {
      page: window.build.id,
      scripts: Ids([...document.scripts].filter((s) => s.src).map((s) => s.src)),
      resources: Ids(resources),
      kinds: resources.filter((u) => /\/shatterloop\.[0-9a-f]+\./.test(u)).map((u) => u.split('.').pop()).sort(),
      caches,
    };
  });
}

// Every file the page loaded is of build `id`, and the cache holds that build alone.
async function ExpectOnlyBuild(page, id) {
  const seen = await FilesSeen(page);
  assert.equal(seen.page, id, 'the page');
  assert.deepEqual(seen.scripts, [id], 'the scripts');
  assert.deepEqual(seen.kinds, ['data', 'js', 'wasm'], 'the resources loaded');
  assert.deepEqual([...new Set(seen.resources)], [id], 'the resources loaded');
  assert.deepEqual(Object.keys(seen.caches), [`shatterloop-${id}`], 'the caches');
  const cache = seen.caches[`shatterloop-${id}`];
  assert.deepEqual(cache.files, [id, id, id], 'the cached files');
  assert.equal(cache.page, id, 'the cached page');
}

// Another build of the same game: Emscripten's output with a comment added to the .js, bundled
// in a folder of its own. Returns its id and folder.
const scratch = mkdtempSync(join(tmpdir(), 'shatterloop-web-'));
function MakeBuild(name) {
  const raw = join(scratch, name, 'raw'), out = join(scratch, name, 'bundle');
  mkdirSync(raw, { recursive: true });
  for (const file of ['shatterloop.js', 'shatterloop.wasm', 'shatterloop.data']) {
    copyFileSync(join(RAW, file), join(raw, file));
  }
  appendFileSync(join(raw, 'shatterloop.js'), `\n// ${name} build\n`);
  const { id } = Bundle(raw, out, { icons: BUNDLE });
  return { id, dir: out };
}

let session;
try {
  session = await Start();
} catch (e) {
  console.log(`FAIL  the browser starts: ${e.message}`);
  console.log('browser: 0 passed, 1 failed');
  process.exit(1);
}
const context = await session.browser.newContext(PHONE);
// The Vibration API does nothing on a desktop build of Chromium: count the calls instead.
await context.addInitScript(() => {
  window.__vibrations = 0;
  navigator.vibrate = () => { window.__vibrations += 1; return true; };
});

let page;
const loaded = await Check('the page loads and draws frames', async () => {
  page = await OpenGame(context, session.url);
  const stats = await Stats(page);
  assert.equal(stats.canvas.width, PHONE.viewport.width * PHONE.deviceScaleFactor);
  assert.equal(stats.canvas.height, PHONE.viewport.height * PHONE.deviceScaleFactor);
  assert.equal(stats.audio, 'none', 'sound must wait for a gesture');
});

if (loaded) {
  await Check('the field and the HUD are drawn', async () => {
    await ExpectFieldDrawn(page, '01-start.png', { addAffordable: true });
  });

  await Check('the measuring stand steps a fixed time a frame when asked, the game never', async () => {
    // The game time per frame over a second of frames; a fixed step makes it exact.
    const PerFrame = async (query) => {
      const other = await session.browser.newContext(PHONE);
      try {
        const p = await OpenGame(other, `${session.url}${query}`);
        const s0 = await Stats(p);
        await p.waitForTimeout(1000);
        const s1 = await Stats(p);
        return (s1.gameTime - s0.gameTime) / (s1.frames - s0.frames);
      } finally {
        await other.close();
      }
    };
    const stand = await PerFrame('?balls=20&frameHz=60');
    assert.ok(Math.abs(stand - 1 / 60) < 1e-6, `the stand's frames carry ${stand} s each`);
    // A step the browser could never show, so that honouring it would be plain.
    const game = await PerFrame('?frameHz=1000');
    assert.ok(game > 0.005, `the game's frames carry ${game} s each`);
  });

  await Check('a finger on Add buys a ball, starts the sound and vibrates', async () => {
    // Purchases vibrate at most once a second of play, counted from the level's start.
    await page.waitForFunction(() => window.shatterloop.stats().gameTime > 1.2, null,
                               { timeout: 10000 });
    const before = await State(page);
    assert.equal(before.levels.Add, 0);
    const add = await page.evaluate(() => window.shatterloop.widgetRect('AddButton'));
    await page.touchscreen.tap(add.x + add.width / 2, add.y + add.height / 2);
    await page.waitForFunction((n) => window.shatterloop.state().ballsInPlay > n,
                               before.ballsInPlay, { timeout: 10000 });
    const after = await State(page);
    assert.equal(after.ballsInPlay, before.ballsInPlay + 1);
    assert.equal(after.levels.Add, before.levels.Add + 1);
    assert.ok(after.money < before.money, `money ${before.money} -> ${after.money}`);
    await page.waitForFunction(() => window.shatterloop.stats().audio === 'running', null,
                               { timeout: 10000 });
    assert.ok(await page.evaluate(() => window.__vibrations) >= 1, 'no vibration');
    await page.waitForTimeout(1500);  // let the ball fly for the screenshot
    await Shot(page, '02-after-add.png');
  });

  await Check('a finger on the field is not a click', async () => {
    const before = await State(page);
    const clicksBefore = await page.evaluate(() => window.__vibrations);
    await page.touchscreen.tap(PHONE.viewport.width / 2, PHONE.viewport.height * 0.55);
    await WaitForFrames(page, (await Stats(page)).frames + 10);
    const after = await State(page);
    assert.deepEqual(after.levels, before.levels);
    assert.equal(await page.evaluate(() => window.__vibrations), clicksBefore);
  });

  await Check('a hidden page stands still and goes on when shown', async () => {
    await SetHidden(page, true);
    const s0 = await Stats(page), g0 = await State(page);
    assert.equal(s0.timeScale, 0);
    await page.waitForTimeout(1500);
    const s1 = await Stats(page), g1 = await State(page);
    assert.ok(s1.frames > s0.frames + 5, 'the browser stopped giving frames');
    assert.equal(s1.gameTime, s0.gameTime, 'game time moved while hidden');
    assert.equal(g1.money, g0.money);
    assert.notEqual(s1.audio, 'running', 'sound kept playing while hidden');
    await Shot(page, '03-hidden.png');
    await SetHidden(page, false);
    await page.waitForTimeout(1000);
    const s2 = await Stats(page);
    assert.equal(s2.timeScale, 1);
    assert.ok(s2.gameTime > s1.gameTime + 0.3, `game time ${s1.gameTime} -> ${s2.gameTime}`);
    await page.waitForFunction(() => window.shatterloop.stats().audio === 'running', null,
                               { timeout: 10000 });
  });

  await Check('progress is kept across a reload', async () => {
    const saved = await page.evaluate((item) => JSON.parse(localStorage.getItem(item)), SAVE_ITEM);
    assert.deepEqual(saved.MoneyTotalIncome && saved.MoneyTotalIncome.type, 'float');
    const before = await State(page);
    await page.reload();
    await WaitForFrames(page, 3);
    const after = await State(page);
    assert.equal(after.levels.Add, before.levels.Add);
    assert.equal(after.shapeIndex, before.shapeIndex);
    // Money only grows between the last look and the reload (nothing was bought).
    assert.ok(after.money >= before.money, `money ${before.money} -> ${after.money}`);
    // The bought ball is released again a moment after the start.
    await page.waitForFunction((n) => window.shatterloop.state().ballsInPlay >= n,
                               before.levels.Add, { timeout: 10000 });
    await ExpectFieldDrawn(page, '04-reloaded.png');
  });

  await Check('the game draws again after the GPU context is lost', async () => {
    await page.evaluate(() => {
      const gl = document.getElementById('canvas').getContext('webgl');
      window.__loseContext = gl.getExtension('WEBGL_lose_context');
      window.__loseContext.loseContext();
    });
    await page.waitForFunction(() => window.shatterloop.stats().contextLost, null,
                               { timeout: 10000 });
    await page.evaluate(() => window.__loseContext.restoreContext());
    await page.waitForFunction(() => !window.shatterloop.stats().contextLost, null,
                               { timeout: 10000 });
    await WaitForFrames(page, (await Stats(page)).frames + 5);
    await ExpectFieldDrawn(page, '05-context-restored.png');
  });

  await Check('the canvas follows a turn to landscape and back', async () => {
    const { width, height } = PHONE.viewport;
    const dpr = PHONE.deviceScaleFactor;
    await page.setViewportSize({ width: height, height: width });
    // Sideways, the portrait game keeps to a 9:16 column in the middle.
    await page.waitForFunction((h) => window.shatterloop.stats().canvas.height === h, width * dpr,
                               { timeout: 10000 });
    assert.equal((await Stats(page)).canvas.width, Math.round(((width * 9) / 16) * dpr));
    await WaitForFrames(page, (await Stats(page)).frames + 3);
    // The field fits the canvas's height, which is the phone's width now.
    await ExpectFieldDrawn(page, '06-landscape.png', { scale: width / height });
    await page.setViewportSize({ width, height });
    await page.waitForFunction((h) => window.shatterloop.stats().canvas.height === h, height * dpr,
                               { timeout: 10000 });
    assert.equal((await Stats(page)).canvas.width, width * dpr);
  });

  await Check('the HUD moves inside injected safe-area insets', async () => {
    const plain = await page.evaluate(() => window.shatterloop.widgetRect('TopBar'));
    const plainAdd = await page.evaluate(() => window.shatterloop.widgetRect('AddButton'));
    assert.ok(plain.y < 47, `the bar starts at ${plain.y} without insets`);
    // Headless Chromium reports no insets: pad the probe the page reads them from.
    await page.evaluate(() => { document.getElementById('safe-area').style.padding = '47px 0px 34px 0px'; });
    await WaitForFrames(page, (await Stats(page)).frames + 3);
    const top = await page.evaluate(() => window.shatterloop.widgetRect('TopBar'));
    const add = await page.evaluate(() => window.shatterloop.widgetRect('AddButton'));
    assert.ok(top.y >= 47, `the bar starts at ${top.y}, under the notch`);
    assert.ok(add.y + add.height <= PHONE.viewport.height - 34,
              `the Add button ends at ${add.y + add.height}, over the home bar`);
    assert.ok(add.y + add.height < plainAdd.y + plainAdd.height, 'the buttons moved up');
    await Shot(page, '07-safe-area.png');
    await page.evaluate(() => { document.getElementById('safe-area').style.padding = ''; });
    await WaitForFrames(page, (await Stats(page)).frames + 3);
  });

  await Check('the HUD is drawn at each phone size', async () => {
    for (const [w, h] of [[360, 640], [412, 915], [390, 844]]) {
      await page.setViewportSize({ width: w, height: h });
      await page.waitForFunction((px) => window.shatterloop.stats().canvas.width === px,
                                 w * PHONE.deviceScaleFactor, { timeout: 10000 });
      await WaitForFrames(page, (await Stats(page)).frames + 3);
      const top = await page.evaluate(() => window.shatterloop.widgetRect('TopBar'));
      const money = await page.evaluate(() => window.shatterloop.widgetRect('MoneyPanel'));
      assert.ok(top.x >= 0 && top.x + top.width <= w, `${w}x${h}: bar ${JSON.stringify(top)}`);
      assert.ok(money.x + money.width <= top.x + top.width, `${w}x${h}: money outside the bar`);
      await Shot(page, `08-hud-${w}x${h}.png`);
    }
  });

  await Check('settings: the sound switch is stored and a pause outlasts hiding the page', async () => {
    const tap = async (name) => {
      const r = await page.evaluate((n) => window.shatterloop.widgetRect(n), name);
      assert.ok(r, `${name} is not on the screen`);
      await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
      await WaitForFrames(page, (await Stats(page)).frames + 3);
    };
    await tap('SettingsButton');
    await tap('SoundSwitch');
    let saved = await page.evaluate((item) => JSON.parse(localStorage.getItem(item)), SAVE_ITEM);
    assert.equal(saved.SettingsSoundOn.value, 0);
    await tap('SoundSwitch');
    saved = await page.evaluate((item) => JSON.parse(localStorage.getItem(item)), SAVE_ITEM);
    assert.equal(saved.SettingsSoundOn.value, 1);
    await tap('PauseSwitch');
    const t0 = (await Stats(page)).gameTime;
    await SetHidden(page, true);
    await SetHidden(page, false);
    await page.waitForTimeout(800);
    const s1 = await Stats(page);
    assert.equal(s1.timeScale, 1);
    assert.equal(s1.gameTime, t0, 'showing the page ended the pause');
    await Shot(page, '11-settings.png');
    await tap('PauseSwitch');
    await tap('CloseSettings');
    await page.waitForTimeout(500);
    assert.ok((await Stats(page)).gameTime > t0, 'the game did not go on after the pause');
  });

  await Check('a cleared level counts at the win screen and the next starts at its first shape',
              async () => {
    // A save one shape before the end of level 1, with balls enough to finish it quickly.
    const save = {
      BricksShapeIndex: { type: 'int', value: 4 }, MoneyTotalIncome: { type: 'float', value: 50 },
      Level_Add: { type: 'int', value: 30 }, Level_Power: { type: 'int', value: 6 },
      IsTutorialFinished: { type: 'int', value: 1 },
    };
    await page.goto(session.url + 'manifest.webmanifest');
    await page.evaluate(([item, value]) => localStorage.setItem(item, value),
                        [SAVE_ITEM, JSON.stringify(save)]);
    await page.goto(session.url);
    await WaitForFrames(page, 3);
    await page.waitForFunction(() => window.shatterloop.state().levelIndex === 1, null,
                               { timeout: 120000 });
    const stored = await page.evaluate((item) => JSON.parse(localStorage.getItem(item)), SAVE_ITEM);
    assert.equal(stored.CurrentLevelIndex.value, 1);
    assert.equal(stored.BricksShapeIndex.value, 0);
    const m0 = (await State(page)).money;
    await page.waitForTimeout(3000);
    assert.equal((await State(page)).money, m0, 'money moved under the win screen');
    await Shot(page, '09-win.png');
    // Closing the page on the win screen: the next start is level 2 at its first shape.
    await page.reload();
    await WaitForFrames(page, 3);
    const next = await State(page);
    assert.equal(next.levelIndex, 1);
    assert.equal(next.shapeIndex, 0);
    await Shot(page, '10-next-level.png');
  });

  await Check('a save that is not JSON is kept aside and the game starts afresh', async () => {
    // The running game would write its save over the broken one at its next change: reload
    // from a page that does not run it.
    await page.goto(session.url + 'manifest.webmanifest');
    await page.evaluate((item) => localStorage.setItem(item, '{"MoneyTotalIncome": broken'),
                        SAVE_ITEM);
    await page.goto(session.url);
    await WaitForFrames(page, 3);
    const state = await State(page);
    assert.equal(state.levels.Add, 0);
    assert.equal(state.money, 34);
    const aside = await page.evaluate(() => Object.keys(localStorage)
        .filter((k) => k.startsWith('shatterloop.save.broken-'))
        .map((k) => localStorage.getItem(k)));
    assert.deepEqual(aside, ['{"MoneyTotalIncome": broken']);
    assert.ok(page.problems.some((p) => p.includes('is not a save')), 'no error line');
    page.problems = page.problems.filter((p) => !p.includes('is not a save'));
  });

  await Check('a stored value outside its domain costs only its key', async () => {
    await page.goto(session.url + 'manifest.webmanifest');
    await page.evaluate((item) => localStorage.setItem(item, JSON.stringify({
      MoneyTotalIncome: { type: 'float', value: 1e39 },  // beyond a float, not beyond a double
      Level_Add: { type: 'int', value: -1 },
      Level_Power: { type: 'float', value: 2 },  // a whole float in an int key is that number
      CurrentLevelIndex: { type: 'int', value: 2147483647 },
    })), SAVE_ITEM);
    const lines = [];
    let listening = true;
    page.on('console', (m) => { if (listening) lines.push(m.text()); });
    await page.goto(session.url);
    await WaitForFrames(page, 3);
    listening = false;
    const state = await State(page);
    assert.equal(state.money, 1e39);
    assert.equal(state.levels.Add, 0);
    assert.equal(state.levels.Power, 2);
    assert.equal(state.levelIndex, 0);
    for (const key of ['Level_Add', 'CurrentLevelIndex']) {
      assert.equal(lines.filter((l) => l.includes(`save: key "${key}"`)).length, 1, key);
    }
  });

  await Check('where the worker cannot register, the game plays all the same', async () => {
    // The same bundle less its worker, on another origin (a fresh registration).
    const dir = join(scratch, 'no-worker');
    mkdirSync(dir);
    for (const [name] of Bundle(RAW, dir, { icons: BUNDLE }).files) {
      if (name === 'sw.js') rmSync(join(dir, name));
    }
    const server = await StartServer(dir);
    const context = await session.browser.newContext(PHONE);
    try {
      const warnings = [];
      context.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
      const bare = await OpenGame(context, `http://127.0.0.1:${server.address().port}/`);
      await bare.waitForFunction(() => window.shatterloop.stats().frames >= 20, null, { timeout: 10000 });
      assert.equal(await bare.evaluate(() => navigator.serviceWorker.getRegistration()), undefined);
      assert.ok(warnings.some((w) => w.startsWith('Shatterloop: no offline play here')), 'no warning');
      // Chromium's own line about the missing script is the only error.
      assert.deepEqual(bare.problems.filter((p) => !p.includes('when fetching the script')), []);
    } finally {
      await context.close();
      server.closeAllConnections();
      await new Promise((ok) => server.close(ok));
    }
  });

  await Check('the service worker is served fresh, as JavaScript', async () => {
    const response = await page.context().request.get(session.url + 'sw.js');
    assert.equal(response.status(), 200);
    assert.match(response.headers()['content-type'], /^text\/javascript\b/);
    assert.equal(response.headers()['cache-control'], 'no-cache');
  });

  await Check('Chromium finds the page installable, with home-screen icons', async () => {
    const context = await session.persistentContext(PHONE);
    const installing = await OpenGame(context, session.url);
    await Controlled(installing);
    const cdp = await context.newCDPSession(installing);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    await context.close();
    assert.deepEqual(installabilityErrors, []);
    assert.deepEqual(installing.problems, []);
    const manifest = JSON.parse(readFileSync(join(BUNDLE, 'manifest.webmanifest'), 'utf8'));
    for (const [size, purpose] of [[192, 'any'], [512, 'any'], [512, 'maskable']]) {
      const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}` &&
                                              i.purpose.split(' ').includes(purpose));
      assert.ok(icon, `no ${size} px ${purpose} icon`);
      const image = DecodePng(readFileSync(join(BUNDLE, icon.src)));
      assert.deepEqual([image.width, image.height], [size, size], icon.src);
    }
  });

  const first = await BuildOf(page);
  const offline = await Check('with the server gone, the game starts from the cache with its save', async () => {
    await Controlled(page);
    const before = await State(page);
    const add = await page.evaluate(() => window.shatterloop.widgetRect('AddButton'));
    await page.touchscreen.tap(add.x + add.width / 2, add.y + add.height / 2);
    await page.waitForFunction((n) => window.shatterloop.state().levels.Add > n, before.levels.Add,
                               { timeout: 10000 });
    // The store commits at the end of a frame.
    await WaitForFrames(page, (await Stats(page)).frames + 2);
    const saved = await State(page);
    await session.stopServer();
    await page.reload();
    await WaitForFrames(page, 3);
    const after = await State(page);
    assert.deepEqual(after.levels, saved.levels);
    assert.equal(after.shapeIndex, saved.shapeIndex);
    assert.ok(after.money >= saved.money, `money ${saved.money} -> ${after.money}`);
    const frames = (await Stats(page)).frames;
    await WaitForFrames(page, frames + 10);
    assert.ok((await Stats(page)).gameTime > 0, 'game time stands still');
    await ExpectFieldDrawn(page, '07-offline.png');
    await ExpectOnlyBuild(page, first);
  });

  // The page of the last build the test served, once a check has moved the page to it.
  let current = offline ? first : null;
  if (current) {
    await Check('an open page moves whole to a new build when it goes out of view', async () => {
      const next = MakeBuild('second');
      assert.notEqual(next.id, first);
      await session.serve(next.dir);
      // Coming back into view, the page asks for a new worker, which installs and waits.
      await SetHidden(page, true);
      await SetHidden(page, false);
      await WorkerWaiting(page);
      const seen = await FilesSeen(page);
      assert.equal(seen.page, first);
      assert.deepEqual([...new Set([...seen.scripts, ...seen.resources])], [first],
                       'the old page loaded files of the new build');
      assert.deepEqual(Object.keys(seen.caches).sort(),
                       [`shatterloop-${first}`, `shatterloop-${next.id}`].sort());
      const levels = (await State(page)).levels;
      current = null;
      await SetHidden(page, true);
      await page.waitForFunction(
          (id) => window.build.id === id && window.shatterloop && window.shatterloop.stats().frames >= 3,
          next.id, { timeout: 30000 });
      assert.deepEqual((await State(page)).levels, levels);
      await ExpectOnlyBuild(page, next.id);
      await ExpectFieldDrawn(page, '08-second-build.png');
      current = next.id;
    });
  }

  if (current) {
    await Check('a new build found while the game plays takes over at the next start', async () => {
      const before = current, next = MakeBuild('third');
      current = null;
      await session.serve(next.dir);
      await SetHidden(page, true);
      await SetHidden(page, false);
      await WorkerWaiting(page);
      assert.equal(await BuildOf(page), before);
      // The old build's page comes first and hands over before its game loads (no request for
      // its files reaches the server, which has none of them: "no errors" below).
      await page.reload();
      await page.waitForFunction(
          (id) => window.build.id === id && window.shatterloop && window.shatterloop.stats().frames >= 3,
          next.id, { timeout: 30000 });
      await ExpectOnlyBuild(page, next.id);
      current = next.id;
    });
  }

  if (current) {
    await Check('a worker whose build the server no longer has in full does not install', async () => {
      // A deploy caught halfway: the new build's worker and files, but the page of yet another.
      const half = MakeBuild('fourth');
      copyFileSync(join(MakeBuild('fifth').dir, 'index.html'), join(half.dir, 'index.html'));
      await session.serve(half.dir);
      const outcome = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        const worker = registration.installing || registration.waiting;
        if (!worker || worker.state !== 'installing') return worker ? worker.state : 'no worker';
        return new Promise((ok) => worker.addEventListener('statechange', () => {
          if (worker.state !== 'installing') ok(worker.state);
        }));
      });
      assert.equal(outcome, 'redundant');
      assert.deepEqual(Object.keys((await FilesSeen(page)).caches), [`shatterloop-${current}`]);
    });
  }

  await Check('no errors on the console', async () => {
    assert.deepEqual(page.problems, []);
  });
}

await session.close();
rmSync(scratch, { recursive: true, force: true });
const failed = results.filter((r) => !r.ok).length;
console.log(`browser: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
