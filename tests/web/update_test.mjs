// A new build of the site reaches a player with the game open: a second build is deployed
// while a level is played; the page finds it when it comes back to the front, keeps quiet
// through the level, offers the restart on the main menu, and the tap starts the new build
// with everything bought and set before it kept. A third build is found as the page opens,
// and the offer, put away, comes back with the page, for a fourth build that has replaced the
// third meanwhile. A second tab, waiting behind the one that restarted, plays the new build
// when it takes over. A page with nowhere to keep progress is never offered the restart.
// Screenshots of the offer go to BF_ARTEFACTS (default build/web-test/).
//   node --test tests/web/update_test.mjs
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { serve, launch, phonePage, openGame, query, sleep, until, stored } from "./site.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = process.env.BF_SITE || path.join(root, "build/web");
const artefacts = process.env.BF_ARTEFACTS || path.join(root, "build/web-test");
fs.mkdirSync(artefacts, { recursive: true });
// As in browser_test.mjs: headless chromium's WebGL is too slow to play on.
const game = (base) => base + "?renderer=software";

let work, served, server, browser;
before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), "bf-update-"));
  served = path.join(work, "served");
  fs.cpSync(site, served, { recursive: true });
  // The game's own files, as the build made them, for the builds that follow.
  fs.mkdirSync(path.join(work, "game"));
  for (const file of fs.readdirSync(site)) {
    const m = /^bouncefire\.[0-9a-f]{16}\.(js|wasm|data)$/.exec(file);
    if (m) fs.copyFileSync(path.join(site, file), path.join(work, "game", "bouncefire." + m[1]));
  }
  server = await serve(served);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

// The stamp of the build being served, as its worker names it.
const servedBuild = () => /const BUILD = "([0-9a-f]{16})"/.exec(fs.readFileSync(path.join(served, "sw.js"), "utf8"))[1];

// What scripts/web makes of a changed page, put in place of what is served, as a deploy does.
function deploy(label) {
  const web = path.join(work, "web-" + label);
  fs.cpSync(path.join(root, "web"), web, { recursive: true });
  fs.appendFileSync(path.join(web, "index.html"), `<!-- ${label} -->\n`);
  const out = path.join(work, "site-" + label);
  execFileSync(path.join(root, "tools/assemble_site.sh"), [path.join(work, "game"), web, out]);
  for (const file of fs.readdirSync(served)) fs.rmSync(path.join(served, file), { recursive: true });
  fs.cpSync(out, served, { recursive: true });
  return servedBuild();
}

// The page's build, its update's state, and the offer: shown or not, its text, its two buttons'
// boxes, and whether it fits the screen.
function offer(page) {
  return page.evaluate(() => {
    const el = document.getElementById("new-version");
    const box = (b) => { const r = b.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; };
    const [restart, dismiss] = el.querySelectorAll("button");
    return { build: bouncefireUpdate.build, state: bouncefireUpdate.state, shown: !el.hidden,
             text: el.querySelector("p").textContent, box: box(el), restart: box(restart), dismiss: box(dismiss),
             fits: el.getBoundingClientRect().right <= innerWidth && el.scrollWidth <= el.clientWidth };
  });
}
const offered = async (page) => (await offer(page)).shown || "not shown";

// The page goes behind another tab and comes back to the front.
async function leaveAndComeBack(page) {
  const cover = await page.browserContext().newPage();
  await cover.bringToFront();
  await until("the page hidden", () => page.evaluate(() => document.hidden));
  await page.bringToFront();
  await cover.close();
  await until("the page in front", () => page.evaluate(() => !document.hidden));
}

// The build of the worker serving the page, and of the one waiting behind it (or null).
function workerBuild(page, which) {
  return page.evaluate(async (which) => {
    const worker = which === "controller" ? navigator.serviceWorker.controller
                                          : (await navigator.serviceWorker.getRegistration()).waiting;
    if (!worker) return null;
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = (event) => resolve(event.data);
      worker.postMessage("build", [channel.port2]);
    });
  }, which);
}
const controllerBuild = (page) => workerBuild(page, "controller");
const waitingBuild = (page) => workerBuild(page, "waiting");

const centre = (b) => [b.x + b.w / 2, b.y + b.h / 2];

// The tap on Restart saves, lets the new worker take over and reloads into its build.
async function takeOffer(page) {
  const { restart } = await offer(page);
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.touchscreen.tap(...centre(restart))]);
  await page.evaluate(() => window.bouncefire.ready);
}

