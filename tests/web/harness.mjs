// What the browser tests share: a server for the built page and the test scripts on 127.0.0.1,
// one headless chromium (Debian's), and a page that runs the game or one driver script.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const site = path.join(root, 'build/web');
export const scriptsDir = path.join(root, 'tests/scripts');
export const kDesignW = 1136;
export const kDesignH = 640;

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.script': 'text/plain; charset=utf-8',
};

// Serves build/web at /, and texts the tests put up (scripts split into runs) at /runs/.
// `requests` lists every path asked for, so that a test can check what a page fetched.
export function startServer() {
  const texts = new Map();
  const requests = [];
  const holds = new Map();  // path -> promise the answer waits for
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, 'http://localhost');
    requests.push(url.pathname);
    if (holds.has(url.pathname)) await holds.get(url.pathname);
    if (texts.has(url.pathname)) {
      res.writeHead(200, {'Content-Type': kTypes['.script'], 'Cache-Control': 'no-store'});
      res.end(texts.get(url.pathname));
      return;
    }
    const name = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1));
    const file = path.join(site, name);
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('not found');
      return;
    }
    const body = fs.readFileSync(file);
    // Cached as a static host would let them be: the tests load the page again and again.
    res.writeHead(200, {'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                        'Content-Length': body.length, 'Cache-Control': 'max-age=600'});
    res.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const base = `http://127.0.0.1:${server.address().port}`;
      resolve({
        base, texts, requests, server,
        hold(pathname) {  // answers for pathname wait until release() is called
          let release;
          holds.set(pathname, new Promise((r) => { release = r; }));
          return () => { holds.delete(pathname); release(); };
        },
        close: () => new Promise((r) => server.close(r)),
      });
    });
  });
}

// Debian's chromium, headless, on a closed network: nothing of its own fetched. `args`: more
// of chromium's switches.
export async function launchBrowser({args: more = []} = {}) {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'torqal-chromium-'));
  const args = [
    '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', `--user-data-dir=${userDataDir}`,
    // Pages side by side all keep running: none is throttled as a background tab.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  args.push(...more);
  const browser = await puppeteer.launch({
    executablePath: process.env.TORQAL_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    protocolTimeout: 120000,
  });
  const close = async () => {
    await browser.close();
    fs.rmSync(userDataDir, {recursive: true, force: true});
  };
  return {browser, close};
}

// Debian's firefox-esr through WebDriver BiDi (puppeteer-core's Firefox), in UTC as the tests'
// pages are. `prefs`: more of its preferences. It has no touch emulation and no DevTools
// protocol: the cases that need those say so and are chromium's only.
// Headless without an X display it has no WebGL (it finds no OpenGL to draw with: "Exhausted GL
// driver options"). `window`: it runs as a browser with a real window instead, on an X display
// of its own (Xvfb), where Mesa's llvmpipe gives it OpenGL on the processor, and so WebGL.
export async function launchFirefox({prefs = {}, window = false} = {}) {
  const display = window ? await startXvfb() : null;
  try {
    const browser = await puppeteer.launch({
      browser: 'firefox',
      protocol: 'webDriverBiDi',
      executablePath: process.env.TORQAL_FIREFOX || '/usr/bin/firefox-esr',
      headless: !display,
      env: {...process.env, TZ: 'UTC', ...(display ? {DISPLAY: display.name} : {})},
      extraPrefsFirefox: {
        // pages side by side all keep running, and nothing of Mozilla's is fetched
        'dom.min_background_timeout_value': 4, 'app.update.disabledForTesting': true,
        'browser.safebrowsing.malware.enabled': false, 'browser.safebrowsing.phishing.enabled': false,
        'network.captive-portal-service.enabled': false, 'datareporting.policy.dataSubmissionEnabled': false,
        ...prefs,
      },
      protocolTimeout: 120000,
    });
    return {browser, close: async () => {
      try {
        await browser.close();
      } finally {
        if (display) await display.close();
      }
    }};
  } catch (error) {
    if (display) await display.close();
    throw error;
  }
}

