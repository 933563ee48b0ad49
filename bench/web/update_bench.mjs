// How soon a new build reaches a player, in Debian's headless chromium on loopback. A
// measurement, not a test.
//   scripts/web && node bench/web/update_bench.mjs [ROUNDS]
//
// On a 360x640 touch screen at 1x, the game on its main menu: each round deploys a new build
// (tests/web/site.mjs's deployable), sends the page behind another tab and back, and times the
// return to the front until the offer shows, then the tap on Restart until the new build's
// first frame. Prints each round and the medians (5 rounds by default).
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, phonePage, openGame, query, sleep, until, deployable } from "../../tests/web/site.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const rounds = Number(process.argv[2] || 5);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];

const hosted = deployable(process.env.BF_SITE || path.join(root, "build/web"));
const server = await serve(hosted.folder);
const browser = await launch();
try {
  const page = await phonePage(browser, 360, 640, 1);
  await openGame(page, server.url + "?renderer=software");
  await until("the worker serving the page", () => page.evaluate(() => !!navigator.serviceWorker.controller));
  await query(page, "click dailyok");
  await until("the gift panel closing", async () => (await query(page, "active dailygift")) === "active dailygift=false");
  const shown = () => page.evaluate(() => !document.getElementById("new-version").hidden);
  const found = [], restarted = [];
  for (let round = 1; round <= rounds; round++) {
    const build = hosted.deploy("round" + round);
    const cover = await page.browserContext().newPage();
    await cover.bringToFront();
    await until("the page hidden", () => page.evaluate(() => document.hidden));
    const back = performance.now();
    await page.bringToFront();
    await until("the offer", shown);
    found.push(performance.now() - back);
    await cover.close();
    const [x, y] = await page.evaluate(() => {
      const b = document.querySelector("#new-version .restart").getBoundingClientRect();
      return [b.x + b.width / 2, b.y + b.height / 2];
    });
    const tap = performance.now();
    await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.touchscreen.tap(x, y)]);
    await page.evaluate(() => window.bouncefire.ready);
    restarted.push(performance.now() - tap);
    const now = await page.evaluate(() => bouncefireUpdate.build);
    if (now !== build) throw new Error(`round ${round}: the page runs ${now}, not the new build ${build}`);
    console.log(`  round ${round}: offer ${found.at(-1).toFixed(0)} ms after coming to the front, ` +
                `new build's first frame ${restarted.at(-1).toFixed(0)} ms after the tap`);
    await sleep(1500);  // the new page's worker settles
  }
  console.log(`offer shown ${median(found).toFixed(0)} ms after the page comes to the front; the new build's ` +
              `first frame ${median(restarted).toFixed(0)} ms after the tap (medians of ${rounds}; loopback, 360x640)`);
} finally {
  await browser.close();
  await server.close();
  hosted.remove();
}
