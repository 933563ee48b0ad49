// The web build in Debian's headless chromium as a phone player meets it. A measurement, not a
// test.
//   scripts/web && node bench/web/web_bench.mjs [SECONDS]
//
// First visit, on a 412x915 touch screen at 2.625 with the network throttled to Slow 4G
// (1.6 Mbit/s down, 150 ms round trip), each in a fresh browser profile: the bytes the server
// sent (the offline copy included), the cold first frame and the cold playable moment (a level
// running) with the offline worker bypassed, then the warm first frame of a second visit.
// Then, at 390x844 and 3, the draws and game frames per second in the menu and in a level
// under heavy fire (power1 100, all four powers, 12 balls), one browser frame's CPU time (p50,
// p99), the pixel ratio the page settled on, what the sprite and text textures hold, and any
// console line about a GPU stall, at each CPU throttling rate of BF_CPU (a comma list, "1,4").
//
// BF_SITES compares builds in one run, interleaved: "NAME=FOLDER,NAME=FOLDER" (default the
// build in build/web); BF_ROUNDS visits per build for the load figures (3; medians printed),
// BF_DRAW_ROUNDS for the draw figures (1; medians printed when more);
// BF_RENDERER=software draws with SDL's software renderer.
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, phonePage, query, sleep } from "../../tests/web/site.mjs";
import { frameStats, settled, heavyFire } from "./heavy_fire.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const seconds = Number(process.argv[2] || 10);
const sites = (process.env.BF_SITES || `build=${path.join(root, "build/web")}`).split(",")
  .map((s) => s.split("=")).map(([name, dir]) => ({ name, dir: path.resolve(root, dir) }));
const rounds = Number(process.env.BF_ROUNDS || 3);
const cpuRates = (process.env.BF_CPU ?? "1,4").split(",").filter(Boolean).map(Number);
const renderer = process.env.BF_RENDERER;
const slow4g = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };

const mb = (n) => (n / 1e6).toFixed(3) + " MB";
const s = (ms) => (ms / 1000).toFixed(1) + " s";
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];

async function throttled(page, cpu = 1) {
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", slow4g);
  if (cpu !== 1) await cdp.send("Emulation.setCPUThrottlingRate", { rate: cpu });
  return cdp;
}

const address = (server) => server.url + (renderer ? `?renderer=${encodeURIComponent(renderer)}` : "");
const sinceOpen = (page) => page.evaluate(() => performance.now());

// One first visit and one return, in a fresh profile.
async function visit(site) {
  const server = await serve(site.dir);
  const browser = await launch();
  try {
    const cold = await phonePage(browser, 412, 915, 2.625);
    await throttled(cold);
    // No offline worker: the throttling holds for the page's own requests only.
    await cold.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
    await cold.goto(address(server), { waitUntil: "load", timeout: 120000 });
    await cold.evaluate(() => window.bouncefire.ready);
    const firstFrame = await cold.evaluate(() => window.bouncefire.firstFrameMs);
    await query(cold, "load 1");
    await cold.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const playable = await sinceOpen(cold);
    await cold.close();
    // The bytes of a whole first visit, the offline copy included, in a profile of its own.
    const counted = await browser.createBrowserContext();
    const first = await counted.newPage();
    await first.emulate({ userAgent: await browser.userAgent(),
                          viewport: { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true } });
    await throttled(first);
    const [before, beforeFiles] = [server.sent.bytes, server.sent.files.length];
    await first.goto(address(server), { waitUntil: "load", timeout: 120000 });
    await first.evaluate(() => window.bouncefire.ready);
    await first.evaluate(() => navigator.serviceWorker.ready);
    await sleep(3000);
    const bytes = server.sent.bytes - before;
    const requests = server.sent.files.length - beforeFiles;
    if (process.env.BF_FILES) console.log(site.name, server.sent.files.slice(beforeFiles).join(" "));
    // A return visit: the offline copy answers.
    await first.goto(address(server), { waitUntil: "load", timeout: 120000 });
    await first.evaluate(() => window.bouncefire.ready);
    const warm = await first.evaluate(() => window.bouncefire.firstFrameMs);
    await counted.close();
    return { bytes, requests, firstFrame, playable, warm };
  } finally {
    await browser.close();
    await server.close();
  }
}

