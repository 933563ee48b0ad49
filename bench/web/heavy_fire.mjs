// What the web bench and the heavy level's profile share: the page's frame readings, waiting
// for its draw ratio to settle, and the heavy level itself.
import { query, sleep } from "../../tests/web/site.mjs";

// The page's readings since the last call, by name (draws, frames, p50, p99, ratio, ...).
export async function frameStats(page) {
  const stats = await page.evaluate(() => window.bouncefire.frameStats());
  return Object.fromEntries(stats.split(" ").map((kv) => kv.split("=")).map(([k, x]) => [k, Number(x)]));
}

// The page draws at fewer pixels when the browser cannot keep up with the screen's ratio, and
// judges that over a few seconds, rasterising every sprite anew at each step: figures are
// taken once the ratio has held for longer than one judging (or after a minute).
export async function settled(page) {
  const start = Date.now();
  let ratio = (await frameStats(page)).ratio, since = start;
  while (Date.now() - since < 8000 && Date.now() - start < 60000) {
    await sleep(2000);
    const now = (await frameStats(page)).ratio;
    if (now !== ratio) [ratio, since] = [now, Date.now()];
  }
}

// A level under heavy fire: power1 100, all four powers, 12 balls of 999, and a finger down
// (lift it with page.touchscreen.touchEnd()).
export async function heavyFire(page) {
  for (const line of ["set int power1 100", "set int level 1", "load 1", "frames 2"]) await query(page, line);
  for (let i = 0; i < 12; ++i)
    await query(page, `spawn ballmanger.ball ${(-2 + (i % 4) * 1.3).toFixed(1)} ${(2 + Math.floor(i / 4)).toFixed(1)} numbers=999 catg=1`);
  for (let i = 0; i < 5; ++i)
    for (const p of ["threebulletspw", "ghotpw", "frezzepw", "roundbulletpw"]) await query(page, `call player.${p}`);
  const { width, height } = page.viewport();
  await page.touchscreen.touchStart(width / 2, height * 0.8);
}
