// The web build in Debian's headless chromium, on a phone-sized touch screen: it loads, the
// daily gift is collected and PLAY pressed, a finger dragged across the field moves the tank
// and fires, what was played replays natively to the same state, the store survives a reload,
// and the page starts again with the server gone.
// One screenshot per scene goes to BF_ARTEFACTS (default build/web-test/).
//   node --test tests/web/browser_test.mjs
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { spawn, spawnSync } from "node:child_process";
import os from "node:os";
import { serve, launch, phonePage, openGame, query, sleep, until, stored } from "./site.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = process.env.BF_SITE || path.join(root, "build/web");
const artefacts = process.env.BF_ARTEFACTS || path.join(root, "build/web-test");
// The desktop build's headless console, which replays the browser's recording.
const native = process.env.BF_NATIVE || path.join(root, "build/bouncefire");
fs.mkdirSync(artefacts, { recursive: true });

// Headless chromium has no GPU: its WebGL is a software rasteriser that manages a few frames a
// second on a phone-sized canvas, so the play runs on SDL's software renderer at one pixel per
// point; the screenshots are taken with the default renderer on a 3x screen.
const game = (base) => base + "?renderer=software";

// IndexedDB keeps whole copies of the save folder: a write-ahead log there would grow each
// copy until a checkpoint.
async function assertSavedWithoutLog(page) {
  const saved = await page.evaluate(() => FS.readdir("/save"));
  assert.ok(saved.includes("progress.db") && !saved.some((f) => f.endsWith("-wal")), saved.join(" "));
}

let server, browser, page;
// What the page wrote to the browser's console at its default levels, as { type, text }, and
// the errors its scripts left uncaught.
const consoleLines = [], pageErrors = [];
before(async () => {
  server = await serve(site);
  browser = await launch();
  page = await phonePage(browser, 390, 844, 1);
  page.on("console", (m) => {
    if (m.type() !== "debug") consoleLines.push({ type: m.type(), text: m.text(), at: m.location()?.url });
  });
  page.on("pageerror", (e) => pageErrors.push(e.message));
});
after(async () => {
  await browser?.close();
  await server?.close();
});

function x(answer) {
  // "position player=X Y"
  return Number(answer.split("=")[1].trim().split(/\s+/)[0]);
}

test("the page loads to the main menu with the daily gift up", async () => {
  await openGame(page, game(server.url));
  assert.equal(await query(page, "scene"), "scene=0");
  await until("the gift panel", async () => (await query(page, "active dailygift")) === "active dailygift=true");
});

test("the gift is collected and PLAY starts a level", async () => {
  const before = await query(page, "store coi");
  await query(page, "click dailyok");
  await until("the gift panel closing", async () => (await query(page, "active dailygift")) === "active dailygift=false");
  await until("the gift reaching the balance", async () => (await query(page, "store coi")) !== before);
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
  while (Date.now() - start < 10000) {
    const t = (Date.now() - start) / 1000;
    await page.touchscreen.touchMove(width / 2 + Math.sin(t * 1.5) * width * 0.4, y);
    xs.add(x(await query(page, "position player")).toFixed(2));
    bullets = Math.max(bullets, Number((await query(page, "count bullet")).split("=")[1]));
    await sleep(40);
  }
  await page.touchscreen.touchEnd();
  assert.ok(xs.size >= 10, `the tank stood almost still: ${[...xs].join(" ")}`);
  assert.ok(bullets > 0, "no bullet was ever in the air");
});

// Drags a finger across the middle fifth of the viewport's width, at 80 % of its height, for
// about two seconds (mid is called halfway); the tank's least and greatest x seen meanwhile.
async function sweep(page, mid = async () => {}) {
  const { width, height } = page.viewport();
  const at = (t) => [width / 2 + Math.sin(t * 3) * width * 0.2, Math.round(height * 0.8)];
  const xs = [];
  await page.touchscreen.touchStart(...at(0));
  for (let i = 1; i <= 40; ++i) {
    if (i === 20) await mid();
    await page.touchscreen.touchMove(...at(i / 10));
    xs.push(x(await query(page, "position player")));
    await sleep(30);
  }
  await page.touchscreen.touchEnd();
  await sleep(100);  // a finger lifted and put down within one frame is one press to the game
  return [Math.min(...xs), Math.max(...xs)];
}

