// Prints the web build's figures in headless Chromium (software WebGL, the test's phone page):
// the time from navigation to the first drawn frame, and the frame time with many balls on a
// stocked field (the page's ?balls=N stand): the time inside the game's frame as the page
// measures it, and the CPU time of the page's main thread per frame as Linux counts it, beside
// that of the browser's GPU process, whose software rasterizer sets the headless frame rate.
// Each count is measured twice. "real time" frames advance the game by the time since the last
// one, as a player's page does; the software rasterizer holds headless Chromium to a few frames a
// second, so each such frame carries several physics steps. "1/60 s a frame" frames advance it by
// a 60th of a second each, whatever the rate shown: the cost of a frame on a 60 Hz phone.
// Figures only; nothing here passes or fails.
// Usage: node web/test/measure.mjs [BALLS ...]   (default 1 and 1000: one ball shows what the
// software rasterizer alone allows)
import { readdirSync, readFileSync } from 'node:fs';

import { OpenGame, PHONE, Shot, Start } from './harness.mjs';
import { OpenStockedStand } from './stand.mjs';

const counts = process.argv.slice(2).map(Number).filter((n) => n > 0);
if (!counts.length) counts.push(1, 1000);

const Median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The CPU time so far, in ms, of the main thread of each renderer process the browser started,
// by process id; empty where /proc does not tell (not Linux). The page's own figure is the time
// spent inside the game's frame, which also holds the waits inside WebGL calls for the software
// rasterizer to catch up; the thread's CPU time leaves those out, though it holds the browser's
// own work on that thread (events, timers, garbage collection) besides the frame.
function RendererCpuMs(browserPid) {
  const parents = new Map();
  let pids;
  try {
    pids = readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map(Number);
  } catch {
    return new Map();
  }
  const renderers = [];
  for (const pid of pids) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      parents.set(pid, Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) {
        renderers.push(pid);
      }
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  const Ours = (pid) => {
    for (let p = parents.get(pid); p; p = parents.get(p)) if (p === browserPid) return true;
    return false;
  };
  const cpu = new Map();
  for (const pid of renderers.filter(Ours)) {
    try {
      const ns = Number(readFileSync(`/proc/${pid}/task/${pid}/schedstat`, 'utf8').split(' ')[0]);
      cpu.set(pid, ns / 1e6);
    } catch {
      // gone meanwhile
    }
  }
  return cpu;
}

// The CPU time so far, in ms, of every thread of the browser's GPU processes, where the software
// rasterizer draws what the page's WebGL calls asked for; null where /proc does not tell. Its pace,
// not the page's, sets the frame rate of the headless browser.
function GpuCpuMs(browserPid) {
  const parents = new Map();
  const ticks = new Map();  // utime + stime, in the kernel's ticks of 10 ms
  let pids;
  try {
    pids = readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map(Number);
  } catch {
    return null;
  }
  for (const pid of pids) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(pid, Number(fields[1]));
      if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=gpu-process')) {
        ticks.set(pid, Number(fields[11]) + Number(fields[12]));
      }
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  let total = null;
  for (const [pid, t] of ticks) {
    for (let p = parents.get(pid); p; p = parents.get(p)) {
      if (p === browserPid) {
        total = (total ?? 0) + t * 10;
        break;
      }
    }
  }
  return total;
}

// The most CPU any one renderer's main thread spent between two readings: the game's page is
// the busy one.
function BusiestCpuMs(before, after) {
  let most = null;
  for (const [pid, ms] of after) {
    if (before.has(pid)) most = Math.max(most ?? 0, ms - before.get(pid));
  }
  return most;
}
const session = await Start();

try {
  const firsts = [];
  for (let i = 0; i < 5; i++) {
    const context = await session.browser.newContext(PHONE);
    const page = await OpenGame(context, session.url, { frames: 1 });
    firsts.push(await page.evaluate(() => window.shatterloop.stats().firstFrameAtMs));
    await context.close();
  }
  console.log(`first drawn frame: ${Median(firsts).toFixed(0)} ms after navigation ` +
              `(median of ${firsts.length}: ${firsts.map((t) => t.toFixed(0)).join(', ')})`);

  // A fixed step of 0 is the real-time page.
  const modes = [{ label: 'real time', frameHz: 0 }, { label: '1/60 s a frame', frameHz: 60 }];
  for (const balls of counts) {
    for (const { label, frameHz } of modes) {
      const context = await session.browser.newContext(PHONE);
      const page = await OpenStockedStand(context, session.url, balls, { frameHz });
      const samples = [];
      const cpu0 = RendererCpuMs(session.browser.process.pid);
      const gpu0 = GpuCpuMs(session.browser.process.pid);
      const start = await page.evaluate(() => window.shatterloop.stats());
      const t0 = Date.now();
      for (let i = 0; i < 5; i++) {
        await page.waitForTimeout(1000);
        samples.push(await page.evaluate(() => window.shatterloop.stats()));
      }
      const cpuMs = BusiestCpuMs(cpu0, RendererCpuMs(session.browser.process.pid));
      const gpu1 = GpuCpuMs(session.browser.process.pid);
      const gpuMs = gpu0 === null || gpu1 === null ? null : gpu1 - gpu0;
      const seconds = (Date.now() - t0) / 1000;
      const end = samples[samples.length - 1];
      const frames = end.frames - start.frames;
      // Over exactly the measured frames; pages of older builds tell only the mean of their last
      // frames, which the samples then average.
      const mean = end.frameMsTotal !== undefined ?
          (end.frameMsTotal - start.frameMsTotal) / frames :
          samples.reduce((s, x) => s + x.frameMs, 0) / samples.length;
      // The drawing splits into its preparation (the scene read into batches) and the GL calls
      // that follow, which include any wait for the browser's GL side to take them.
      const prepared = end.prepareMsTotal !== undefined ?
          ` (preparing ${((end.prepareMsTotal - start.prepareMsTotal) / frames).toFixed(2)} ms)` :
          '';
      const drawn = end.drawMsTotal !== undefined ?
          `, of which drawing ${((end.drawMsTotal - start.drawMsTotal) / frames).toFixed(2)} ms` +
          prepared :
          '';
      const worst = Math.max(...samples.map((x) => x.frameMsMax));
      // The physics steps at a fixed rate, so a frame that comes late steps several times: where
      // the software rasterizer holds the frame rate down, each real-time frame carries more game
      // time, and more of the game's work, than one of a 60 Hz screen.
      const gameMs = (end.gameTime - start.gameTime) * 1000;
      const cpu = (cpuMs === null ? '' :
                   `; page's main thread CPU ${(cpuMs / frames).toFixed(2)} ms per frame`) +
                  (gpuMs === null ? '' :
                   `, the browser's GPU process ${(gpuMs / frames).toFixed(1)} ms CPU per frame`) +
                  `, each frame ${(gameMs / frames).toFixed(1)} ms of game time` +
                  // A build from before the setting runs such a page in real time.
                  (frameHz && Math.abs(gameMs / frames - 1000 / frameHz) > 0.5 ?
                       ' (this build ignores frameHz)' : '');
      console.log(`${balls} balls, ${label}: frame (engine + draw calls) ${mean.toFixed(2)} ms ` +
                  `mean${drawn}, ${worst.toFixed(2)} ms worst; ${(frames / seconds).toFixed(1)} ` +
                  `frames/s shown at ${samples[0].canvas.width}x${samples[0].canvas.height} px` +
                  cpu);
      await Shot(page, `measure-${balls}-balls${frameHz ? `-${frameHz}hz` : ''}.png`);
      await context.close();
    }
  }
} finally {
  await session.close();
}
