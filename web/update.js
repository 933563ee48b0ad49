// A new build of the site reaches a player who keeps the game open, or comes back to it, with
// a restart at a moment that interrupts nothing. The new build's offline worker waits behind
// the one serving this page (sw.js); the page looks for one when it opens and each time it
// comes back to the front, and offers the restart while the game says the player is at rest
// (the main menu with nothing open over it, never a level: Module.bfAtRest). The tap saves
// what was played, lets the new worker take over and reloads into the new build.
// page.js hands over the worker's registration (watch) and the game's word (atRest).
"use strict";
(function () {
  // This page's build, as its worker names it (tools/assemble_site.sh).
  const BUILD = "@BUILD@";
  // state: "current", "ready" (a newer build can be started) or "restarting".
  const update = window.bouncefireUpdate = { build: BUILD, state: "current", watch, atRest };
  let registration = null;
  let resting = false;
  let dismissed = false;  // until the page next comes back to the front

  const style = document.createElement("style");
  // At the foot of the screen, over the house banner (which takes no taps) or in the bar below
  // the game's picture; on a wide screen beside the picture, covering none of it.
  style.textContent = `
    #new-version { position: fixed; z-index: 5; box-sizing: border-box; display: flex;
                   align-items: center; gap: 6px; margin: 0 auto; max-width: 30rem;
                   left: max(6px, env(safe-area-inset-left));
                   right: max(6px, env(safe-area-inset-right));
                   bottom: max(6px, env(safe-area-inset-bottom));
                   padding: 6px 6px 6px 14px; border-radius: 14px;
                   background: rgba(14, 16, 36, 0.94); color: #f2f2f2;
                   box-shadow: 0 4px 16px rgba(0, 0, 0, 0.45); font: bold 15px/1.25 sans-serif; }
    #new-version[hidden] { display: none; }
    #new-version p { margin: 0; flex: 1; text-wrap: balance; }
    #new-version button { min-height: 48px; min-width: 48px; border: 0; border-radius: 24px;
                          cursor: pointer; touch-action: manipulation; }
    #new-version button:focus-visible { outline: 3px solid #fff; outline-offset: 2px; }
    #new-version .restart { padding: 0 18px; background: #ffb400; color: #1b1f3a;
                            font: bold 17px sans-serif; }
    #new-version .restart:disabled { opacity: 0.6; cursor: default; }
    #new-version .dismiss { background: transparent; color: #f2f2f2; font: 28px/1 sans-serif; }
    @media (orientation: landscape) and (min-aspect-ratio: 16/10) {
      #new-version { left: auto; margin: 0;
                     width: min(30rem, max(18rem, calc(50vw - 28.125vh - 12px))); }
    }`;
  document.head.appendChild(style);
  const offer = document.createElement("div");
  offer.id = "new-version";
  offer.hidden = true;
  offer.setAttribute("role", "status");
  const text = document.createElement("p");
  const restartButton = document.createElement("button");
  restartButton.type = "button";
  restartButton.className = "restart";
  restartButton.textContent = "Restart";
  const dismissButton = document.createElement("button");
  dismissButton.type = "button";
  dismissButton.className = "dismiss";
  dismissButton.textContent = "×";
  dismissButton.setAttribute("aria-label", "Not now");
  offer.append(text, restartButton, dismissButton);
  document.body.appendChild(offer);

  function showOrHide() {
    const restarting = update.state === "restarting";
    text.textContent = restarting ? "Restarting…" : "A new version is ready";
    restartButton.disabled = restarting;
    dismissButton.hidden = restarting;
    // Without IndexedDB the progress lives in this page only: a restart would lose it all, so
    // the new build waits for the next launch.
    const kept = window.Module && Module.bfPersistent;
    offer.hidden = !(restarting || (update.state === "ready" && resting && kept && !dismissed && !document.hidden));
  }

  function ready() {
    if (update.state !== "current") return;
    update.state = "ready";
    showOrHide();
  }

  // The build a worker serves, or null from one too old to say (or gone).
  function buildOf(worker) {
    if (!worker) return Promise.resolve(null);
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = (event) => resolve(String(event.data));
      worker.postMessage("build", [channel.port2]);
      setTimeout(() => resolve(null), 2000);
    });
  }

  // A worker waiting behind an active one holds a newer build. (The first worker of a site
  // waits for none: nothing older runs.)
  function look() {
    if (registration && registration.waiting && registration.active) ready();
  }

  // Asks the server for a newer worker; offline, the next look will.
  function check() {
    if (registration) registration.update().then(look, () => {});
  }

  function watch(reg) {
    registration = reg;
    reg.addEventListener("updatefound", () => {
      const worker = reg.installing;
      if (worker) worker.addEventListener("statechange", look);
    });
    look();
    check();
  }

  // The worker taking over after this page asked it to reloads the page into its build. When
  // another tab restarted into a new build, a tab here waiting behind it plays nothing, and
  // its game, already loaded, is the old one: it takes the store through a fresh page instead
  // (tab_owner.js), so no older game starts on what the newer one has written.
  function controllerChanged() {
    if (update.state === "restarting") {
      location.reload();
      return;
    }
    const tab = window.bouncefireTab;
    if (tab && tab.state !== "owner") {
      buildOf(navigator.serviceWorker.controller).then((build) => {
        if (build && build !== BUILD) tab.stale = true;
      });
    }
  }

  function atRest(now) {
    resting = now;
    showOrHide();
  }

  // Saves as when another tab takes the store (the game stops and writes no more), then lets
  // the new worker take over; the page reloads once it has. A worker that went redundant
  // meanwhile (a still newer build replaced it) never takes over, and the reload then finds
  // whichever serves.
  function restart() {
    if (update.state !== "ready") return;
    update.state = "restarting";
    showOrHide();
    new Promise((saved) => {
      if (window.Module && Module.calledRun && Module._bf_hand_over) {
        Module._bf_hand_over();
        Module.bfPersist(saved);
      } else {
        saved();
      }
    }).then(() => {
      const waiting = registration && registration.waiting;
      if (!waiting) {
        location.reload();  // the newer build's worker serves already
        return;
      }
      waiting.postMessage("take over");
      setTimeout(() => location.reload(), 4000);
    });
  }

  // Also in a tab that never starts its game (and so never registers the worker).
  if ("serviceWorker" in navigator) navigator.serviceWorker.addEventListener("controllerchange", controllerChanged);
  restartButton.addEventListener("click", restart);
  dismissButton.addEventListener("click", () => {
    dismissed = true;
    showOrHide();
  });
  document.addEventListener("visibilitychange", () => {
    if (!document.hidden) {
      dismissed = false;
      check();
    }
    showOrHide();
  });
  window.addEventListener("pageshow", (event) => { if (event.persisted) check(); });
})();
