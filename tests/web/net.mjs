// The page on a player's network: each screen plays from its own packages while the later ones
// are still coming (a press that would need one shows its progress), and the game kept by the
// service worker: a second visit downloads nothing and plays with the network gone, and a new
// build served replaces the old one whole at the next visit.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {execFileSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {gameState, openPage, root, savedKey, site, toPage, waitFor} from './harness.mjs';

function check(ok, what) {
  if (!ok) throw new Error(what);
}

const kStart = [568, 96];
const kFirstStop = [113.6, 480];
const kSignIn = [403.28, 96];
const kField = [568, 400];

// A static server of one folder on 127.0.0.1 (a secure context, as service workers need), that
// notes every path and the bytes it sent, and can hold answers back or stop answering at all.
// With gzip, the page's code and texts are sent compressed, as web hosts send them.
export function serveFolder(folder, {gzip = false} = {}) {
  const state = {folder, requests: [], bytes: 0, holds: new Map(), down: false};
  const packed = new Map();
  const server = http.createServer(async (req, res) => {
    if (state.down) {
      req.socket.destroy();
      return;
    }
    const url = new URL(req.url, 'http://localhost');
    state.requests.push(url.pathname);
    if (state.holds.has(url.pathname)) await state.holds.get(url.pathname).promise;
    const file = path.join(state.folder, url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1)));
    if (!file.startsWith(state.folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('not found');
      return;
    }
    let body = fs.readFileSync(file);
    // An ETag, as web hosts give: the offline copy revalidates what the page has just fetched.
    const etag = '"' + createHash('sha256').update(body).digest('hex').slice(0, 16) + '"';
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, {ETag: etag});
      res.end();
      return;
    }
    const headers = {ETag: etag};
    if (gzip && /\.(html|js|wasm|json|webmanifest)$/.test(file) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      if (!packed.has(file)) packed.set(file, zlib.gzipSync(body, {level: 6}));
      body = packed.get(file);
      headers['Content-Encoding'] = 'gzip';
    }
    const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                   '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png'};
    state.bytes += body.length;
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                        'Content-Length': body.length, 'Cache-Control': 'no-cache', ...headers});
    res.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    ...state,
    state,
    base: `http://127.0.0.1:${server.address().port}`,
    hold(pathname) {
      let release;
      const promise = new Promise((r) => { release = r; });
      state.holds.set(pathname, {promise});
      return () => { state.holds.delete(pathname); release(); };
    },
    close: () => new Promise((r) => { server.closeAllConnections?.(); server.close(r); }),
  })));
}

const scene = async (page) => (await page.evaluate(() => !!(window.Module && Module.calledRun))) ? (await gameState(page)).scene : null;
async function press(page, [x, y]) {
  const p = await toPage(page, x, y);
  await page.mouse.click(p.x, p.y);
}
const barText = (page) => page.evaluate(() => (document.getElementById('loading').hidden ? '' : document.getElementById('loading-text').textContent));
const screensIn = (page) => page.evaluate(() => document.documentElement.dataset.torqalScreens || '');
const pictureTrouble = (log) => log.err.filter((l) => /missing picture|broken picture|no image file|cannot read image/.test(l));

async function toBattle(page) {
  await waitFor('the title', async () => (await scene(page)) === 'StartLayer', 30000);
  await waitFor('the level map to take presses', async () => (await screensIn(page)).includes('map'), 30000);
  await press(page, kStart);
  await waitFor('the level map', async () => (await scene(page)) === 'ChooseLevelScene');
}

