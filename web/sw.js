// Keeps the whole site so the game starts without a network after the first visit. The build
// writes its own stamp and file list below; a new build is a new worker with a new cache.
//
// A new build's worker installs beside the one serving the open page and then waits: taking
// over at once would swap the files under a game that is running. The page offers the player
// a restart at a quiet moment (update.js) and, on the tap, asks the waiting worker to take
// over; the old cache goes then.
"use strict";
const BUILD = "@BUILD@";
const FILES = @FILES@;
const CACHE = "bouncefire-" + BUILD;

// The page registers the worker after its first frame, so the browser's own cache holds every
// file by then: the game's files under their content names are taken from it as they are, the
// others after the server confirms them unchanged.
self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("bouncefire-") && k !== CACHE)
                                      .map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// "take over": the page has saved and reloads once this worker controls it.
// "build" (with a port): which build this worker serves, for a waiting tab to tell whether a
// newer build has taken over the site.
self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
  else if (event.data === "build" && event.ports[0]) event.ports[0].postMessage(BUILD);
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  // The online leaderboard's answers are always the board's own, never a kept copy.
  if (url.pathname.startsWith("/v1/")) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