// An X display of its own on Debian's Xvfb, in 24-bit colour as a desktop's: {name, close}. Xvfb
// picks a free display number and writes it to the pipe it is given.
function startXvfb() {
  const command = process.env.TORQAL_XVFB || 'Xvfb';
  const xvfb = spawn(command, ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp', '-noreset'], {stdio: ['ignore', 'ignore', 'pipe', 'pipe']});
  let said = '';
  xvfb.stderr.on('data', (chunk) => { said = (said + chunk).slice(-2000); });
  const exited = new Promise((resolve) => xvfb.once('exit', resolve));
  const close = async () => {
    if (xvfb.exitCode === null && xvfb.signalCode === null) xvfb.kill('SIGTERM');
    await exited;
  };
  return new Promise((resolve, reject) => {
    let number = '';
    let ready = false;
    const fail = (why) => {
      if (ready) return;
      ready = true;
      clearTimeout(timer);
      close().then(() => reject(new Error(`${command}: ${why}${said ? '\n' + said.trim() : ''}`)));
    };
    const timer = setTimeout(() => fail('no display within 20 s'), 20000);
    xvfb.once('error', (error) => {
      ready = true;
      clearTimeout(timer);
      reject(new Error(error.code === 'ENOENT' ? `no ${command} (web/build --tests installs xvfb)` : `${command}: ${error.message}`));
    });
    xvfb.once('exit', (code, signal) => fail(`ended (${signal || 'status ' + code}) before it had a display`));
    xvfb.stdio[3].on('data', (chunk) => {
      number += chunk;
      if (ready || !number.includes('\n')) return;
      ready = true;
      clearTimeout(timer);
      resolve({name: ':' + number.trim(), close});
    });
  });
}

export function isFirefox(browser) {
  return browser.protocol === 'webDriverBiDi';
}

// A page whose console is collected: console.log lines are the game's standard output,
// console.error lines its standard error. (In Firefox: no touch, no DevTools session.)
export async function openPage(context, {width = 1280, height = 720, touch = false, mobile = false, scale = 1} = {}) {
  const page = await newPage(context);
  if (isFirefox(context.browser())) {
    await page.setViewport({width, height, deviceScaleFactor: scale});
    return collect(page, null);
  }
  await page.setViewport({width, height, hasTouch: touch, isMobile: mobile, deviceScaleFactor: scale});
  await page.emulateTimezone('UTC');
  const session = await page.createCDPSession();
  // The page keeps the input focus though another page is in front (pages run side by side).
  await session.send('Emulation.setFocusEmulationEnabled', {enabled: true});
  return collect(page, session);
}

// Firefox's remote agent may refuse a new tab while another of the same window is closing
// ("no such frame": the context it would open from was just discarded): asked again.
async function newPage(context) {
  for (let attempt = 1; ; ++attempt) {
    try {
      return await context.newPage();
    } catch (error) {
      if (attempt >= 3 || !isFirefox(context.browser()) || !/no such frame|DiscardedBrowsingContext/.test(error.message)) throw error;
      await new Promise((r) => setTimeout(r, 200));
    }
  }
}

function collect(page, session) {
  const log = {out: [], err: [], all: []};
  page.on('console', (msg) => {
    const text = msg.text();
    log.all.push(`${msg.type()}: ${text}`);
    if (msg.type() === 'log') log.out.push(text);
    else if (msg.type() === 'error') log.err.push(text);
  });
  page.on('pageerror', (error) => log.all.push(`pageerror: ${error.message}`));
  return {page, log, session};
}

// Waits until the console has a "# exit N" line after `from` lines; N.
export async function waitForExit(log, from = 0, timeoutMs = 60000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    for (let i = from; i < log.out.length; ++i) {
      const m = /^# exit (\d+)$/.exec(log.out[i]);
      if (m) return {status: Number(m[1]), at: i};
    }
    if (Date.now() > deadline) throw new Error('no "# exit N" line within ' + timeoutMs / 1000 + ' s; console:\n' +
                                               log.all.slice(-20).join('\n'));
    await new Promise((r) => setTimeout(r, 20));
  }
}

// The parts of a script that run_script.sh runs as separate processes: [{args, text}].
export function splitRuns(text) {
  const runs = [{args: '', lines: []}];
  text.split('\n').forEach((line, i) => {
    const m = /^#--- run\s*(.*)$/.exec(line);
    if (m && i === 0) runs[0].args = m[1];
    else if (m) runs.push({args: m[1], lines: []});
    else runs[runs.length - 1].lines.push(line);
  });
  return runs.map((r) => ({args: r.args.trim(), text: r.lines.join('\n')}));
}

// --clock T of a run's arguments (the only option the scripts give), 1767225600 without one.
export function clockOf(args) {
  if (!args) return '1767225600';
  const m = /^--clock\s+(\S+)$/.exec(args);
  if (!m) throw new Error('a run option the page has no parameter for: ' + args);
  return m[1];
}

// The game's state in a playing page ({scene, GameStat, ..., notice}) and a saved key.
export async function gameState(page) {
  return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._torqal_state())));
}
export async function savedKey(page, key) {
  return page.evaluate((k) => Module.ccall('torqal_get', 'number', ['string'], [k]), key);
}

// Page coordinates of a design point (origin bottom left) on the letterboxed canvas.
export async function toPage(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height};
  });
  return {x: r.left + (x / kDesignW) * r.width, y: r.top + ((kDesignH - y) / kDesignH) * r.height};
}

export async function waitFor(what, check, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await check();
    if (last) return last;
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Runs cases with at most `width` side by side; each reports {name, ok, detail}.
export async function runSideBySide(cases, width, run) {
  const results = [];
  let next = 0;
  async function worker() {
    while (next < cases.length) {
      const c = cases[next++];
      const t0 = Date.now();
      try {
        const detail = await run(c);
        results.push({name: c.name, ok: true, detail, ms: Date.now() - t0});
      } catch (error) {
        results.push({name: c.name, ok: false, detail: error.stack || String(error), ms: Date.now() - t0});
      }
    }
  }
  await Promise.all(Array.from({length: Math.min(width, cases.length)}, worker));
  return results;
}
