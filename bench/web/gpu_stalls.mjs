// Whether headless chromium's "GPU stall" console lines are the game's: counts them over ten
// seconds for the site and for a bare page that only clears a WebGL canvas every frame. A
// measurement, not a test.
//   node bench/web/gpu_stalls.mjs [SITE_FOLDER]   (build/web by default)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { serve, launch, phonePage, sleep } from "../../tests/web/site.mjs";

const bare = fs.mkdtempSync(path.join(os.tmpdir(), "bouncefire-bare-"));
fs.writeFileSync(path.join(bare, "index.html"), `<!doctype html><canvas id="c" width="390" height="844"></canvas>
<script>
const gl = document.getElementById("c").getContext("webgl");
(function frame() { gl.clearColor(0.1, 0.2, 0.3, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(frame); })();
</script>`);
try {
  for (const [name, dir] of [["bare WebGL page", bare], ["game", path.resolve(process.argv[2] || "build/web")]]) {
    const server = await serve(dir);
    const browser = await launch();
    try {
      const page = await phonePage(browser, 390, 844, 3);
      const stalls = [];
      page.on("console", (m) => { if (/GPU stall/i.test(m.text())) stalls.push(m.text()); });
      await page.goto(server.url, { waitUntil: "load" });
      await sleep(10000);
      console.log(`${name}: ${stalls.length} "GPU stall" lines${stalls.length ? ` (${stalls[0]})` : ""}`);
    } finally {
      await browser.close();
      await server.close();
    }
  }
} finally {
  fs.rmSync(bare, { recursive: true, force: true });
}
