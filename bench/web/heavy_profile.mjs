// Where a heavy level's frame time goes in the browser: the bench's heavy level (power1 100,
// all four powers, 12 balls, the finger down) under CPU throttling, sampled by the browser's
// own profiler, and the self time summed per function. A measurement, not a test. Function
// names need a page built with them kept (emscripten's --profiling-funcs).
//   node bench/web/heavy_profile.mjs SITE_FOLDER [SECONDS] [TOP]
// BF_CPU sets the throttling rate (4); BF_PROFILE=FILE also writes the whole profile
// (.cpuprofile, for the browser's tools); BF_GL_CALLS=1 counts the WebGL calls of a draw;
// BF_UNDER=NAME lists the time spent inside each function called from functions whose name
// holds NAME (their own included: "tick()" is the game's whole frame); BF_TRACE=FILE writes
// the browser's trace of the same seconds and sums a frame's parts from it: the game's frame
// callback, the browser's read-back of the canvas for its compositor, which waits for the
// GPU process to draw the frame, and that drawing.
import fs from "node:fs";
import path from "node:path";
import { serve, launch, phonePage, query, sleep } from "../../tests/web/site.mjs";
import { settled, heavyFire } from "./heavy_fire.mjs";

const site = path.resolve(process.argv[2] || "build/web");
const seconds = Number(process.argv[3] || 6);
const top = Number(process.argv[4] || 40);
const cpu = Number(process.env.BF_CPU || 4);

const server = await serve(site);
const browser = await launch();
try {
  const page = await phonePage(browser, 390, 844, 3);
  // BF_GL_CALLS=1 counts every WebGL call by name, to set against the draws (the counting
  // costs time of its own).
  if (process.env.BF_GL_CALLS) await page.evaluateOnNewDocument(() => {
    const calls = (window.bfGlCalls = {});
    const proto = WebGLRenderingContext.prototype;
    for (const name of Object.getOwnPropertyNames(proto)) {
      const d = Object.getOwnPropertyDescriptor(proto, name);
      if (typeof d.value !== "function") continue;
      const f = d.value;
      proto[name] = function (...a) { calls[name] = (calls[name] || 0) + 1; return f.apply(this, a); };
    }
  });
  await page.goto(server.url, { waitUntil: "load" });
  await page.evaluate(() => window.bouncefire.ready);
  const cdp = await page.createCDPSession();
  if (cpu !== 1) await cdp.send("Emulation.setCPUThrottlingRate", { rate: cpu });
  await query(page, "click dailyok");
  await heavyFire(page);
  await settled(page);
  await page.evaluate(() => { window.bouncefire.frameStats(); for (const k in window.bfGlCalls || {}) delete window.bfGlCalls[k]; });
  const tracing = process.env.BF_TRACE;
  if (tracing) await page.tracing.start({ path: tracing, categories: ["toplevel", "devtools.timeline", "gpu", "gpu.angle"] });
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
  await cdp.send("Profiler.start");
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const { profile } = await cdp.send("Profiler.stop");
  if (tracing) await page.tracing.stop();
  const wall = (Date.now() - t0) / 1000;
  const stats = await page.evaluate(() => window.bouncefire.frameStats());
  const gl = await page.evaluate(() => ({ ...(window.bfGlCalls || {}) }));
  await page.touchscreen.touchEnd();
  if (process.env.BF_PROFILE) fs.writeFileSync(process.env.BF_PROFILE, JSON.stringify(profile));
  // Self time per function, from the samples' gaps.
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  let total = 0;
  profile.samples.forEach((id, i) => {
    const dt = profile.timeDeltas[i + 1] ?? 0;
    const f = byId.get(id).callFrame;
    const name = f.functionName || `(${f.url.split("/").pop() || "program"})`;
    self.set(name, (self.get(name) || 0) + dt);
    total += dt;
  });
  console.log(`${wall.toFixed(1)} s at CPU ${cpu}x: ${stats}`);
  const draws = Number(/draws=(\d+)/.exec(stats)[1]);
  if (process.env.BF_GL_CALLS) console.log("WebGL calls a draw: " + Object.entries(gl).sort((a, b) => b[1] - a[1]).slice(0, 16)
    .map(([k, n]) => `${k} ${(n / draws).toFixed(1)}`).join(", "));
  const under = process.env.BF_UNDER;
  const inside = new Map();
  if (under) {
    const parent = new Map();
    for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
    profile.samples.forEach((id, i) => {
      const stack = [];
      for (let q = id; q; q = parent.get(q)) stack.push(byId.get(q).callFrame.functionName || "(anonymous)");
      const at = stack.findIndex((f) => f.includes(under));
      for (const f of new Set(stack.slice(0, at + 1))) inside.set(f, (inside.get(f) || 0) + (profile.timeDeltas[i + 1] ?? 0));
    });
  }
  for (const [name, us] of [...(under ? inside : self)].sort((a, b) => b[1] - a[1]).slice(0, top))
    console.log(`${(100 * us / total).toFixed(1).padStart(5)} %  ${(us / 1000 / wall).toFixed(1).padStart(6)} ms/s  ${name.slice(0, 110)}`);
  if (tracing) {
    const events = JSON.parse(fs.readFileSync(tracing)).traceEvents;
    const threads = new Map(events.filter((e) => e.ph === "M" && e.name === "thread_name")
      .map((e) => [`${e.pid}/${e.tid}`, e.args.name]));
    const sum = new Map();
    for (const e of events.filter((e) => e.ph === "X")) {
      const key = `${threads.get(`${e.pid}/${e.tid}`)} ${e.name}`;
      sum.set(key, (sum.get(key) || [0, 0]).map((v, i) => v + (i ? 1 : e.dur || 0)));
    }
    const frames = sum.get("CrRendererMain FireAnimationFrame")?.[1] || 1;
    const ms = (key) => ((sum.get(key)?.[0] || 0) / 1000 / frames).toFixed(2);
    console.log(`a frame in the trace (${frames} frames): the frame callback ${ms("CrRendererMain FireAnimationFrame")} ms, ` +
                `the canvas read back ${ms("CrRendererMain GLES2::ReadPixels")} ms, of which the GPU process drew ` +
                `${ms("CrGpuMain ContextVk::finishImpl")} ms; the main thread busy ${ms("CrRendererMain ThreadControllerImpl::RunTask")} ms`);
  }
} finally {
  await browser.close();
  await server.close();
}
