// What the browser test and the bench share: the built site served on 127.0.0.1, and Debian's
// headless chromium in a phone's touch viewport.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync, spawn } from "node:child_process";
import { fileURLToPath } from "node:url";
import assert from "node:assert/strict";
import puppeteer from "puppeteer-core";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

// Serves the site with tools/serve_site.py, as scripts/web --serve does, on a free port, and
// counts what it sends (as sent: the bytes on the wire, and the files' names).
export function serve(site) {
  const server = spawn("python3", [path.join(root, "tools/serve_site.py"), "--port", "0", "--log", site],
                       { stdio: ["ignore", "pipe", "inherit"] });
  const sent = { bytes: 0, files: [] };
  let text = "";
  return new Promise((resolve, reject) => {
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error(`tools/serve_site.py ended (${code})`)));
    server.stdout.on("data", (chunk) => {
      text += chunk;
      const lines = text.split("\n");
      text = lines.pop();
      for (const line of lines) {
        const [word, bytes, file] = line.split(" ");
        if (word === "sent") {
          sent.bytes += Number(bytes);
          sent.files.push(file);
        } else if (word.startsWith("http://")) {
          resolve({
            url: word, sent,
            close: () => new Promise((done) => {
              server.removeAllListeners("exit");
              server.on("exit", () => done());
              server.kill();
            }),
          });
        }
      }
    });
  });
}

export function chromiumPath() {
  if (process.env.BF_CHROMIUM) return process.env.BF_CHROMIUM;
  try { return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim(); }
  catch { throw new Error("no chromium on PATH; set BF_CHROMIUM to the browser to test with"); }
}

export async function launch() {
  const args = ["--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-quic", "--enable-unsafe-swiftshader", "--autoplay-policy=user-gesture-required"];
  // Chromium will not start as root without it; a user's run keeps the sandbox.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "bouncefire-chromium-"));
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, userDataDir });
  const close = browser.close.bind(browser);
  browser.close = async () => { await close(); fs.rmSync(userDataDir, { recursive: true, force: true }); };
  return browser;
}

// A page of its own browser context (its own storage, so the game's tab lock is its own too)
// when given the browser; given a context, a tab beside the context's others.
export async function phonePage(browserOrContext, width = 390, height = 844, deviceScaleFactor = 3) {
  const own = !browserOrContext.browser;
  const context = own ? await browserOrContext.createBrowserContext() : browserOrContext;
  const page = await context.newPage();
  if (own) {
    const close = page.close.bind(page);
    page.close = async () => { await close(); await context.close(); };
  }
  await page.emulate({
    userAgent: await context.browser().userAgent(),
    viewport: { width, height, deviceScaleFactor, isMobile: true, hasTouch: true },
  });
  page.on("pageerror", (e) => console.log("page error:", e.message));
  return page;
}

export async function openGame(page, url) {
  await page.goto(url, { waitUntil: "load" });
  await page.evaluate(() => window.bouncefire.ready);
}

export const query = (page, line) => page.evaluate((l) => window.bouncefire.query(l), line);
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits for check() to answer true; fails with its last answer when it has not within ms.
export async function until(what, check, ms = 20000) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    last = await check();
    if (last === true) return;
    await sleep(50);
  }
  assert.fail(`${what}: still ${JSON.stringify(last)} after ${ms} ms`);
}

// The store's values under those keys, as the console's `store KEY` answers them.
export const stored = async (page, ...keys) =>
  Object.fromEntries(await Promise.all(keys.map(async (k) => [k, (await query(page, "store " + k)).split("=")[1]])));
