// The page around the game: saves in IndexedDB, pausing when hidden, the test hooks
// (window.bouncefire) and the offline cache, whose worker also brings new builds (update.js).
"use strict";
(function () {
  const notice = document.getElementById("notice");
  let resolveReady, rejectReady;
  const ready = new Promise((resolve, reject) => { resolveReady = resolve; rejectReady = reject; });
  let syncing = false, syncAgain = false, synced = [];

  // Writes MEMFS's save folder to IndexedDB; a write asked for during one runs after it.
  // done, if given, is called once a copy begun after this call is in IndexedDB (or failed).
  function persist(done) {
    if (done) synced.push(done);
    if (!Module.bfPersistent) { synced.splice(0).forEach((f) => f()); return; }
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    const waiting = synced.splice(0);
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn("bouncefire: saving to IndexedDB failed", err);
      waiting.forEach((f) => f());
      if (syncAgain) { syncAgain = false; persist(); }
    });
  }

  // The pixel ratio the game draws at: the screen's own until the game finds the browser
  // cannot keep up with it (platform/web/draw_ratio.hpp). SDL reads the ratio from
  // window.devicePixelRatio at each resize, so the page caps what that answers and resizes.
  const screenRatio = Object.getOwnPropertyDescriptor(window, "devicePixelRatio");
  let drawRatio = Infinity;
  function capDrawRatio(ratio) {
    if (!screenRatio || !screenRatio.get || !screenRatio.configurable) return;
    if (drawRatio === Infinity) {
      Object.defineProperty(window, "devicePixelRatio", {
        configurable: true,
        get: () => Math.min(screenRatio.get.call(window), drawRatio),
      });
    }
    drawRatio = ratio;
    window.dispatchEvent(new Event("resize"));
  }

  function showError(text) {
    notice.textContent = text;
    notice.style.display = "block";
  }

  // What can draw here, asked of a canvas the game never uses: once a canvas has given out a
  // WebGL context it cannot give the 2D one SDL's software renderer needs, so the choice is
  // made before SDL takes the game's canvas. WebGL drawn on the CPU (Mesa's rasterisers, as a
  // browser without a GPU driver reports them) is slower than SDL's own software renderer.
  // "webgl", "software" or "" for nothing at all.
  function drawingOnOffer() {
    const gl = document.createElement("canvas").getContext("webgl");
    if (gl) {
      const info = gl.getExtension("WEBGL_debug_renderer_info");
      const name = String(gl.getParameter(gl.RENDERER)) + " " +
                   String(info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "");
      const lose = gl.getExtension("WEBGL_lose_context");
      if (lose) lose.loseContext();  // browsers keep only a few contexts alive
      return /llvmpipe|softpipe|Software Rasterizer|Basic Render Driver/i.test(name) ? "software" : "webgl";
    }
    return document.createElement("canvas").getContext("2d") ? "software" : "";
  }
  const drawing = typeof WebAssembly === "object" ? drawingOnOffer() : "";
  if (typeof WebAssembly !== "object") {
    showError("This browser cannot run Bouncefire: it has no WebAssembly.");
    rejectReady(new Error("no WebAssembly"));
    ready.catch(() => {});
  } else if (!drawing) {
    showError("Bouncefire cannot draw in this browser: both WebGL and canvas drawing are turned off or missing.");
    rejectReady(new Error("nothing can draw"));
    ready.catch(() => {});
  }

  // The screen's safe area (a notch, rounded corners, a home bar), which the game's canvas keeps
  // clear of while its backdrops fill the whole screen: CSS knows it, and the game is told in
  // CSS pixels whenever the page changes size.
  const safeArea = document.createElement("div");
  safeArea.setAttribute("aria-hidden", "true");
  safeArea.style.cssText = "position: fixed; left: 0; top: 0; width: 0; height: 0; visibility: hidden;" +
    " pointer-events: none; padding: env(safe-area-inset-top, 0px) env(safe-area-inset-right, 0px)" +
    " env(safe-area-inset-bottom, 0px) env(safe-area-inset-left, 0px)";
  document.body.appendChild(safeArea);
  function tellSafeArea() {
    if (!Module.calledRun || !Module._bf_safe_area) return;
    const s = getComputedStyle(safeArea);
    const px = (v) => Math.max(0, parseFloat(v) || 0);
    Module._bf_safe_area(px(s.paddingTop), px(s.paddingRight), px(s.paddingBottom), px(s.paddingLeft));
  }
  window.addEventListener("resize", tellSafeArea);
  document.addEventListener("fullscreenchange", tellSafeArea);

  // The build names the game's files by their content (scripts/web).
  const NAMES = @NAMES@;

  window.Module = {
    canvas: document.getElementById("canvas"),
    noInitialRun: !drawing,
    locateFile: (path, prefix) => prefix + (NAMES[path] || path),
    bfPersistent: false,
    // ?board=http://127.0.0.1:PORT plays against a board on this machine, for tests and tools.
    // Only there: the game keeps one account, whose device secret goes to the board it plays
    // on, so a link must not send it elsewhere (the site's own board is in its settings).
    bfBoard: (() => {
      const board = new URLSearchParams(location.search).get("board");
      if (!board) return "";
      try {
        const url = new URL(board);
        const loopback = ["127.0.0.1", "localhost", "[::1]"].includes(url.hostname);
        if ((url.protocol === "http:" || url.protocol === "https:") && loopback) return url.origin;
      } catch (e) { /* not an address */ }
      console.warn("bouncefire: ?board= takes an http or https address on this machine");
      return "";
    })(),
    bfPersist: persist,
    bfDrawRatio: capDrawRatio,
    // Whether a restart would interrupt nothing now, as the game judges it (update.js).
    bfAtRest: (atRest) => bouncefireUpdate.atRest(atRest),
    bfSafeArea: tellSafeArea,
    bfFirstFrame() {
      window.bouncefire.firstFrameMs = performance.now();
      notice.style.display = "none";
      resolveReady();
      keepOffline();
    },
    preRun: [function () {
      // ?renderer=software (or opengles2) picks SDL's renderer, for comparing them.
      const renderer = new URLSearchParams(location.search).get("renderer");
      if (renderer && /^[a-z0-9]+$/.test(renderer)) ENV.SDL_RENDER_DRIVER = renderer;
      else ENV.SDL_RENDER_DRIVER = drawing === "webgl" ? "opengles2" : "software";
      // The game and its store start only in the tab that owns the store (tab_owner.js).
      Module.addRunDependency("bouncefire-tab");
      bouncefireTab.owned.then(() => Module.removeRunDependency("bouncefire-tab"));
      // The save folder comes from IndexedDB before the game opens its store; without
      // IndexedDB the game plays on memory and says so once.
      FS.mkdir("/save");
      let mounted = false;
      try {
        if (typeof indexedDB !== "undefined") {
          FS.mount(IDBFS, {}, "/save");
          mounted = true;
        }
      } catch (e) { console.warn("bouncefire: IndexedDB is unavailable", e); }
      if (!mounted) return;
      Module.addRunDependency("bouncefire-save");
      bouncefireTab.owned.then(() => FS.syncfs(true, (err) => {
        if (err) console.warn("bouncefire: IndexedDB is unavailable", err);
        else Module.bfPersistent = true;
        Module.removeRunDependency("bouncefire-save");
      }));
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => { showError("The game stopped: " + what); rejectReady(new Error(String(what))); },
  };

  window.bouncefire = {
    ready,
    // One headless-console line in the running game; its answer text, as the console prints it.
    query(line) {
      return ready.then(() => Module.ccall("bf_query", "string", ["string"], [String(line)]));
    },
    // What was played on this visit as a recording's text, which the desktop's headless
    // console replays to the same frames (bouncefire --headless --script FILE).
    recording() {
      return ready.then(() => Module.ccall("bf_recording", "string", [], []));
    },
    // For the bench: the frames' work since the last call (see bf_frame_stats).
    frameStats() {
      return ready.then(() => Module.ccall("bf_frame_stats", "string", [], []));
    },
  };

  // A hidden tab gets no more frames: pause and save now, not at the next frame.
  function background() {
    if (Module.calledRun && Module._bf_background) Module._bf_background();
  }
  document.addEventListener("visibilitychange", () => { if (document.hidden) background(); });
  window.addEventListener("pagehide", background);

  // Sound and fullscreen both need a tap first.
  function firstTap() {
    const el = document.documentElement;
    if (el.requestFullscreen && !document.fullscreenElement && matchMedia("(pointer: coarse)").matches)
      el.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
  }
  window.addEventListener("touchend", firstTap, { once: true });

  // Once the page has been fullscreen, Chromium sends every later touch as one that cannot be
  // cancelled, and then hands a touch's moves only to pages that also listen passively: with
  // the game's own (cancelling) listeners alone, a drag arrived as a touch down and up with
  // nothing between, and the tank stood still. A passive listener keeps the moves coming, and
  // the style's touch-action keeps the browser from scrolling or zooming with them.
  for (const type of ["touchstart", "touchmove"])
    document.addEventListener(type, () => {}, { passive: true });
  // Cancelling such a touch does nothing but print an error, so it is not tried.
  if (typeof TouchEvent !== "undefined") {
    const cancelTouch = TouchEvent.prototype.preventDefault;
    TouchEvent.prototype.preventDefault = function () {
      if (this.cancelable) cancelTouch.call(this);
    };
  }
  document.addEventListener("gesturestart", (e) => e.preventDefault());

  // The offline copy is made once the game runs, from what the browser has just downloaded:
  // sooner, it would compete with the game's own files for a slow link. The same worker brings
  // the site's next build (update.js).
  function keepOffline() {
    if ("serviceWorker" in navigator && location.protocol !== "file:")
      navigator.serviceWorker.register("sw.js").then(bouncefireUpdate.watch,
                                                     (e) => console.warn("bouncefire: no offline cache", e));
  }
})();
