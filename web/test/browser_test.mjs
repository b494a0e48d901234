// The web build in a real browser: Debian's chromium, headless, drawing WebGL in software, in a
// phone-sized page with touch. Checks that the field is drawn, a finger buys a ball, a hidden page
// stands still, progress survives a reload (and a broken save does not stop the game), the game
// draws again after the GPU context is lost, and the canvas follows a turn of the phone.
// Screenshots go to build-web/screenshots/.
// Usage: node web/test/browser_test.mjs (after scripts/build-web.sh). Exits 1 on any failure.
import assert from 'node:assert/strict';

import { OpenGame, PHONE, Shot, Start, WaitForFrames } from './harness.mjs';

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
async function ExpectFieldDrawn(page, shotName, { addAffordable = false } = {}) {
  const image = await Shot(page, shotName);
  const brick = await page.evaluate(() => window.shatterloop.objectPoint('Brick'));
  assert.ok(brick, 'no brick on the field');
  // Around its middle, where its hit count is printed: mostly the brick's own bright colour.
  const bright = ShareAround(image, brick, 8,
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
    await ExpectFieldDrawn(page, '06-landscape.png');
    await page.setViewportSize({ width, height });
    await page.waitForFunction((h) => window.shatterloop.stats().canvas.height === h, height * dpr,
                               { timeout: 10000 });
    assert.equal((await Stats(page)).canvas.width, width * dpr);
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
    const listen = (m) => lines.push(m.text());
    page.on('console', listen);
    await page.goto(session.url);
    await WaitForFrames(page, 3);
    page.off('console', listen);
    const state = await State(page);
    assert.equal(state.money, 1e39);
    assert.equal(state.levels.Add, 0);
    assert.equal(state.levels.Power, 2);
    assert.equal(state.levelIndex, 0);
    for (const key of ['Level_Add', 'CurrentLevelIndex']) {
      assert.equal(lines.filter((l) => l.includes(`save: key "${key}"`)).length, 1, key);
    }
  });

  await Check('no errors on the console', async () => {
    assert.deepEqual(page.problems, []);
  });
}

await session.close();
const failed = results.filter((r) => !r.ok).length;
console.log(`browser: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
