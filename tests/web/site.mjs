// What the browser test and the bench share: the built site served on 127.0.0.1, and Debian's
// headless chromium in a phone's touch viewport.
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import puppeteer from "puppeteer-core";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};

// Serves root on a free port; only files inside root, only GET and HEAD. Counts what it sends.
export function serve(root) {
  const sent = { bytes: 0, files: [] };
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    let file = path.resolve(base, "." + decodeURIComponent(url.pathname));
    if (file !== base && !file.startsWith(base + path.sep)) { res.writeHead(403); res.end(); return; }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, "index.html");
    if (req.method !== "GET" && req.method !== "HEAD") { res.writeHead(405); res.end(); return; }
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
                           "Cache-Control": "no-cache" });
      sent.bytes += body.length;
      sent.files.push(path.relative(base, file));
      res.end(req.method === "HEAD" ? undefined : body);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => {
    const { port } = server.address();
    resolve({ url: `http://127.0.0.1:${port}/`, sent,
              close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }) });
  }));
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
