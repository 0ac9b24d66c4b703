// The browser build's figures, measured in headless chromium (Debian's) against build/web:
//   - the bytes a player downloads before the title shows, gzipped (what the page asked for
//     before its first title frame but the packages of the later screens, each file compressed
//     as a server would send it);
//   - navigation to the first drawn title frame, against the smallest SDL page built with the
//     same flags that draws one frame (bench/minimal.html): medians of runs taken in turn;
//   - the intervals between the pictures drawn at the title and in a battle, in windows of a
//     desktop's, a phone's and a small size, with and without the page's cap of the canvas at
//     1136 x 640 pixels: median, p90, p99.
//
//   - on a phone's network (CDP throttling: 10 Mbit/s down and up, 40 ms latency; the code and
//     texts sent gzipped, as web hosts send them): when the title shows, when the level map takes
//     presses (its package is in), and when level 1's battle runs for a player who presses Play,
//     the first stop and the sign-in as soon as each takes the press; the bytes of each package
//     on the wire; and what a second visit fetches once the offline copy is kept.
//
// usage: node web/figures.mjs [--runs N] [--seconds S] [--network-runs N] [--startup]   (after web/build --tests --figures)
//   --startup: the start-up's figures alone (the bytes before the title, navigation to its first frame)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {gameState, launchBrowser, openPage, site, startServer, toPage, waitFor} from '../tests/web/harness.mjs';
import {serveFolder} from '../tests/web/net.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 ? Number(argv[i + 1]) : fallback;
};
const runs = option('--runs', 9);
const seconds = option('--seconds', 4);
const networkRuns = option('--network-runs', 3);
const startupOnly = argv.includes('--startup');

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};

