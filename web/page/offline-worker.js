// The game kept for offline play: a service worker (served as offline.js, which web/offline.py
// makes from this file with the build's files and their hash before it: kBuild = {hash, files}).
//
// Each build's files live in a cache of their own, "torqal-HASH". A new build is fetched whole
// while the old one plays (installing); it serves the next page loaded, never the pages already
// open: each page is served the build it was loaded from to its end, so that no page mixes the
// files of two builds. A build whose cache is not whole is never used, and the caches of builds
// no page uses any more are deleted - but never by a worker older than the build: an old worker
// still serving a page while a new build installs leaves the new build's cache alone.
//
// A page loading is no client yet (the browser may list it only once its document runs), so the
// note of a page's build is kept where no client has its id until the page has asked for a file
// (it ran, so it has closed) or kLoading ms have passed.
'use strict';

const kPrefix = 'torqal-';
const kCache = kPrefix + kBuild.hash;
const kPages = kPrefix + 'pages';  // which build each open page was loaded from: /page/CLIENT -> hash
const kScope = new URL('./', self.location).href;
const kFiles = new Set(kBuild.files.map((name) => new URL(name, kScope).href));
const kIndex = new URL('index.html', kScope).href;
const kLoading = 60 * 1000;
const kAt = 'x-torqal-at';  // when a note was written (Date.now())
const kRan = 'x-torqal-ran';  // the page has asked for a file

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    // Whole or not at all: addAll stores nothing unless every file came. Revalidated with the
    // server, so that a cached file of another build is never taken for this one's.
    const cache = await caches.open(kCache);
    await cache.addAll(kBuild.files.map((name) => new Request(new URL(name, kScope).href, {cache: 'no-cache'})));
    const pages = await caches.open(kPages);
    await pages.put(buildKey(kBuild.hash), note(kBuild.hash));  // when this build came
    await self.skipWaiting();  // it serves the pages loaded from now on
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(forget());
});

const pageKey = (id) => new URL('/page/' + encodeURIComponent(id), kScope).href;
const buildKey = (hash) => new URL('/build/' + encodeURIComponent(hash), kScope).href;
const note = (text, ran = false) => new Response(text, {headers: {[kAt]: String(Date.now()), ...(ran ? {[kRan]: '1'} : {})}});
const noteAt = (answer) => Number(answer.headers.get(kAt)) || 0;  // 0: a note of an older worker

async function buildOfPage(id) {
  if (!id) return null;
  const pages = await caches.open(kPages);
  const answer = await pages.match(pageKey(id));
  if (!answer) return null;
  const hash = await answer.text();
  if (!answer.headers.has(kRan)) await pages.put(pageKey(id), note(hash, true));
  return hash;
}

// The caches of builds that no open page uses, but this one's and those of builds that came after
// it. `coming`: the page being loaded, which is no client yet while its page is fetched.
async function forget(coming) {
  const pages = await caches.open(kPages);
  const open = new Set((await self.clients.matchAll({includeUncontrolled: true, type: 'all'})).map((c) => c.id));
  if (coming) open.add(coming);
  const used = new Set([kBuild.hash]);
  const came = new Map();  // build -> when it came, for the builds whose workers noted it
  const now = Date.now();
  for (const request of await pages.keys()) {
    const [kind, name] = new URL(request.url).pathname.split('/').slice(-2);
    const answer = await pages.match(request);
    if (!answer) continue;
    if (kind === 'build') {
      came.set(decodeURIComponent(name), noteAt(answer));
    } else if (open.has(decodeURIComponent(name)) || (!answer.headers.has(kRan) && now - noteAt(answer) < kLoading)) {
      used.add(await answer.text());
    } else {
      await pages.delete(request);
    }
  }
  const mine = came.get(kBuild.hash) || 0;
  for (const name of await caches.keys()) {
    if (!name.startsWith(kPrefix) || name === kPages) continue;
    const hash = name.slice(kPrefix.length);
    if (used.has(hash) || (came.get(hash) || 0) > mine) continue;  // in use, or newer than this worker
    await caches.delete(name);
    await pages.delete(buildKey(hash));
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  const bare = url.href === kScope ? kIndex : url.href;
  if (request.mode === 'navigate') {
    if (bare !== kIndex) return;
    event.respondWith((async () => {
      // A new page: this build's, when it is whole here; the network's otherwise.
      const cache = await caches.open(kCache);
      const page = await cache.match(kIndex);
      if (!page) return fetch(request);
      const id = event.resultingClientId;
      if (id) {
        const pages = await caches.open(kPages);
        await pages.put(pageKey(id), note(kBuild.hash));
      }
      event.waitUntil(forget(id));
      return page;
    })());
    return;
  }
  if (!kFiles.has(bare)) return;  // a driver script, another site: the network
  event.respondWith((async () => {
    // The build the page was loaded from; a page of no build known here (loaded before this
    // worker, or a worker of the page), this one's.
    const hash = (await buildOfPage(event.clientId)) || kBuild.hash;
    const cache = await caches.open(kPrefix + hash);
    return (await cache.match(bare)) || fetch(request);
  })());
});