async function measure(page) {
  await settled(page);
  await frameStats(page);  // drop what came before
  const start = Date.now();
  await sleep(seconds * 1000);
  const v = await frameStats(page);
  const wall = (Date.now() - start) / 1000;
  return { draws: v.draws / wall, frames: v.frames / wall, p50: v.p50, p99: v.p99, ratio: v.ratio,
           textures: v.textures };
}

async function drawRates(site, cpu) {
  const server = await serve(site.dir);
  const browser = await launch();
  try {
    const page = await phonePage(browser, 390, 844, 3);
    const stalls = [];
    page.on("console", (m) => { if (/GPU stall/i.test(m.text())) stalls.push(m.text()); });
    await page.goto(address(server), { waitUntil: "load" });
    await page.evaluate(() => window.bouncefire.ready);
    if (cpu !== 1) await (await page.createCDPSession()).send("Emulation.setCPUThrottlingRate", { rate: cpu });
    await query(page, "click dailyok");
    await sleep(1500);
    const menu = await measure(page);
    await heavyFire(page);
    await sleep(1000);
    const heavy = await measure(page);
    await page.touchscreen.touchEnd();
    return { menu, heavy, stalls: stalls.length };
  } finally {
    await browser.close();
    await server.close();
  }
}

const loads = Object.fromEntries(sites.map((site) => [site.name, []]));
for (let r = 0; r < rounds; ++r)
  for (const site of sites) {
    const v = await visit(site);
    loads[site.name].push(v);
    console.log(`  ${site.name} visit ${r + 1}: ${mb(v.bytes)}, cold first frame ${s(v.firstFrame)}, ` +
                `playable ${s(v.playable)}, warm first frame ${s(v.warm)}`);
  }
for (const site of rounds > 0 ? sites : []) {
  const v = loads[site.name];
  const m = (k) => median(v.map((x) => x[k]));
  console.log(`${site.name}: first visit ${mb(m("bytes"))} sent in ${m("requests")} requests; ` +
              `cold first frame ${s(m("firstFrame"))}, playable ${s(m("playable"))}; warm first frame ` +
              `${s(m("warm"))} (medians of ${v.length}; Slow 4G, 412x915 at 2.625)`);
}
const rate = (v) => `${v.draws.toFixed(1)} draws/s, ${v.frames.toFixed(1)} game frames/s, frame CPU p50 ` +
                    `${v.p50.toFixed(2)} ms, p99 ${v.p99.toFixed(2)} ms, at ${v.ratio.toFixed(2)}x, ` +
                    `textures ${v.textures?.toFixed(1)} MB`;
const drawRounds = Number(process.env.BF_DRAW_ROUNDS || 1);
for (const cpu of cpuRates) {
  const runs = Object.fromEntries(sites.map((site) => [site.name, []]));
  for (let r = 0; r < drawRounds; ++r)
    for (const site of sites) {
      const d = await drawRates(site, cpu);
      runs[site.name].push(d);
      console.log(`${site.name}, CPU ${cpu}x: menu ${rate(d.menu)}; heavy level ${rate(d.heavy)}; ` +
                  `menu/level draws ${(d.menu.draws / d.heavy.draws).toFixed(2)}; GPU stall lines ${d.stalls}`);
    }
  for (const site of drawRounds > 1 ? sites : []) {
    const v = runs[site.name];
    const m = (f) => median(v.map(f)).toFixed(1);
    console.log(`${site.name}, CPU ${cpu}x, medians of ${v.length}: menu ${m((d) => d.menu.draws)} draws/s, ` +
                `heavy level ${m((d) => d.heavy.draws)} draws/s and ${m((d) => d.heavy.frames)} game frames/s, ` +
                `heavy frame CPU p50 ${median(v.map((d) => d.heavy.p50)).toFixed(2)} ms, ` +
                `menu/level ${median(v.map((d) => d.menu.draws / d.heavy.draws)).toFixed(2)}`);
  }
}
