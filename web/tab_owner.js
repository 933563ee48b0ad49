// One tab at a time owns the saved progress. Each tab plays on its own copy of the store in
// memory and copies the whole file to IndexedDB after its writes, so two playing tabs would
// each overwrite what the other saved. The tab holding the "bouncefire-store" lock plays; any
// other shows a panel offering to play there instead, which asks the owner to save, stop and
// let go of the lock before this tab reads the save folder. page.js starts the game (and reads
// the store) only once bouncefireTab.owned has resolved.
"use strict";
(function () {
  const LOCK = "bouncefire-store";
  // Set across the reload of a tab that played and then gave the store away: a game runs once
  // per page, so such a tab takes the store back in a fresh page.
  const TAKE_AFTER_RELOAD = "bouncefire-take-over";
  let resolveOwned;
  const owned = new Promise((resolve) => { resolveOwned = resolve; });
  // state: "asking" at first, "owner", "elsewhere" (another tab owns the store), "taking"
  // (waiting for the owner to let go) or "gave" (this tab played and handed the store over).
  // stale: set by update.js when a newer build of the site took over while this tab waited, so
  // the game it has loaded is the old one and it plays through a fresh page, as a "gave" tab does.
  const tab = window.bouncefireTab = { owned, state: "asking", stale: false };

  // Without Web Locks (or BroadcastChannel, which every browser with them has) every tab plays
  // as it always did, and the last tab to save wins.
  if (!navigator.locks || typeof BroadcastChannel === "undefined") {
    tab.state = "owner";
    resolveOwned();
    return;
  }

  const style = document.createElement("style");
  style.textContent = `
    #other-tab { position: fixed; inset: 0; z-index: 10; display: none; box-sizing: border-box;
                 flex-direction: column; align-items: center; justify-content: center;
                 gap: 28px; padding: 24px; background: rgba(14, 16, 36, 0.9); color: #f2f2f2;
                 font: 22px/1.35 sans-serif; text-align: center; }
    #other-tab p { margin: 0; max-width: 20em; }
    #other-tab button { min-height: 56px; min-width: 220px; max-width: 100%; padding: 12px 28px;
                        border: 0; border-radius: 28px; background: #ffb400; color: #1b1f3a;
                        font: bold 20px sans-serif; cursor: pointer; touch-action: manipulation; }
    #other-tab button:focus-visible { outline: 3px solid #fff; outline-offset: 3px; }
    #other-tab button:disabled { opacity: 0.6; cursor: default; }`;
  document.head.appendChild(style);
  const panel = document.createElement("div");
  panel.id = "other-tab";
  panel.setAttribute("role", "dialog");
  panel.setAttribute("aria-modal", "true");
  panel.setAttribute("aria-labelledby", "other-tab-text");
  const text = document.createElement("p");
  text.id = "other-tab-text";
  text.textContent = "Bouncefire is open in another tab";
  const button = document.createElement("button");
  button.type = "button";
  button.textContent = "Play here instead";
  panel.append(text, button);
  document.body.appendChild(panel);

  // The page's "Loading…" would show through the panel; hidden, not removed, as page.js owns it.
  const notice = document.getElementById("notice");
  function showPanel(state) {
    tab.state = state;
    if (notice) notice.style.visibility = "hidden";
    text.textContent = "Bouncefire is open in another tab";
    button.disabled = false;
    panel.style.display = "flex";
    button.focus();
  }

  const channel = new BroadcastChannel(LOCK);
  let release = null;

  // Called with the lock (or null, when asked ifAvailable and another tab holds it); the lock is
  // held until the returned promise settles.
  function own(lock) {
    if (!lock) return null;
    tab.state = "owner";
    panel.style.display = "none";
    if (notice) notice.style.visibility = "";
    resolveOwned();
    return new Promise((resolve) => { release = resolve; });
  }

  // Asks the owner to let go, queued for the lock before asking so no other tab gets it between.
  // The ask is repeated while waiting: with two tabs asking at once, the owner hands the store
  // to the first and hears the second's only once again.
  function takeOver() {
    tab.state = "taking";
    text.textContent = "Waiting for the other tab to save…";
    button.disabled = true;
    navigator.locks.request(LOCK, own);
    channel.postMessage("take");
    const asking = setInterval(() => {
      if (tab.state === "taking") channel.postMessage("take");
      else clearInterval(asking);
    }, 2000);
  }

  // Another tab takes the store: the game saves what was played here and stops (a game still
  // starting does so once its first frame is up), the save folder goes to IndexedDB, and only
  // then is the lock let go, so the other tab reads all of it.
  function handOver() {
    tab.state = "handing over";
    const game = window.bouncefire;
    game.ready.then(() => new Promise((saved) => {
      Module._bf_hand_over();
      Module.bfPersist(saved);
    }), () => {}).then(() => {
      Module.bfPersistent = false;
      showPanel("gave");
      release();
    });
  }

  channel.onmessage = (event) => {
    if (event.data === "take" && tab.state === "owner") handOver();
  };
  button.addEventListener("click", () => {
    if (tab.state === "gave" || (tab.state === "elsewhere" && tab.stale)) {
      sessionStorage.setItem(TAKE_AFTER_RELOAD, "1");
      location.reload();
    } else if (tab.state === "elsewhere") {
      takeOver();
    }
  });

  if (sessionStorage.getItem(TAKE_AFTER_RELOAD)) {
    sessionStorage.removeItem(TAKE_AFTER_RELOAD);
    panel.style.display = "flex";
    takeOver();
  } else {
    navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
      if (!lock) showPanel("elsewhere");
      return own(lock);
    });
  }
})();
