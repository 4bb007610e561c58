// The offline copy. Every launch is served from the kept copy at once (cache first); the
// network is asked only in the background, with conditional requests (a few hundred bytes when
// nothing changed), and a new version is kept whole, to be used from the next launch. The files
// are taken from the browser's HTTP cache where the page just fetched them, so the first visit
// downloads them once. No network wait goes without a time limit.
'use strict';
const CACHE = 'nebula-flock';
const FILES = ['index.html', 'page.js', 'runs.js', 'runs.css', 'nebula-flock.js', 'nebula-flock.wasm', 'nebula-flock.data',
  'sounds-worker.js', 'nebula-flock-sounds.js', 'nebula-flock-sounds.wasm', 'nebula-flock.webmanifest',
  'icon.svg', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png'];
// A file asked for that is not kept (a first visit racing the worker) waits this long.
const MISS_TIMEOUT_MS = 20000;
// A background check of one file.
const CHECK_TIMEOUT_MS = 15000;

const scoped = (file) => new URL(file, self.registration.scope).href;

// fetch() that gives up (rejects) after `ms`, the body included.
function fetchWithin(request, ms, init = {}) {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), ms);
  return fetch(request, { ...init, signal: abort.signal })
    .then((response) => response.clone().arrayBuffer().then(() => response))
    .finally(() => clearTimeout(timer));
}

// Brings the kept copy up to date: files missing from it are taken (from the HTTP cache when
// there), kept files are asked for again only if changed. All or nothing, so the page, its
// program and its data always match. Resolves true when a new version was kept.
let refreshing = null;
function refresh() {
  if (refreshing) return refreshing;
  refreshing = (async () => {
    const cache = await caches.open(CACHE);
    const fresh = [];
    let changed = false;
    await Promise.all(FILES.map(async (file) => {
      const kept = await cache.match(scoped(file));
      let response;
      if (!kept) {
        response = await fetchWithin(scoped(file), CHECK_TIMEOUT_MS, { cache: 'force-cache' });
      } else {
        const headers = {};
        const etag = kept.headers.get('ETag'), modified = kept.headers.get('Last-Modified');
        if (etag) headers['If-None-Match'] = etag;
        else if (modified) headers['If-Modified-Since'] = modified;
        response = await fetchWithin(scoped(file), CHECK_TIMEOUT_MS, { cache: 'no-store', headers });
        if (response.status === 304) return;
        changed = true;
      }
      if (!response.ok) throw new Error(`${file}: ${response.status}`);
      fresh.push([scoped(file), response]);
    }));
    await Promise.all(fresh.map(([url, response]) => cache.put(url, response)));
    return changed;
  })().finally(() => { refreshing = null; });
  return refreshing;
}

self.addEventListener('install', (event) => {
  event.waitUntil(refresh().catch(() => {}).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page asks once it runs: a new version kept now tells it so.
self.addEventListener('message', (event) => {
  if (event.data !== 'check') return;
  event.waitUntil(refresh().then((changed) => {
    if (changed && event.source) event.source.postMessage('updated');
  }, () => {}));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // Any address of the page itself (its options in the query) is the kept page.
  const scope = new URL(self.registration.scope);
  const key = request.mode === 'navigate' && (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html')
    ? scoped('index.html') : url.origin + url.pathname;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(key)).then((kept) =>
    kept || fetchWithin(request, MISS_TIMEOUT_MS)));
});
