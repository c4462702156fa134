// Velmora's service worker: keeps the page and its files (code, WebAssembly,
// preloaded data, manifest, icons, and the music once the page fetched it)
// in a cache so the game starts with the network off. The cache name
// changes with every build, and the old one is dropped once the new one is
// complete.
const CACHE = 'velmora-@BUILD@';
const FILES = ['./', 'index.html', 'index.js', 'index.wasm', 'index.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];
// Files the page asks for once the game is up (the music): kept when it does.
const LATE = '/late/';

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('velmora-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The scores service's answers are never kept: they go to the network as asked.
  if (request.url.startsWith(new URL('api/', self.registration.scope).href)) return;
  // The page's options ride in its query string (?seed=5): any of them is the same page.
  const ignoreSearch = request.mode === 'navigate';
  const late = new URL(request.url).pathname.includes(LATE);
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch }).then((hit) => {
    if (hit) return hit;
    return fetch(request).then((response) => {
      if (late && response.ok) cache.put(request, response.clone());
      return response;
    });
  })));
});

// The page fetched a late file before this worker had it: keep it as well.
self.addEventListener('message', (event) => {
  const url = event.data && event.data.keep;
  if (typeof url !== 'string' || !url.startsWith('late/') || url.includes('..')) return;
  event.waitUntil(caches.open(CACHE).then((cache) => cache.match(url).then((hit) => hit || cache.add(url))));
});
