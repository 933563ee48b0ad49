// The web build in Debian's headless chromium, on a phone-sized touch screen: it loads, the
// daily gift is collected and PLAY pressed, a finger dragged across the field moves the tank
// and fires, the store survives a reload, and the page starts again with the server gone.
// One screenshot per scene goes to BF_ARTEFACTS (default build/web-test/).
//   node --test tests/web/browser_test.mjs
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, phonePage, openGame, query, sleep } from "./site.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = process.env.BF_SITE || path.join(root, "build/web");
const artefacts = process.env.BF_ARTEFACTS || path.join(root, "build/web-test");
fs.mkdirSync(artefacts, { recursive: true });

let server, browser, page;
before(async () => {
  server = await serve(site);
  browser = await launch();
  page = await phonePage(browser, 390, 844);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const shot = (name) => page.screenshot({ path: path.join(artefacts, `390x844-${name}.png`) });

async function until(what, check, ms = 5000) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    last = await check();
    if (last === true) return;
    await sleep(50);
  }
  assert.fail(`${what}: still ${JSON.stringify(last)} after ${ms} ms`);
}

function x(answer) {
  // "position player=X Y"
  return Number(answer.split("=")[1].trim().split(/\s+/)[0]);
}

test("the page loads to the main menu with the daily gift up", async () => {
  await openGame(page, server.url);
  assert.equal(await query(page, "scene"), "scene=0");
  await until("the gift panel", async () => (await query(page, "active dailygift")) === "active dailygift=true");
  await shot("menu-gift");
});

test("the gift is collected and PLAY starts a level", async () => {
  const before = await query(page, "store coi");
  await query(page, "click dailyok");
  await until("the gift panel closing", async () => (await query(page, "active dailygift")) === "active dailygift=false");
  await until("the gift reaching the balance", async () => (await query(page, "store coi")) !== before || before);
  await shot("menu");
  await query(page, "click play");
  await until("the level", async () => (await query(page, "scene")) === "scene=1");
});

test("a finger dragged across the field for ten seconds moves the tank and fires", async () => {
  const { width, height } = page.viewport();
  const y = Math.round(height * 0.8);
  const xs = new Set();
  let bullets = 0;
  await page.touchscreen.touchStart(width / 2, y);
  const start = Date.now();
  let shotTaken = false;
  while (Date.now() - start < 10000) {
    const t = (Date.now() - start) / 1000;
    await page.touchscreen.touchMove(width / 2 + Math.sin(t * 1.5) * width * 0.4, y);
    xs.add(x(await query(page, "position player")).toFixed(2));
    bullets = Math.max(bullets, Number((await query(page, "count bullet")).split("=")[1]));
    if (!shotTaken && t > 5) { await shot("level-fire"); shotTaken = true; }
    await sleep(40);
  }
  await page.touchscreen.touchEnd();
  assert.ok(xs.size >= 10, `the tank stood almost still: ${[...xs].join(" ")}`);
  assert.ok(bullets > 0, "no bullet was ever in the air");
});

test("a second finger is ignored while the first is down", async () => {
  const cdp = await page.createCDPSession();
  const { width, height } = page.viewport();
  const y = Math.round(height * 0.8);
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  await touch("touchStart", [{ x: width * 0.2, y, id: 1 }]);
  await sleep(300);
  const held = x(await query(page, "position player"));
  await touch("touchStart", [{ x: width * 0.2, y, id: 1 }, { x: width * 0.9, y, id: 2 }]);
  await touch("touchMove", [{ x: width * 0.2, y, id: 1 }, { x: width * 0.95, y: y - 50, id: 2 }]);
  await sleep(300);
  const after = x(await query(page, "position player"));
  await touch("touchEnd", []);
  assert.ok(Math.abs(after - held) < 0.3, `the tank followed the second finger: ${held} -> ${after}`);
});

test("a value in the store survives a reload", async () => {
  await query(page, "set int webcheck 4242");
  await sleep(500);  // the copy to IndexedDB runs after the frame that wrote
  await openGame(page, server.url);
  assert.equal(await query(page, "store webcheck"), "store webcheck=4242");
});

test("the shop and the game-over screen draw", async () => {
  await query(page, "click shop");
  await until("the shop", async () => (await query(page, "scene")) === "scene=3");
  await sleep(300);
  await shot("shop");
  await query(page, "load 2");
  await sleep(500);
  await shot("gameover");
});

test("the page starts again with the server stopped", async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await server.close();
  server = null;
  await openGame(page, page.url());
  assert.equal(await query(page, "scene"), "scene=0");
  assert.equal(await query(page, "store webcheck"), "store webcheck=4242");
});
