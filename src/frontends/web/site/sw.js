// Keeps the site so that it opens with no network: every file of it is
// taken into a cache when the worker is installed, and answered from there.
// The cache is named after the page it holds, so that a new build replaces
// the old one whole.
'use strict';
var cacheName = 'logarix-@VERSION@';
var files = ['./', 'index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
             'icon-maskable-512.png'];

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(cacheName).then(function(cache) {
    return cache.addAll(files);
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('logarix-') == 0 && name != cacheName;
    }).map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

// The colours in the address (index.html?bg=6) do not make another page.
self.addEventListener('fetch', function(event) {
  if (event.request.method != 'GET') return;
  event.respondWith(caches.open(cacheName).then(function(cache) {
    return cache.match(event.request, {ignoreSearch: true}).then(function(kept) {
      return kept || fetch(event.request);
    });
  }));
});