let page, other, kept, latest;
test("a build deployed during a level is offered on the main menu, never in the level, and taken in one tap", async () => {
  page = await phonePage(browser, 360, 640, 1);
  await openGame(page, game(server.url));
  await until("the worker serving the page", () => page.evaluate(() => !!navigator.serviceWorker.controller));
  const first = servedBuild();
  assert.deepEqual([(await offer(page)).build, (await offer(page)).state], [first, "current"]);
  await query(page, "click dailyok");
  await until("the gift panel closing", async () => (await query(page, "active dailygift")) === "active dailygift=false");
  // Progress made before the restart: an upgrade bought and a value set.
  await query(page, "set string coi 5000");
  await sleep(200);
  const before = await stored(page, "power0");
  await query(page, "click buy");
  await until("the purchase", async () => (await stored(page, "power0")).power0 !== before.power0);
  await query(page, "set int updatecheck 7");
  kept = await stored(page, "coi", "power0", "updatecheck");
  assert.equal((await offer(page)).shown, false);
  // A second tab of the game waits behind this one.
  other = await phonePage(page.browserContext(), 360, 640, 1);
  await other.goto(game(server.url), { waitUntil: "load" });
  await until("the second tab waiting", async () => (await other.evaluate(() => window.bouncefireTab.state)) === "elsewhere");
  await page.bringToFront();

  await query(page, "click play");
  await until("the level", async () => (await query(page, "scene")) === "scene=1");
  const second = deploy("second");
  assert.notEqual(second, first);
  await leaveAndComeBack(page);
  await until("the new build found", async () => (await offer(page)).state === "ready" || (await offer(page)).state);
  await sleep(500);
  assert.equal(await query(page, "scene"), "scene=1");
  assert.equal((await offer(page)).shown, false, "offered during a level");
  // The running game's files stay as they were until the player restarts.
  assert.equal(await controllerBuild(page), first);
  assert.deepEqual((await page.evaluate(() => caches.keys())).sort(), ["bouncefire-" + first, "bouncefire-" + second].sort());

  // Leaving the level for the main menu brings the offer.
  await query(page, "click home");
  await until("the main menu", async () => (await query(page, "scene")) === "scene=0");
  await until("the offer", () => offered(page));
  const shown = await offer(page);
  assert.equal(shown.text, "A new version is ready");
  assert.ok(shown.fits, "the offer runs off a 360 px screen");
  for (const b of [shown.restart, shown.dismiss])
    assert.ok(b.h >= 48 && b.w >= 48 && b.x >= 0 && b.y + b.h <= 640, JSON.stringify(b));
  // It takes no touch meant for the game beside it: PLAY starts a level, and the offer goes.
  await page.touchscreen.tap(180, 500);
  await until("the level from a tap on PLAY", async () => (await query(page, "scene")) === "scene=1");
  await until("the offer gone in the level", async () => !(await offer(page)).shown);
  await query(page, "load 0");
  await until("the offer back on the menu", () => offered(page));

  // Written just before the tap, so only the restart's own save keeps it.
  await query(page, "set int updatecheck 8");
  kept.updatecheck = "8";
  await takeOffer(page);
  assert.deepEqual([(await offer(page)).build, (await offer(page)).state, (await offer(page)).shown],
                   [second, "current", false]);
  assert.deepEqual(await stored(page, "coi", "power0", "updatecheck"), kept);
  // The old build's offline copy went with it.
  assert.deepEqual(await page.evaluate(() => caches.keys()), ["bouncefire-" + second]);
});

test("a build found as the page opens is offered at once on the main menu; put away, it comes back with the page", async () => {
  deploy("third");
  await openGame(page, game(server.url));
  await until("the offer", () => offered(page));
  for (const [width, height] of [[360, 640], [412, 915], [915, 412]]) {
    await page.setViewport({ width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await sleep(300);
    const shown = await offer(page);
    assert.ok(shown.fits && shown.restart.y + shown.restart.h <= height, `${width}x${height}: ${JSON.stringify(shown)}`);
    // Turned, it sits beside the game's upright picture.
    if (width > height) assert.ok(shown.box.x >= width / 2 + (height * 9) / 32, JSON.stringify(shown.box));
    await page.screenshot({ path: path.join(artefacts, `update-offer-${width}x${height}.png`) });
  }
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await sleep(300);
  // Put away: the menu beneath stays as it was.
  await page.touchscreen.tap(...centre((await offer(page)).dismiss));
  await until("the offer put away", async () => !(await offer(page)).shown);
  await sleep(300);
  assert.equal(await query(page, "scene"), "scene=0");
  assert.equal((await offer(page)).state, "ready");
  // Meanwhile a fourth build replaces the third, which never ran, as the one waiting: the tap
  // starts the fourth.
  latest = deploy("fourth");
  await leaveAndComeBack(page);
  await until("the fourth build waiting", async () => (await waitingBuild(page)) === latest || await waitingBuild(page));
  await until("the offer back with the page", () => offered(page));
  await takeOffer(page);
  assert.equal((await offer(page)).build, latest);
  assert.deepEqual(await stored(page, "coi", "power0", "updatecheck"), kept);
});

test("a tab that waited behind the restarted one takes the store through a fresh page, of the new build", async () => {
  // Its game, loaded before, is the first build's: started on the newer build's store it could
  // undo what that wrote.
  assert.deepEqual(await other.evaluate(() => [bouncefireTab.state, bouncefireTab.stale]), ["elsewhere", true]);
  await other.bringToFront();
  await Promise.all([other.waitForNavigation({ waitUntil: "load" }), other.click("#other-tab button")]);
  await until("the game in the tab taking over", () => other.evaluate(() =>
    window.bouncefireTab?.state === "owner" && !!window.bouncefire?.firstFrameMs), 30000);
  assert.equal((await offer(other)).build, latest);
  assert.deepEqual(await stored(other, "coi", "power0", "updatecheck"), kept);
  assert.equal(await page.evaluate(() => bouncefireTab.state), "gave");
});

test("a page whose progress lives only in memory is never offered a restart that would lose it", async () => {
  const phone = await phonePage(browser, 360, 640, 1);
  await phone.evaluateOnNewDocument(() => { delete window.indexedDB; });
  await openGame(phone, game(server.url));
  assert.equal(await phone.evaluate(() => Module.bfPersistent), false);
  await until("the worker serving the page", () => phone.evaluate(() => !!navigator.serviceWorker.controller));
  await query(phone, "click dailyok");
  await until("the gift panel closing", async () => (await query(phone, "active dailygift")) === "active dailygift=false");
  deploy("fifth");
  await leaveAndComeBack(phone);
  await until("the new build found", async () => (await offer(phone)).state === "ready" || (await offer(phone)).state);
  await sleep(500);
  assert.equal(await query(phone, "scene"), "scene=0");
  assert.equal((await offer(phone)).shown, false);
  await phone.close();
});
