// The measuring stand (?balls=N) opened for figures: the whole fleet released and spread out from
// the spawn point, so the frames that follow are those of a full field. Given frameHz, every
// frame advances the game by 1/frameHz s instead of the real time since the last one.
import { OpenGame } from './harness.mjs';

// Spread out means both many frames drawn and some game seconds played since the fleet was
// released: a stand whose frames carry 1/60 s each needs more frames for the same play.
const SETTLE_FRAMES = 120;
const SETTLE_GAME_SECONDS = 5;

export async function OpenStockedStand(context, url, balls, { frameHz = 0 } = {}) {
  const query = `?balls=${balls}` + (frameHz > 0 ? `&frameHz=${frameHz}` : '');
  const page = await OpenGame(context, `${url}${query}`);
  await page.waitForFunction((n) => window.shatterloop.state().ballsInPlay >= n, balls,
                             { timeout: 60000 });
  const { frames, gameTime } = await page.evaluate(() => window.shatterloop.stats());
  await page.waitForFunction(([f, t]) => {
    const s = window.shatterloop.stats();
    return s.frames >= f && s.gameTime >= t;
  }, [frames + SETTLE_FRAMES, gameTime + SETTLE_GAME_SECONDS], { timeout: 180000, polling: 50 });
  return page;
}