// Every screen from its own packages: with the battle's held back, the map's first stop opens
// the battle, which shows its first picture and waits (no frame runs, its progress shows);
// once the package has come, level 1 plays - shots, captures, the guns, the skills, the pause
// dialog - with every later package still held, and no picture is missing or broken on the way.
async function screensInOrder({browser}) {
  const server = await serveFolder(site);
  const context = await browser.createBrowserContext();
  const manifest = JSON.parse(fs.readFileSync(path.join(site, 'torqal-assets.json'), 'utf8'));
  const later = manifest.packages.filter((p) => p.screen !== 'map' && p.screen !== 'battle').map((p) => '/' + p.name);
  const releaseLater = later.map((name) => server.hold(name));
  const releaseBattle = server.hold('/torqal-battle.data');
  try {
    const {page, log} = await openPage(context);
    await page.goto(`${server.base}/index.html?verbose=1`);
    await toBattle(page);
    await press(page, kFirstStop);
    await waitFor('the battle', async () => (await scene(page)) === 'GameLayer');
    const frame = (await gameState(page)).frame;
    await new Promise((r) => setTimeout(r, 600));
    check((await gameState(page)).frame === frame, 'the battle ran before its package had come');
    const said = await barText(page);
    check(/Loading the battle… \d+%/.test(said), `the waiting battle shows "${said}", not its progress`);
    releaseBattle();
    await waitFor('the battle\'s package', async () => (await screensIn(page)).includes('battle'));
    await waitFor('the battle to go on', async () => (await gameState(page)).frame > frame);
    check(!(await page.evaluate(() => document.getElementById('loading').classList.contains('waiting'))),
          'the progress still shows once the battle\'s package has come');
    if ((await gameState(page)).GameStat === 'qiandao') await press(page, kSignIn);
    await waitFor('the battle to run', async () => (await gameState(page)).GameStat === 'Gameing');
    const gold = await savedKey(page, 'Meney');
    for (const key of ['Digit1', 'Digit2', 'Digit3', 'Digit4', 'Digit5', 'Digit6']) {
      await page.keyboard.press(key);
      for (let i = 0; i < 4; ++i) await press(page, [250 + i * 200, 380]);
    }
    for (const key of ['KeyQ', 'KeyW', 'KeyE', 'KeyB']) {
      await page.keyboard.press(key);
      await new Promise((r) => setTimeout(r, 300));
    }
    await new Promise((r) => setTimeout(r, 4000));  // monsters come, nets land
    await page.keyboard.press('KeyP');
    await waitFor('the pause dialog', async () => (await gameState(page)).GameStat === 'pause');
    await new Promise((r) => setTimeout(r, 500));
    check(await savedKey(page, 'Meney') < gold, 'the shots were not paid');
    check(!(await screensIn(page)).includes('rest'), 'the last package came though it was held');
    const trouble = pictureTrouble(log);
    check(trouble.length === 0, 'pictures missing with only the title\'s, the map\'s and the battle\'s packages: ' + trouble.join('; '));
    releaseLater.forEach((r) => r());
    await waitFor('every package', () => page.evaluate(() => document.documentElement.dataset.torqalReady === '1'), 30000);
    return `level 1 played with ${manifest.packages.length - later.length + 1} of ${manifest.packages.length + 1} packages; ${later.length} held`;
  } finally {
    releaseLater.forEach((r) => r());
    releaseBattle();
    await context.close();
    await server.close();
  }
}

// A visit that loads everything, and waits for the service worker to hold the build.
async function firstVisit(context, server) {
  const {page, log} = await openPage(context);
  await page.goto(`${server.base}/index.html`);
  await waitFor('every package', () => page.evaluate(() => document.documentElement.dataset.torqalReady === '1'), 60000);
  await waitFor('the offline copy', () => page.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return !!(r && r.active && r.active.state === 'activated');
  }), 60000);
  return {page, log};
}

async function playAShot(page) {
  await toBattle(page);
  await press(page, kFirstStop);
  await waitFor('the battle', async () => (await scene(page)) === 'GameLayer');
  if ((await gameState(page)).GameStat === 'qiandao') await press(page, kSignIn);
  await waitFor('the battle to run', async () => (await gameState(page)).GameStat === 'Gameing');
  const gold = await savedKey(page, 'Meney');
  await press(page, kField);
  await waitFor('the shot to be paid', async () => (await savedKey(page, 'Meney')) === gold - 1);
}

// A second visit is served by the service worker: the server is asked for nothing but the
// worker's own file (the browser's check for a new build); with the server gone, the game
// loads and a battle plays.
async function offlineVisit({browser}) {
  const server = await serveFolder(site);
  const context = await browser.createBrowserContext();
  try {
    const first = await firstVisit(context, server);
    await first.page.close();
    const from = server.state.requests.length;
    const bytesFrom = server.state.bytes;
    const second = await openPage(context);
    await second.page.goto(`${server.base}/index.html`);
    await waitFor('every package', () => second.page.evaluate(() => document.documentElement.dataset.torqalReady === '1'), 30000);
    await new Promise((r) => setTimeout(r, 1000));  // the worker's update check, if any
    const asked = server.state.requests.slice(from);
    const bytes = server.state.bytes - bytesFrom;
    check(asked.every((p) => p === '/offline.js'), `the second visit asked the server for ${asked.join(', ')}`);
    await second.page.close();

    server.state.down = true;  // the network gone: nothing answers
    const offline = await openPage(context);
    await offline.page.goto(`${server.base}/index.html`);
    await waitFor('every package, offline', () => offline.page.evaluate(() => document.documentElement.dataset.torqalReady === '1'), 30000);
    await playAShot(offline.page);
    const trouble = pictureTrouble(offline.log);
    check(trouble.length === 0, 'offline, pictures are missing: ' + trouble.join('; '));
    return `second visit: ${asked.length ? asked.join(', ') : 'nothing'} fetched (${bytes} bytes); offline, a battle played`;
  } finally {
    await context.close();
    await server.close();
  }
}

