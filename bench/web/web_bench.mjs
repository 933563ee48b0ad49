// The web build in Debian's headless chromium at 390x844 (touch, 3x): page-open to first
// frame, the gzip size of everything the page downloads, and in the menu and in a level under
// heavy fire (power1 100, all four powers, 12 balls) the draws and game frames per second,
// the CPU time of one browser frame's work (p50, p99) and the pixel ratio the page settled on.
// A measurement, not a test.
//   scripts/web && node bench/web/web_bench.mjs [SECONDS]
// BF_RENDERER=software measures on SDL's software renderer instead of WebGL; BF_DPR sets the
// screen's pixel ratio (3).
import path from "node:path";
import fs from "node:fs";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import { serve, launch, phonePage, openGame, query, sleep } from "../../tests/web/site.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = process.env.BF_SITE || path.join(root, "build/web");
const seconds = Number(process.argv[2] || 10);

function gzipSize(files) {
  return files.reduce((n, f) => n + zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length, 0);
}

async function frameStats(page) {
  const stats = await page.evaluate(() => window.bouncefire.frameStats());
  return Object.fromEntries(stats.split(" ").map((kv) => kv.split("=")).map(([k, x]) => [k, Number(x)]));
}

// The page draws at fewer pixels when the browser cannot keep up with the screen's ratio, and
// judges that over a few seconds; the figures are taken once the ratio has held for longer
// than one judging (or after a minute).
async function settled(page) {
  const start = Date.now();
  let ratio = (await frameStats(page)).ratio, since = start;
  while (Date.now() - since < 8000 && Date.now() - start < 60000) {
    await sleep(2000);
    const now = (await frameStats(page)).ratio;
    if (now !== ratio) [ratio, since] = [now, Date.now()];
  }
  return ((since - start) / 1000).toFixed(0);
}

async function measure(page, label) {
  const waited = await settled(page);
  await frameStats(page);  // drop what came before
  const start = Date.now();
  await sleep(seconds * 1000);
  const v = await frameStats(page);
  const wall = (Date.now() - start) / 1000;
  console.log(`${label}: ${(v.draws / wall).toFixed(1)} draws/s, ${(v.frames / wall).toFixed(1)} game frames/s, ` +
              `frame CPU p50 ${v.p50.toFixed(2)} ms, p99 ${v.p99.toFixed(2)} ms, max ${v.max.toFixed(2)} ms; ` +
              `drawn at ${v.ratio.toFixed(2)} canvas pixels per CSS pixel (its last step ${waited} s into the wait)`);
}

const server = await serve(site);
const browser = await launch();
try {
  const page = await phonePage(browser, 390, 844, Number(process.env.BF_DPR || 3));
  const renderer = process.env.BF_RENDERER;
  const opened = Date.now();
  await openGame(page, server.url + (renderer ? `?renderer=${encodeURIComponent(renderer)}` : ""));
  const firstFrame = await page.evaluate(() => window.bouncefire.firstFrameMs);
  console.log(`page open to first frame: ${firstFrame.toFixed(0)} ms (navigation start to first draw; ` +
              `${Date.now() - opened} ms as the driver saw it)`);
  const files = [...new Set(server.sent.files)];
  console.log(`downloaded: ${files.length} files, ${(server.sent.bytes / 1e6).toFixed(2)} MB, ` +
              `${(gzipSize(files) / 1e6).toFixed(2)} MB gzip`);

  await query(page, "click dailyok");
  await sleep(1500);
  await measure(page, "menu");

  for (const line of ["set int power1 100", "set int level 1", "load 1", "frames 2"]) await query(page, line);
  await query(page, "call ballmanger.stopAllCoroutines").catch(() => {});
  for (let i = 0; i < 12; ++i)
    await query(page, `spawn ballmanger.ball ${(-2 + (i % 4) * 1.3).toFixed(1)} ${(2 + Math.floor(i / 4)).toFixed(1)} numbers=999 catg=1`);
  for (let i = 0; i < 5; ++i)
    for (const p of ["threebulletspw", "ghotpw", "frezzepw", "roundbulletpw"]) await query(page, `call player.${p}`);
  const { width, height } = page.viewport();
  await page.touchscreen.touchStart(width / 2, height * 0.8);
  await sleep(1000);
  console.log(`heavy level: ${await query(page, "count ball")}, ${await query(page, "count bullet")}`);
  await measure(page, "heavy level");
  await page.touchscreen.touchEnd();
} finally {
  await browser.close();
  await server.close();
}
