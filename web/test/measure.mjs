// Prints the web build's figures in headless Chromium (software WebGL, the test's phone page):
// the time from navigation to the first drawn frame, and the frame time with many balls on a
// stocked field (the page's ?balls=N stand). Figures only; nothing here passes or fails.
// Usage: node web/test/measure.mjs [BALLS ...]   (default 1 and 1000: one ball shows what the
// software rasterizer alone allows)
import { OpenGame, PHONE, Shot, Start, WaitForFrames } from './harness.mjs';

const counts = process.argv.slice(2).map(Number).filter((n) => n > 0);
if (!counts.length) counts.push(1, 1000);

const Median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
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

  for (const balls of counts) {
    const context = await session.browser.newContext(PHONE);
    const page = await OpenGame(context, `${session.url}?balls=${balls}`);
    await page.waitForFunction((n) => window.shatterloop.state().ballsInPlay >= n, balls,
                               { timeout: 60000 });
    // Settle: the balls spread out from the spawn point first.
    await WaitForFrames(page, (await page.evaluate(() => window.shatterloop.stats().frames)) + 120,
                        120000);
    const samples = [];
    const t0 = Date.now(), f0 = (await page.evaluate(() => window.shatterloop.stats())).frames;
    for (let i = 0; i < 5; i++) {
      await page.waitForTimeout(1000);
      samples.push(await page.evaluate(() => window.shatterloop.stats()));
    }
    const seconds = (Date.now() - t0) / 1000;
    const frames = samples[samples.length - 1].frames - f0;
    const mean = samples.reduce((s, x) => s + x.frameMs, 0) / samples.length;
    const worst = Math.max(...samples.map((x) => x.frameMsMax));
    console.log(`${balls} balls: frame (engine + draw calls) ${mean.toFixed(2)} ms mean, ` +
                `${worst.toFixed(2)} ms worst; ${(frames / seconds).toFixed(1)} frames/s shown ` +
                `at ${samples[0].canvas.width}x${samples[0].canvas.height} px`);
    await Shot(page, `measure-${balls}-balls.png`);
    await context.close();
  }
} finally {
  await session.close();
}
