// The game's service worker: keeps every file of this build of the game, so that a player who
// loaded it once plays without a network. The game's own files (named by their content) come
// from the cache first; the page and its settings from the network first, the cache when offline;
// the service's answers (cloud save, scores) only ever from the network, failing offline as on the
// desktop.
'use strict';
const VERSION = '/*version*/';
const CACHE = 'glim-' + VERSION;
const FILES = [/*files*/];
const NETWORK_FIRST = ['./', 'index.html', 'settings.json', 'sandbox.json', 'manifest.webmanifest'];

self.addEventListener('install', (event) => {
  // The settings and sandbox answers are the service's own, and may be missing: kept when fetched.
  const own = ['settings.json', 'sandbox.json'];
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.concat(NETWORK_FIRST.filter(
    (name) => !own.includes(name))))).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith('glim-') && name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

function scopePath(url) {
  const scope = new URL(self.registration.scope);
  return url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
}

async function networkFirst(request, key) {
  const cache = await caches.open(CACHE);
  try {
    const answer = await fetch(request);
    if (answer.ok) await cache.put(key, answer.clone());
    return answer;
  } catch (e) {
    const kept = await cache.match(key);
    if (kept) return kept;
    throw e;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const path = scopePath(url);
  if (path === null) return;
  if (FILES.includes(path)) {
    event.respondWith(caches.match(path).then((kept) => kept || fetch(request)));
  } else if (path === '' || path === 'index.html') {
    event.respondWith(networkFirst(request, './'));
  } else if (NETWORK_FIRST.includes(path)) {
    event.respondWith(networkFirst(request, path));
  }
});
