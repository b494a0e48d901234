// Where the web build's frame time goes: Chromium's own CPU profile of the page on the measuring
// stand (?balls=N), summed by function. Self time shows the hot spots; the time under each of the
// frame's main calls shows how the frame splits between the game, the drawing and the browser.
// Then the WebGL calls a frame makes, counted and timed by name.
// The game's own function names appear only in a bundle linked with --profiling-funcs, which
// keeps the names and not the rest of a debug build, for example:
//   emcmake cmake -S . -B build/web-prof -G Ninja -DCMAKE_BUILD_TYPE=Release \
//     -DSHATTERLOOP_WEB_OUT=$PWD/build/web-prof/out -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs
//   cmake --build build/web-prof
//   node web/bundle.mjs --icons build/web/icons build/web-prof/out build-web-prof
// (the icons are those scripts/build-web.sh made)
//   SHATTERLOOP_WEB_BUNDLE=$PWD/build-web-prof node web/test/profile.mjs
// --frame-hz N makes each frame advance the game by 1/N s (as measure.mjs's "1/60 s a frame"),
// instead of the real time since the last one.
// Figures only; nothing here passes or fails.
// Usage: node web/test/profile.mjs [--frame-hz N] [BALLS] [SECONDS]   (default 1000 balls for 3 s)
import { PHONE, Start } from './harness.mjs';
import { OpenStockedStand } from './stand.mjs';

const args = process.argv.slice(2);
let frameHz = 0;
const hzAt = args.indexOf('--frame-hz');
if (hzAt >= 0) frameHz = Number(args.splice(hzAt, 2)[1]) || 0;
const balls = Number(args[0]) || 1000;
const seconds = Number(args[1]) || 3;

// Calls whose whole time (their own and their callees') tells how a frame splits. A name matches
// when it contains one of these.
const SPLITS = ['_sl_web_', 'RunHostFrame', 'sl::Engine::RunFrame', 'sl::Renderer::Draw',
                'BallStand::AfterFrame', '(garbage collector)', '(program)', '(idle)'];

const session = await Start();
try {
  const context = await session.browser.newContext(PHONE);
  const page = await OpenStockedStand(context, session.url, balls, { frameHz });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  const f0 = (await page.evaluate(() => window.shatterloop.stats())).frames;
  await cdp.send('Profiler.start');
  await page.waitForTimeout(seconds * 1000);
  const { profile } = await cdp.send('Profiler.stop');
  const stats = await page.evaluate(() => window.shatterloop.stats());
  const frames = stats.frames - f0;

  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const selfUs = new Map();
  profile.samples.forEach((id, i) => {
    selfUs.set(id, (selfUs.get(id) || 0) + (profile.timeDeltas[i] || 0));
  });
  const Name = (n) => n.callFrame.functionName || `(anonymous ${n.callFrame.url.split('/').pop()})`;
  const self = new Map();
  for (const [id, us] of selfUs) {
    const name = Name(byId.get(id));
    self.set(name, (self.get(name) || 0) + us);
  }
  // Whole time under a call, counted once where the call nests within itself.
  const whole = new Map();
  const Walk = (id, open) => {
    const n = byId.get(id);
    const name = Name(n);
    let us = selfUs.get(id) || 0;
    const counted = open.has(name);
    if (!counted) open.add(name);
    for (const child of n.children || []) us += Walk(child, open);
    if (!counted) {
      open.delete(name);
      whole.set(name, (whole.get(name) || 0) + us);
    }
    return us;
  };
  Walk(profile.nodes[0].id, new Set());
  const total = [...selfUs.values()].reduce((a, b) => a + b, 0);

  const PerFrame = (us) => `${(us / 1000 / frames).toFixed(3)} ms/frame`;
  console.log(`${balls} balls${frameHz ? `, 1/${frameHz} s a frame` : ', real time'}: ` +
              `${frames} frames profiled in ${(total / 1e6).toFixed(2)} s; ` +
              `page's frame ${stats.frameMs.toFixed(2)} ms mean`);
  console.log('whole time under, top 30 and the frame\'s main calls:');
  const ranked = [...whole].sort((a, b) => b[1] - a[1]);
  for (const [name, us] of ranked.filter(([n], i) => i < 30 || SPLITS.some((s) => n.includes(s)))) {
    console.log(`  ${PerFrame(us).padStart(17)}  ${name.slice(0, 150)}`);
  }
  console.log('self time, top 40:');
  for (const [name, us] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 40)) {
    console.log(`  ${PerFrame(us).padStart(17)}  ${(100 * us / total).toFixed(1).padStart(5)} %  ` +
                `${name.slice(0, 150)}`);
  }

  // Then, with the profiler off, the WebGL calls a frame makes, by name: each call costs the
  // page's thread its validation and a trip into the command buffer, whatever it draws.
  const gl = await page.evaluate(async (ms) => {
    const calls = new Map();
    const restore = [];
    // The context's own functions too: Emscripten puts the instancing extension's calls there.
    const context = document.querySelector('canvas').getContext('webgl');
    for (const holder of [WebGLRenderingContext.prototype, context]) {
      for (const name of Object.getOwnPropertyNames(holder)) {
        const original = Object.getOwnPropertyDescriptor(holder, name).value;
        if (typeof original !== 'function' || name === 'constructor') continue;
        holder[name] = function(...args) {
          const t0 = performance.now();
          const result = original.apply(this, args);
          const [n, ms] = calls.get(name) || [0, 0];
          calls.set(name, [n + 1, ms + performance.now() - t0]);
          return result;
        };
        restore.push(() => { holder[name] = original; });
      }
    }
    const f0 = window.shatterloop.stats().frames;
    await new Promise((done) => setTimeout(done, ms));
    const frames = window.shatterloop.stats().frames - f0;
    restore.forEach((undo) => undo());
    return { frames, calls: [...calls] };
  }, 2000);
  const glFrames = Math.max(1, gl.frames);
  const allCalls = gl.calls.reduce((sum, [, [n]]) => sum + n, 0);
  const allMs = gl.calls.reduce((sum, [, [, ms]]) => sum + ms, 0);
  // The time inside each kind of call, as the page's clock tells it (coarse, so only the sum
  // over many calls means much); it holds any wait for the GPU process to take the calls.
  console.log(`WebGL calls: ${(allCalls / glFrames).toFixed(1)} a frame over ${gl.frames} ` +
              `frames, ${(allMs / glFrames).toFixed(3)} ms a frame inside them:`);
  for (const [name, [n, ms]] of gl.calls.sort((a, b) => b[1][0] - a[1][0])) {
    console.log(`  ${(n / glFrames).toFixed(1).padStart(7)}  ${(ms / glFrames).toFixed(3).padStart(7)} ms  ` +
                name);
  }
  await context.close();
} finally {
  await session.close();
}
