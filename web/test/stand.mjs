// The measuring stand (?balls=N) opened for figures: the whole fleet released and spread out from
// the spawn point, so the frames that follow are those of a full field.
import { OpenGame, WaitForFrames } from './harness.mjs';

export async function OpenStockedStand(context, url, balls) {
  const page = await OpenGame(context, `${url}?balls=${balls}`);
  await page.waitForFunction((n) => window.shatterloop.state().ballsInPlay >= n, balls,
                             { timeout: 60000 });
  await WaitForFrames(page, (await page.evaluate(() => window.shatterloop.stats().frames)) + 120,
                      120000);
  return page;
}
