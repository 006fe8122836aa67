// The service worker that lets the game start without a network after the
// first visit: it keeps every file of one build in a cache named after the
// build's version (scripts/web-pack writes both in) and answers the page's
// requests from it. A new build is a new worker (its text differs): it fills
// its own cache, takes over, and removes the caches of older builds.
'use strict';
const VERSION = '@WH_VERSION@';
const CACHE = 'wildhood-' + VERSION;
const FILES = @WH_FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The page puts what it downloaded into this cache before it registers
    // the worker; only what is not there yet is fetched (revalidated, never
    // an older build's file from the HTTP cache).
    for (const file of FILES) {
      if (!(await cache.match(file))) await cache.add(new Request(file, { cache: 'no-cache' }));
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('wildhood-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    // Any address of the page (?scene=...) is the page. caches.match never
    // makes the cache (caches.open would bring a removed one back while a
    // newer build's worker takes over).
    const hit = req.mode === 'navigate' ? await caches.match('index.html', { cacheName: CACHE })
                                        : await caches.match(req, { cacheName: CACHE, ignoreSearch: true });
    return hit || fetch(req);
  })());
});
