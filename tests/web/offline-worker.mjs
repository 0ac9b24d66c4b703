// The offline copy's service worker (web/page/offline-worker.js) under node, its browser faked:
// two builds' workers over one set of caches and clients, driven through the orders of events
// that a loaded machine gives and a browser test meets only now and then.
//   - a new build installs and takes over before the page that found it is listed as a client:
//     that page is still served its own build's files;
//   - an old worker sees a page in while a new build has installed: the new build's cache stays;
//   - once the old build's last page has run and closed, the next page removes the old build.
// usage: node tests/web/offline-worker.mjs   (prints one line a case; exit 1 on a failure)
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const workerCode = fs.readFileSync(path.join(root, 'web/page/offline-worker.js'), 'utf8');
const kScope = 'https://game.example/';
const kFiles = ['index.html', 'loader.js', 'torqal.wasm'];

// The browser's caches: CacheStorage with Cache objects keyed by URL, holding Responses.
class FakeCache {
  constructor(fetchFile) { this.entries = new Map(); this.fetchFile = fetchFile; }
  key(r) { return typeof r === 'string' ? r : r.url; }
  async match(r) { const a = this.entries.get(this.key(r)); return a ? a.clone() : undefined; }
  async put(r, answer) { this.entries.set(this.key(r), answer.clone()); }
  async delete(r) { return this.entries.delete(this.key(r)); }
  async keys() { return [...this.entries.keys()].map((url) => ({url})); }
  async addAll(requests) {
    const got = [];
    for (const r of requests) got.push([r.url, await this.fetchFile(r.url)]);
    for (const [url, answer] of got) this.entries.set(url, answer);
  }
}

function browser() {
  const b = {server: {}, clients: [], stores: new Map()};
  b.fetchFile = async (url) => {
    const body = b.server[url.slice(kScope.length)];
    if (body === undefined) throw new TypeError('not served: ' + url);
    return new Response(body);
  };
  b.caches = {
    open: async (name) => {
      if (!b.stores.has(name)) b.stores.set(name, new FakeCache(b.fetchFile));
      return b.stores.get(name);
    },
    keys: async () => [...b.stores.keys()],
    delete: async (name) => b.stores.delete(name),
  };
  return b;
}

// One build's worker, loaded as web/offline.py makes it.
function worker(b, hash) {
  const handlers = {};
  const self = {
    location: kScope + 'offline.js',
    addEventListener: (type, f) => { handlers[type] = f; },
    skipWaiting: async () => {},
    clients: {matchAll: async () => b.clients.map((id) => ({id}))},
  };
  const context = vm.createContext({self, caches: b.caches, fetch: (r) => b.fetchFile(r.url), Response, Request, URL,
                                    Date, Set, Map, String, Number, encodeURIComponent, decodeURIComponent, console});
  vm.runInContext(`const kBuild = ${JSON.stringify({hash, files: kFiles})};\n${workerCode}`, context);
  const run = async (type, event) => {
    const waits = [];
    let answer = null;
    handlers[type]({...event, waitUntil: (p) => waits.push(p), respondWith: (p) => { answer = p; }});
    const result = await answer;
    await Promise.all(waits);
    return result;
  };
  return {
    install: () => run('install', {}),
    activate: () => run('activate', {}),
    navigate: (id) => run('fetch', {request: {method: 'GET', mode: 'navigate', url: kScope + 'index.html'}, resultingClientId: id}),
    file: async (id, name) => {
      const answer = await run('fetch', {request: {method: 'GET', mode: 'cors', url: kScope + name}, clientId: id});
      return answer ? answer.text() : null;
    },
  };
}

function serve(b, mark) {
  b.server = Object.fromEntries(kFiles.map((name) => [name, `${name} of build ${mark}`]));
}

async function oldBuildActive() {
  const b = browser();
  serve(b, 'A');
  const a = worker(b, 'aaaa');
  await a.install();
  await a.activate();
  return {b, a};
}

const cases = [
  ['a new build taking over before its finder is a client', async () => {
    const {b, a} = await oldBuildActive();
    await a.navigate('P');        // the page that finds the new build: the old build's
    serve(b, 'B');                // the new build on the server
    const n = worker(b, 'bbbb');
    await n.install();
    await n.activate();           // P's document has not run yet: no client lists it
    b.clients = ['P'];
    const got = await n.file('P', 'loader.js');  // the new worker now serves P
    return got === 'loader.js of build A' || `the page that found the new build was served "${got}"`;
  }],
  ['an old worker seeing a page in while a new build has installed', async () => {
    const {b, a} = await oldBuildActive();
    b.clients = ['P'];
    await a.navigate('P');
    serve(b, 'B');
    const n = worker(b, 'bbbb');
    await n.install();            // whole, not yet active
    await a.navigate('Q');        // the old worker still takes a page in and tidies up
    await n.activate();
    b.clients = ['P', 'Q'];
    const kept = await b.caches.keys();
    const got = await n.file('R', 'loader.js');
    return (kept.includes('torqal-bbbb') && got === 'loader.js of build B') ||
           `the new build's cache is gone (caches: ${kept.join(', ')}; a new page got "${got}")`;
  }],
  ['the old build removed once its last page has run and closed', async () => {
    const {b, a} = await oldBuildActive();
    await a.navigate('P');
    serve(b, 'B');
    const n = worker(b, 'bbbb');
    await n.install();
    await n.activate();
    b.clients = ['P'];
    await n.file('P', 'loader.js');
    b.clients = [];               // P closed
    await n.navigate('S');
    b.clients = ['S'];
    const kept = (await b.caches.keys()).filter((name) => name !== 'torqal-pages');
    const got = await n.file('S', 'loader.js');
    return (kept.join() === 'torqal-bbbb' && got === 'loader.js of build B') ||
           `after the old build's last page closed: caches ${kept.join(', ')}, the next page got "${got}"`;
  }],
];

let failed = 0;
for (const [name, test] of cases) {
  const verdict = await test().catch((e) => e.stack);
  if (verdict === true) {
    console.log(`ok   offline_worker: ${name}`);
  } else {
    failed++;
    console.log(`FAIL offline_worker: ${name}\n    ${verdict}`);
  }
}
console.log(`offline_worker: ${cases.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
