// The offline copy: every file of the game is kept when fetched; with a network the page
// gets fresh files, without one the kept ones (the address's options ignored in the match).
'use strict';
const CACHE = 'nebula-flock-v1';
const FILES = ['./', 'index.html', 'page.js', 'nebula-flock.js', 'nebula-flock.wasm', 'nebula-flock.data',
  'nebula-flock.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(fetch(event.request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(event.request, copy));
    }
    return response;
  }).catch(() => caches.match(event.request, { ignoreSearch: true })));
});