if (!fs.existsSync(path.join(site, 'bench/minimal.js'))) {
  console.error('figures: build/web/bench/minimal.js is missing: web/build --tests --figures builds it');
  process.exit(2);
}
const server = await startServer();
const {browser, close} = await launchBrowser();
try {
  // Start-up, in turn: a fresh context each time, so nothing comes from a cache.
  const times = {game: [], minimal: []};
  const steps = {};  // the game's start, step by step (page.js: performance marks "torqal:STEP")
  let titleBytes = null;
  for (let i = 0; i < runs; ++i) {
    for (const which of i % 2 ? ['minimal', 'game'] : ['game', 'minimal']) {
      const context = await browser.createBrowserContext();
      const {page} = await openPage(context);
      const from = server.requests.length;
      await page.goto(`${server.base}/${which === 'game' ? 'index.html' : 'bench/minimal.html'}`);
      const at = await waitFor('the first frame', () => page.evaluate(() => {
        const t = document.documentElement.dataset.torqalTitle;
        return t ? Number(t) : null;
      }), 60000);
      times[which].push(at);
      if (which === 'game') {
        const marks = await page.evaluate(() => performance.getEntriesByType('mark')
          .filter((m) => m.name.startsWith('torqal:')).map((m) => [m.name.slice(7), m.startTime]));
        for (const [name, t] of marks) (steps[name] = steps[name] || []).push(t);
      }
      if (which === 'game' && titleBytes === null) {
        // What the page had asked for when its title showed (the rest is asked for after it).
        const later = new Set(JSON.parse(fs.readFileSync(path.join(site, 'torqal-assets.json'), 'utf8')).packages
          .flatMap((p) => ['/' + p.name, '/' + p.name + '.js']));
        const asked = [...new Set(server.requests.slice(from, server.requests.length))].filter((p) => !later.has(p));
        titleBytes = {raw: 0, gzip: 0, files: []};
        for (const p of asked) {
          const file = path.join(site, p === '/' ? 'index.html' : p.slice(1));
          if (!fs.existsSync(file)) continue;
          const body = fs.readFileSync(file);
          const gz = zlib.gzipSync(body, {level: 6}).length;
          titleBytes.raw += body.length;
          titleBytes.gzip += gz;
          titleBytes.files.push(`${path.basename(file)} ${gz}`);
        }
      }
      await context.close();
    }
  }

  const net = {title: [], map: [], battle: []};
  let packageBytes = null;
  let secondVisit = null;
  const frames = [];
  if (!startupOnly) {
    // On a phone's network: a fresh context each run, throttled, as a fast player goes.
    const wire = await serveFolder(site, {gzip: true});
    try {
      for (let i = 0; i < networkRuns; ++i) {
        const context = await browser.createBrowserContext();
        const {page, session} = await openPage(context);
        await session.send('Network.enable');
        await session.send('Network.emulateNetworkConditions',
                           {offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8});
        const onWire = {};
        session.on('Network.loadingFinished', (e) => { onWire[e.requestId] = e.encodedDataLength; });
        const names = {};
        session.on('Network.requestWillBeSent', (e) => { names[e.requestId] = new URL(e.request.url).pathname.slice(1); });
        const at = () => page.evaluate(() => performance.now());
        const tap = async (x, y) => {
          const p = await toPage(page, x, y);
          await page.mouse.click(p.x, p.y);
        };
        const state = async () => (await page.evaluate(() => !!(window.Module && Module.calledRun))) ? gameState(page) : {};
        await page.goto(`${wire.base}/index.html`);
        await waitFor('the title', () => page.evaluate(() => document.documentElement.dataset.torqalTitle || null), 60000);
        // Play, pressed every 50 ms until the map shows; the first stop until the battle; the sign-in.
        await waitFor('the level map', async () => {
          if ((await state()).scene === 'ChooseLevelScene') return true;
          await tap(568, 96);
          return false;
        }, 60000);
        await waitFor('the battle', async () => {
          if ((await state()).scene === 'GameLayer') return true;
          await tap(113.6, 480);
          return false;
        }, 60000);
        const running = await waitFor('the battle to run', async () => {
          const s = await state();
          if (s.GameStat === 'Gameing') return at();
          if (s.GameStat === 'qiandao') await tap(403.28, 96);
          return null;
        }, 60000);
        const marks = Object.fromEntries(await page.evaluate(() => performance.getEntriesByType('mark')
          .map((m) => [m.name, m.startTime])));
        net.title.push(Number(await page.evaluate(() => document.documentElement.dataset.torqalTitle)));
        net.map.push(marks['torqal:package map']);
        net.battle.push(running);
        if (i === 0) {
          await waitFor('every package', () => page.evaluate(() => document.documentElement.dataset.torqalReady === '1'), 120000);
          await new Promise((r) => setTimeout(r, 500));
          packageBytes = {};
          for (const [id, bytes] of Object.entries(onWire)) packageBytes[names[id]] = (packageBytes[names[id]] || 0) + bytes;
          // The second visit, once the offline copy is kept: what it asks the server for.
          await waitFor('the offline copy', () => page.evaluate(async () => {
            const r = await navigator.serviceWorker.getRegistration();
            return !!(r && r.active && r.active.state === 'activated');
          }), 120000);
          await page.close();
          const from = wire.state.requests.length;
          const bytesFrom = wire.state.bytes;
          const again = await openPage(context);
          await again.page.goto(`${wire.base}/index.html`);
          await waitFor('every package', () => again.page.evaluate(() => document.documentElement.dataset.torqalReady === '1'), 60000);
          await new Promise((r) => setTimeout(r, 1000));
          secondVisit = {asked: wire.state.requests.slice(from), bytes: wire.state.bytes - bytesFrom};
        }
        await context.close();
      }
    } finally {
      await wire.close();
    }

    // Frame intervals at the title and in a battle, in windows of the sizes players use: a
    // desktop's, a phone's (its screen three device pixels a point), and a small one; each with
    // the canvas drawing at most 1136 x 640 as the page has it, and drawing every device pixel
    // (the page's cap held off, for the comparison). This machine has no GPU: the browser's
    // software rasteriser and compositor, not the game, are what a large window waits for. The
    // game's own time a frame is in its statistics (F3: the tab's title).
    const views = [
      {name: '1280 x 720', width: 1280, height: 720},
      {name: 'phone 844 x 390 at 3 pixels a point', width: 844, height: 390, scale: 3, touch: true, mobile: true},
      {name: '640 x 360', width: 640, height: 360},
    ];
    for (const view of views) {
      for (const capped of [true, false]) {
        const context = await browser.createBrowserContext();
        const {page} = await openPage(context, view);
        if (!capped) {  // page.js leaves a device pixel ratio it cannot replace as it is
          await page.evaluateOnNewDocument((ratio) => Object.defineProperty(window, 'devicePixelRatio', {value: ratio, configurable: false}), view.scale || 1);
        }
        await page.goto(`${server.base}/index.html`);
        await waitFor('the game to load', () => page.evaluate(() => document.documentElement.dataset.torqalReady === '1'), 60000);
        const drawn = await page.evaluate(() => [canvas.width, canvas.height].join(' x '));
        const intervals = async () => {
          await page.evaluate(() => Module._torqal_frame_log_start());
          await new Promise((r) => setTimeout(r, seconds * 1000));
          const stamps = JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._torqal_frame_log_stop())));
          return stamps.slice(1).map((t, i) => t - stamps[i]);
        };
        const title = await intervals();
        const click = async (x, y) => {
          const p = await toPage(page, x, y);
          await page.mouse.click(p.x, p.y, {delay: 30});
        };
        await click(568, 96);
        await waitFor('the map', async () => (await gameState(page)).scene === 'ChooseLevelScene');
        await click(113.6, 480);
        await waitFor('the battle', async () => (await gameState(page)).scene === 'GameLayer');
        if ((await gameState(page)).GameStat === 'qiandao') await click(403.28, 96);
        await waitFor('the battle to run', async () => (await gameState(page)).GameStat === 'Gameing');
        for (let i = 0; i < 5; ++i) await click(300 + i * 120, 420);  // a few shots in the air
        const battle = await intervals();
        await page.keyboard.press('F3');
        await new Promise((r) => setTimeout(r, 2500));
        const stats = (await page.title()).replace(/^TORQAL \| /, '');
        frames.push({view, capped, drawn, title, battle, stats});
        await context.close();
      }
    }
  }

  const ms = (x) => x.toFixed(1) + ' ms';
  const report = (name, xs) => console.log(`frame intervals, ${name}: median ${ms(median(xs))}, p90 ${ms(quantile(xs, 0.9))}, ` +
                                           `p99 ${ms(quantile(xs, 0.99))} (${xs.length} intervals in ${seconds} s)`);
  console.log(`bytes before the title: ${titleBytes.gzip} gzipped (${titleBytes.raw} raw): ${titleBytes.files.join(', ')}`);
  const g = median(times.game);
  const m = median(times.minimal);
  console.log(`navigation to the first title frame: median ${ms(g)}; minimal SDL page: median ${ms(m)}; ` +
              `ratio ${(g / m).toFixed(2)} (goal at most 2; ${runs} runs each, in turn)`);
  const order = Object.entries(steps).sort((a, b) => median(a[1]) - median(b[1]));
  console.log('the game\'s start, median ms from navigation: ' +
              order.map(([name, ts]) => `${name} ${median(ts).toFixed(0)}`).join(', ') + `, first title frame ${g.toFixed(0)}`);
  if (!startupOnly) {
    console.log(`on a phone's network (10 Mbit/s, 40 ms; ${networkRuns} runs, medians): the title shows at ${ms(median(net.title))} ` +
                `(goal 3 s), the level map takes presses at ${ms(median(net.map))} (goal 5 s), level 1's battle runs at ` +
                `${ms(median(net.battle))} (goal 8 s)`);
    const kb = (n) => (n / 1e6).toFixed(2) + ' MB';
    const wireOrder = Object.entries(packageBytes).sort((a, b) => b[1] - a[1]);
    console.log(`  bytes on the wire, first visit: ${kb(wireOrder.reduce((sum, [, n]) => sum + n, 0))}: ` +
                wireOrder.map(([name, n]) => `${name || 'index'} ${kb(n)}`).join(', '));
    console.log(`  second visit: asked the server for ${secondVisit.asked.join(', ') || 'nothing'} (${secondVisit.bytes} bytes of bodies)`);
    for (const f of frames) {
      const where = `${f.view.name}, canvas ${f.drawn}${f.capped ? '' : ' (every device pixel)'}`;
      report(`title, ${where}`, f.title);
      report(`battle, ${where}`, f.battle);
      console.log(`  the game's statistics in that battle: ${f.stats}`);
    }
  }
} finally {
  await close();
  await server.close();
}