// A copy of the build with a marked index.html and loader.js, and its own offline.js: another
// build, as web/build would make it.
function markedBuild(mark) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'torqal-build-'));
  fs.cpSync(site, folder, {recursive: true});
  fs.rmSync(path.join(folder, 'offline.js'), {force: true});
  const index = path.join(folder, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>', `<meta name="torqal-build" content="${mark}"><title>`));
  fs.appendFileSync(path.join(folder, 'loader.js'), `\nwindow.torqalBuildMark = '${mark}';\n`);
  execFileSync('python3', [path.join(root, 'web/offline.py'), folder], {stdio: 'ignore'});
  return folder;
}

const buildsOf = (page) => page.evaluate(() => ({
  page: (document.querySelector('meta[name=torqal-build]') || {}).content || 'old',
  loader: window.torqalBuildMark || 'old',
}));

// A new build served: the visit that finds it still plays the old one, whole (its page and its
// scripts), while the new one is fetched; the next visit is the new one, whole, and the old
// build's files are gone from the browser's caches.
async function newBuild({browser}) {
  const server = await serveFolder(site);
  const context = await browser.createBrowserContext();
  const folder = markedBuild('new');
  try {
    const first = await firstVisit(context, server);
    await first.page.close();
    server.state.folder = folder;  // the new build is served from now on
    const finding = await openPage(context);
    await finding.page.goto(`${server.base}/index.html`);
    await waitFor('every package', () => finding.page.evaluate(() => document.documentElement.dataset.torqalReady === '1'), 30000);
    const during = await buildsOf(finding.page);
    check(during.page === 'old' && during.loader === 'old', `the visit that found the new build mixed: ${JSON.stringify(during)}`);
    await waitFor('the new build to be kept', () => finding.page.evaluate(async () => (await caches.keys()).length >= 3), 60000)
      .catch(async (e) => {
        const seen = await finding.page.evaluate(async () => {
          const r = await navigator.serviceWorker.getRegistration();
          const w = (x) => x && x.state;
          return {caches: await caches.keys(), installing: w(r && r.installing), waiting: w(r && r.waiting), active: w(r && r.active),
                  controlled: !!navigator.serviceWorker.controller};
        });
        throw new Error(`${e.message}: ${JSON.stringify(seen)}; asked since the new build: ${server.state.requests.slice(-40).join(' ')}; ` +
                        finding.log.all.slice(-10).join(' | '));
      });
    await waitFor('the new worker', () => finding.page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!(r && r.active && !r.installing && !r.waiting);
    }), 60000);
    // The new build active, the old page is still served its own build's files.
    const late = await finding.page.evaluate(async () => (await (await fetch('loader.js')).text()).includes('torqalBuildMark'));
    check(!late, 'once the new build was active, the old page was served its loader.js');
    await finding.page.close();
    const next = await openPage(context);
    await next.page.goto(`${server.base}/index.html`);
    await waitFor('every package', () => next.page.evaluate(() => document.documentElement.dataset.torqalReady === '1'), 30000);
    const after = await buildsOf(next.page);
    check(after.page === 'new' && after.loader === 'new', `the next visit is not the new build whole: ${JSON.stringify(after)}`);
    const kept = await waitFor('the old build to be let go', () => next.page.evaluate(async () => {
      const names = (await caches.keys()).filter((n) => n !== 'torqal-pages');
      return names.length === 1 ? names : null;
    }), 20000);
    await playAShot(next.page);
    return `the old build played on whole, the next visit was the new one (${kept[0]}) and the old cache went`;
  } finally {
    await context.close();
    await server.close();
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

export function netCases() {
  return [
    {name: 'net.screens_in_order', group: 'net', test: screensInOrder},
    {name: 'net.offline_visit', group: 'net', test: offlineVisit},
    {name: 'net.new_build', group: 'net', test: newBuild},
  ];
}