test("after the first tap's fullscreen a drag still steers, upright, turned and resized mid-drag", async () => {
  // Chromium once dropped every touch's moves after the page had been fullscreen.
  const phone = await phonePage(browser, 390, 844, 1);
  await openGame(phone, game(server.url));
  await query(phone, "click dailyok");
  await until("the gift panel closing", async () => (await query(phone, "active dailygift")) === "active dailygift=false");
  await phone.touchscreen.tap(40, 250);  // beside the title, on no button
  await until("fullscreen", () => phone.evaluate(() => !!document.fullscreenElement));
  await sleep(500);  // the tap's release reaches the game at its next frame
  await query(phone, "click play");
  await until("the level", async () => (await query(phone, "scene")) === "scene=1");
  // A ghost outlives the drags: the balls pass through it.
  const ghost = () => query(phone, "call player.ghotpw");
  const steered = (what, [lo, hi]) => assert.ok(hi - lo > 1, `${what}: the tank kept to ${lo}..${hi}`);
  await ghost();
  steered("upright", await sweep(phone));
  await phone.setViewport({ width: 844, height: 390, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await sleep(300);
  await ghost();
  steered("turned", await sweep(phone));
  await ghost();
  const [lo, hi] = await sweep(phone, () => phone.evaluate(() => document.exitFullscreen()).then(() =>
    phone.setViewport({ width: 412, height: 915, deviceScaleFactor: 1, isMobile: true, hasTouch: true })));
  steered("resized mid-drag", [lo, hi]);
  assert.equal(await query(phone, "scene"), "scene=1");
  await phone.close();
});

test("the backdrops fill a tall screen, and the canvas keeps clear of its safe area in drawing and touch", async () => {
  const phone = await phonePage(browser, 412, 915, 1);
  await openGame(phone, game(server.url));
  await query(phone, "click dailyok");
  await query(phone, "load 1");
  await sleep(300);
  const cdp = await phone.createCDPSession();
  // A notch and a home bar as a phone reports them in env(safe-area-inset-*).
  const insets = async (values) => {
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: values });
    await phone.evaluate(() => window.dispatchEvent(new Event("resize")));
    await sleep(300);
  };
  const pixel = (x, y) => phone.evaluate(([x, y]) =>
    Array.from(document.getElementById("canvas").getContext("2d").getImageData(x, y, 1, 1).data.slice(0, 3)), [x, y]);
  const paused = async () => (await query(phone, "active pausemenu")) === "active pausemenu=true";
  // 412 x 915: the canvas is 412 x 732, with bars of 91 above and below, which were black.
  const [sky, floor] = [await pixel(206, 10), await pixel(206, 905)];
  assert.ok(sky[2] > 200 && sky[0] + sky[1] + sky[2] > 400, `the top bar is ${sky}, not the sky`);
  assert.ok(floor[0] + floor[1] + floor[2] > 200 && floor[0] > floor[2], `the bottom bar is ${floor}, not the floor`);
  // The pause button, at 99 to 147 down without insets, moves to 127 to 175 below a 120 px
  // notch: the bar above it shows the sky, and a tap finds it where it is drawn.
  await insets({ top: 120, bottom: 40 });
  assert.deepEqual(await pixel(206, 110), await pixel(206, 10));
  await phone.touchscreen.tap(378, 110);
  await sleep(300);
  assert.equal(await paused(), false, "a tap on the bar above the moved canvas paused");
  await phone.touchscreen.tap(378, 165);
  await until("the pause panel", paused);
  await insets({});
  assert.notDeepEqual(await pixel(206, 110), await pixel(206, 10));
  await phone.close();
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

test("what was played in the browser replays natively to the same score and state", async () => {
  // The queries run through the page are recorded too: the replay prints them where they ran.
  const hash = await query(page, "hash");
  const score = await query(page, "store score");
  const recording = await page.evaluate(() => window.bouncefire.recording());
  assert.match(recording, /^# bouncefire recording\n# version: [0-9a-f]{16}\n/);
  assert.match(recording, /\npress [^\n]+\n(.*\n)*move /);
  const file = path.join(artefacts, "browser_recording.txt");
  fs.writeFileSync(file, recording);
  const replay = spawnSync(native, ["--headless", "--script", file, "--log", "/dev/null"], { encoding: "utf8" });
  assert.equal(replay.status, 0, replay.stderr);
  const printed = replay.stdout.trim().split("\n");
  assert.equal(printed.at(-2), hash);
  assert.equal(printed.at(-1), score);
});

test("the game's diagnostic lines stay out of the browser console's default levels", async () => {
  // They once showed up as warnings, a bare balance ("0") among them.
  const game = consoleLines.map((l) => l.text).filter((t) => /^-?\d+$/.test(t) || /^(games|ads|run)\b/.test(t));
  assert.deepEqual(game, []);
});

test("a value in the store survives a reload", async () => {
  await query(page, "set int webcheck 4242");
  // The store writes at the end of the next frame; the copy to IndexedDB follows.
  await sleep(1500);
  await openGame(page, game(server.url));
  assert.equal(await query(page, "store webcheck"), "store webcheck=4242");
  await assertSavedWithoutLog(page);
});

// Two tabs of one browser share one save folder in IndexedDB. Each once played on its own copy
// of the store and wrote the whole of it back, so one tab's purchase vanished when the other
// wrote a value.
// A tab's state (undefined while it is between pages).
const tabState = (page) => page.evaluate(() => window.bouncefireTab?.state);

// The panel of a tab that does not own the store: its text, and its button's box.
function otherTabPanel(page) {
  return page.evaluate(() => {
    const panel = document.getElementById("other-tab");
    const button = panel.querySelector("button");
    const box = button.getBoundingClientRect();
    return { shown: getComputedStyle(panel).display !== "none", text: panel.querySelector("p").textContent,
             button: button.textContent, box: [box.left, box.right, box.height],
             fits: panel.scrollWidth <= panel.clientWidth && panel.scrollHeight <= panel.clientHeight };
  });
}

// A tab in the background gets no frames, so the one being played is brought to the front.
// Given the owner, the click comes while the owner is still in front, as with two windows side
// by side: then only the handover itself saves what the owner played last.
async function takeOver(page, owner) {
  if (owner) {
    // A background page gets no frames for the pointer's click to wait on: the button's own.
    await page.$eval("#other-tab button", (button) => button.click());
    await until("the owner handing over", async () => (await tabState(owner)) === "gave");
  }
  await page.bringToFront();
  if (!owner) await page.click("#other-tab button");
  await until("the game in the tab taking over", () => page.evaluate(() =>
    window.bouncefireTab?.state === "owner" && !!window.bouncefire?.firstFrameMs), 30000);
}

let tabs, tabA, tabB;
test("a second tab waits behind a panel without touching the store, then takes over with nothing lost", async () => {
  tabs = await browser.createBrowserContext();
  tabA = await phonePage(tabs, 360, 740, 1);
  await openGame(tabA, game(server.url));
  tabB = await phonePage(tabs, 360, 740, 1);
  await tabB.goto(game(server.url), { waitUntil: "load" });
  await until("the panel in the second tab", async () => (await tabState(tabB)) === "elsewhere");
  const panel = await otherTabPanel(tabB);
  assert.deepEqual([panel.shown, panel.text, panel.button, panel.fits],
                   [true, "Bouncefire is open in another tab", "Play here instead", true]);
  const [left, right, height] = panel.box;
  assert.ok(left >= 0 && right <= 360 && height >= 48, `the button's box: ${panel.box}`);
  // The waiting tab has loaded the game, but neither started it nor read the save folder.
  await until("the game loaded", () => tabB.evaluate(() => typeof FS !== "undefined" && FS.analyzePath("/save").exists));
  assert.deepEqual(await tabB.evaluate(() => [!!Module.calledRun, FS.readdir("/save").length]), [false, 2]);

  // A purchase in the first tab.
  await tabA.bringToFront();
  await query(tabA, "set string coi 5000");
  await until("the gift panel", async () => (await query(tabA, "active dailygift")) === "active dailygift=true");
  await query(tabA, "click dailyok");
  await until("the gift panel closing", async () => (await query(tabA, "active dailygift")) === "active dailygift=false");
  const before = await stored(tabA, "coi", "power0");
  await query(tabA, "click buy");
  await until("the purchase", async () => (await stored(tabA, "power0")).power0 !== before.power0);
  const bought = await stored(tabA, "coi", "power0");
  assert.ok(Number(bought.coi) < Number(before.coi), JSON.stringify([before, bought]));
  // Written just before the handover, so only the owner's flush on leaving keeps it.
  await query(tabA, "set int tabcheck 1");

  await takeOver(tabB, tabA);
  assert.deepEqual(await stored(tabB, "coi", "power0", "tabcheck"), { ...bought, tabcheck: "1" });
  assert.equal(await tabState(tabA), "gave");
  assert.equal((await otherTabPanel(tabA)).shown, true);
  assert.match(await query(tabA, "store coi"), /another tab/);

  // The second tab plays a level and writes.
  await query(tabB, "click play");
  await until("the level", async () => (await query(tabB, "scene")) === "scene=1");
  await sleep(1000);
  await query(tabB, "set int tabcheck 2");
  await sleep(1500);  // the store writes at the end of the next frame; the copy follows

  // Both reloaded: the second still owns the store, with everything in it.
  await tabA.bringToFront();
  await tabA.reload({ waitUntil: "load" });
  await until("the panel after the reload", async () => (await tabState(tabA)) === "elsewhere");
  await tabB.bringToFront();
  await openGame(tabB, game(server.url));
  assert.equal(await tabState(tabB), "owner");
  assert.deepEqual(await stored(tabB, "coi", "power0", "tabcheck"), { ...bought, tabcheck: "2" });
  assert.equal(await tabState(tabA), "elsewhere");
});

test("the store goes back to a tab that gave it away, and a tab reloaded or killed mid-purchase keeps it whole", async () => {
  // B (which played, then gives the store to A) takes it back through a fresh page of its own.
  await query(tabB, "set int tabcheck 3");
  await takeOver(tabA);
  assert.equal(await tabState(tabB), "gave");
  await query(tabA, "set int tabcheck 4");
  await takeOver(tabB);
  assert.equal(await tabState(tabA), "gave");
  assert.equal((await stored(tabB, "tabcheck")).tabcheck, "4");
  // The tab reloaded, or its renderer killed outright (no pagehide, so no last save), at moments
  // from before the purchase's frame to after its copy: a purchase is either all there (the
  // level up and its price paid) or not at all. A tab that died still held the lock, so the
  // next one may have to ask for it.
  let tab = tabB;
  const outcomes = [];
  for (const [end, ms] of [["reload", 0], ["reload", 30], ...[0, 10, 20, 40, 80, 160, 320].map((ms) => ["kill", ms])]) {
    await query(tab, "set string coi 5000");
    await sleep(500);
    const before = await stored(tab, "coi", "power0");
    await query(tab, "click buy");
    await sleep(ms);
    if (end === "reload") {
      await openGame(tab, game(server.url));
    } else {
      // The command's answer never comes, the page it went to being gone.
      const crashed = new Promise((resolve) => tab.once("error", resolve));
      (await tab.createCDPSession()).send("Page.crash").catch(() => {});
      await crashed;
      tab = await phonePage(tabs, 360, 740, 1);
      await tab.goto(game(server.url), { waitUntil: "load" });
      await until("the lock answering", async () => (await tabState(tab)) !== "asking");
      if ((await tabState(tab)) === "elsewhere") await takeOver(tab);
      await tab.evaluate(() => window.bouncefire.ready);
    }
    const after = await stored(tab, "coi", "power0");
    const bought = after.power0 !== before.power0;
    outcomes.push(`${end} ${ms} ms: ${bought ? "bought" : "not bought"}`);
    const what = `${end} after ${ms} ms: ${JSON.stringify([before, after])}`;
    assert.equal(Number(after.coi) < Number(before.coi), bought, what);
    assert.ok(bought || after.coi === before.coi, what);
  }
  console.log(outcomes.join(", "));
  await tabs.close();
});

test("each scene draws on a phone's screen, sharp at its pixel ratio", async () => {
  for (const [width, height] of [[390, 844], [412, 915]]) {
    const sharp = await phonePage(browser, width, height, 3);
    await openGame(sharp, server.url);
    const size = await sharp.evaluate(() => [document.getElementById("canvas").width, devicePixelRatio]);
    assert.deepEqual(size, [width * 3, 3]);
    const shot = async (name, setup, seconds) => {
      for (const line of setup) await query(sharp, line);
      const start = Number((await query(sharp, "clock")).split("=")[1]);
      await until(`${name} at ${width}x${height}`, async () =>
        Number((await query(sharp, "clock")).split("=")[1]) >= start + seconds, 60000);
      await sharp.screenshot({ path: path.join(artefacts, `${width}x${height}-${name}.png`) });
    };
    await shot("menu", ["load 0"], 0.5);
    await shot("level-fire", ["load 1", "frames 2", "press 0 -3", "call player.threebulletspw"], 1.5);
    await query(sharp, "release");
    await shot("shop", ["load 3"], 0.5);
    await shot("gameover", ["load 2"], 0.5);
    await sharp.close();
  }
});

// The canvas's size, and whether points across the field (it spans the width; the letterbox
// bars are above and below), as fractions of the canvas, are lit by the game's picture or
// left black. Read back from the software renderer's 2D canvas.
function drawnPicture(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const ctx = canvas.getContext("2d");
    const lit = ([fx, fy]) => {
      const [r, g, b] = ctx.getImageData(Math.floor(fx * canvas.width), Math.floor(fy * canvas.height), 1, 1).data;
      return r + g + b > 30;
    };
    return { size: [canvas.width, canvas.height],
             lit: [[0.1, 0.3], [0.9, 0.3], [0.5, 0.5], [0.1, 0.7], [0.9, 0.7]].map(lit) };
  });
}
const allLit = [true, true, true, true, true];

test("the software renderer fills the whole canvas at a 3x pixel ratio", async () => {
  // Phones without a usable GPU get SDL's software renderer; its frame once covered only the
  // canvas's top-left third there.
  const sharp = await phonePage(browser, 390, 844, 3);
  await openGame(sharp, game(server.url));
  const drawn = await drawnPicture(sharp);
  await sharp.close();
  assert.deepEqual(drawn, { size: [390 * 3, 844 * 3], lit: allLit });
});

test("with fewer pixels than the screen's the picture still fills the canvas, and follows it", async () => {
  // What the page does when the browser cannot keep up with a 3x screen; the game decides
  // when (platform/web/draw_ratio.hpp), here the page is told at once.
  const phone = await phonePage(browser, 390, 844, 3);
  await openGame(phone, game(server.url));
  await phone.evaluate(() => Module.bfDrawRatio(1.5));
  await sleep(500);
  const capped = await drawnPicture(phone);
  await phone.setViewport({ width: 412, height: 915, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await sleep(500);
  const resized = await drawnPicture(phone);
  await phone.close();
  assert.deepEqual(capped, { size: [585, 1266], lit: allLit });
  assert.deepEqual(resized, { size: [618, 1372], lit: allLit });
});

// A page whose WebGL is drawn on the CPU (as Firefox names Mesa's "llvmpipe" without a GPU
// driver); Chromium hides the real name, so the page is told it, under both names a browser
// may answer with.
async function pageWithSoftwareGl() {
  const phone = await phonePage(browser, 390, 844, 1);
  await phone.evaluateOnNewDocument(() => {
    const UNMASKED_RENDERER = 0x9246, RENDERER = 0x1f01;
    for (const type of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
      if (!type) continue;
      const get = type.prototype.getParameter;
      type.prototype.getParameter = function (name) {
        return name === UNMASKED_RENDERER || name === RENDERER ? "llvmpipe (LLVM 15.0.6, 256 bits)" : get.call(this, name);
      };
    }
  });
  return phone;
}

test("a browser whose WebGL draws in software starts on the software renderer", async () => {
  // The game once took WebGL on its canvas, dropped it on seeing the name, and asked the same
  // canvas for the 2D context it could no longer give: the page stayed on "Loading…".
  const phone = await pageWithSoftwareGl();
  await openGame(phone, server.url);
  assert.equal(await query(phone, "scene"), "scene=0");
  assert.deepEqual(await drawnPicture(phone), { size: [390, 844], lit: allLit });
  await phone.close();
});

test("a browser that can draw nothing is told so in words", async () => {
  const phone = await phonePage(browser, 390, 844, 1);
  await phone.evaluateOnNewDocument(() => { HTMLCanvasElement.prototype.getContext = () => null; });
  await phone.goto(server.url, { waitUntil: "load" });
  const notice = () => phone.evaluate(() => {
    const el = document.getElementById("notice");
    return el.style.display === "none" ? "" : el.textContent;
  });
  await until("a message", async () => /cannot draw/.test(await notice()) || await notice());
  await phone.close();
});

// A board of its own on loopback, which lets the test site's origin call it, replays what the
// page sends with the native build and ranks the player only when its replay reaches the score.
const boardProgram = process.env.BF_BOARD || path.join(root, "build/bouncefire-board");
test("a run played in the page is verified by a board on loopback and ranks the player", async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "bf-board-"));
  const origin = new URL(server.url).origin;
  const board = spawn(boardProgram, ["--db", path.join(work, "board.db"), "--port", "0", "--cors", origin],
                      { stdio: ["ignore", "pipe", "pipe"] });
  let log = "";
  board.stderr.on("data", (d) => { log += d; });
  let phone;
  try {
    const address = await new Promise((resolve, reject) => {
      let out = "";
      board.stdout.on("data", (d) => {
        out += d;
        const m = /listening on (\S+)/.exec(out);
        if (m) resolve(m[1]);
      });
      board.on("exit", (code) => reject(new Error(`the board stopped (${code}): ${log}`)));
    });
    phone = await phonePage(browser, 390, 844, 1);  // a store of its own: a new player
    const said = [];  // the game's diagnostics, to say why when the board is not reached
    phone.on("console", (m) => { if (m.text().startsWith("bouncefire log: board")) said.push(m.text()); });
    // A level played by sweeping under the balls, then "No thanks": the game-over screen. A run
    // that burst nothing scores 0 and is not sent: the page opens again, a new session on the
    // ticket that follows the last (as a player would launch the game again).
    const level = ["click dailyok", "frames 10", "click play", "frames 30", "press 0 -3"];
    for (let i = 0; i < 2400; i++) level.push(`move ${(0.6 * Math.sin(i / 3)).toFixed(3)} -3`, "frames 2");
    level.push("release", "frames 1800", "click close", "frames 120", "get gameover.score", "scene");
    let answers = [];
    const overWithScore = () => answers.at(-1) === "scene=2" && /score=[1-9]/.test(answers.at(-2));
    for (let launch = 0; launch < 6 && !overWithScore(); launch++) {
      if (launch > 0) await sleep(1500);  // the store's copy in IndexedDB
      await openGame(phone, game(server.url) + "&board=" + encodeURIComponent("http://" + address));
      const status = await query(phone, "board status");
      if (!/, ranked session, /.test(status)) {
        await sleep(500);  // the page's console lines reach the test a little later
        assert.fail([status, ...said].join("\n"));
      }
      const play = (lines) => phone.evaluate(async (all) => {
        const out = [];
        for (const line of all) out.push(await window.bouncefire.query(line));
        return out;
      }, lines);
      answers = await play(level);
      // Some seeds never hit a sweeping tank: it then stands aside, where the balls come down.
      for (const x of [1.5, -1.5]) {
        if (answers.at(-1) !== "scene=1") break;
        answers = await play([`press ${x} -3`, "frames 30", "release", "frames 3600", "click close",
                              "frames 120", "get gameover.score", "scene"]);
      }
    }
    assert.ok(overWithScore(), answers.filter((a) => a).slice(-5).join("; "));
    await until("the run ranked", async () => {
      const me = await query(phone, "board me");
      return /^board me=alltime #1 of 1, weekly #1 of 1$/.test(me) ||
        [me, await query(phone, "board status"), ...said, log].join("\n");
    }, 30000);
    const status = await query(phone, "board status");
    assert.match(status, /, online, ranked session, 0 waiting, last: accepted [1-9]/);
    // A link may not point the game, and its device secret, at a board elsewhere.
    await openGame(phone, game(server.url) + "&board=" + encodeURIComponent("http://192.0.2.1:9"));
    assert.match(await query(phone, "board status"), /unknown command "board"/);
  } finally {
    await phone?.close();
    board.kill();
    fs.rmSync(work, { recursive: true, force: true });
  }
});

test("the page starts again with the server stopped", async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  const url = server.url;
  await server.close();
  server = null;
  await openGame(page, game(url));
  assert.equal(await query(page, "scene"), "scene=0");
  assert.equal(await query(page, "store webcheck"), "store webcheck=4242");
  await assertSavedWithoutLog(page);
});

test("normal play, from the first visit to the offline start, prints no error to the console", async () => {
  // Play here is the first page's: the gift, a level, the drags, the reload and the offline
  // start. Errors that a test causes on purpose (a crashed tab, a board elsewhere) are other
  // pages'.
  const errors = consoleLines.filter((l) => l.type === "error").map((l) => `${l.text} (${l.at})`);
  assert.deepEqual([...errors, ...pageErrors], []);
});
