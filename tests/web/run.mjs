// The browser build's tests in headless chromium and Firefox: every driver script through
// ?script=, the page's own rules for its address, and a player's play (window, reload, hidden
// tab, touches, sound, storage that fails, without WebGL, the page's own controls). The test command runs them as several tests side by side, each
// with a browser of its own (tests/web/CMakeLists.txt): a group, or one part of the scripts.
//
// usage: node tests/web/run.mjs [--group scripts|page|window|play|storage|nowebgl|controls|net|firefox] [--part K/N]
//                               [--filter TEXT] [--width N] [--shots DIR]
//   --group    only the cases of that group (default: every case)
//   --part     of the group's cases, the K-th of N parts of about the same length (page loads)
//   --width    pages side by side (default $TORQAL_WEB_PAGES, or 3)
import fs from 'node:fs';

// Without the node modules (web/build --tests installs them) the tests are skipped, and say why.
if (!fs.existsSync(new URL('node_modules/puppeteer-core', import.meta.url))) {
  console.log('web: no node modules in tests/web (run web/build --tests first)');
  process.exit(77);  // skipped
}
const {launchBrowser, site, startServer, runSideBySide} = await import('./harness.mjs');
const {runScriptCase, scriptCases} = await import('./scripts.mjs');
const {pageCases} = await import('./page.mjs');
const {rendererCases} = await import('./renderers.mjs');
const {storageCases} = await import('./storage.mjs');
const {controlsCases} = await import('./controls.mjs');
const {firefoxCases} = await import('./firefox.mjs');
const {netCases} = await import('./net.mjs');

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
};
const usage = (what) => {
  console.log(`web: ${what}\nusage: node tests/web/run.mjs [--group scripts|page|window|play|storage|nowebgl|controls|net|firefox] [--part K/N] ` +
              '[--filter TEXT] [--width N] [--shots DIR]');
  process.exit(2);
};
const group = option('--group', '');
const part = option('--part', '1/1');
const filter = option('--filter', '');
const width = Math.max(1, Number(option('--width', process.env.TORQAL_WEB_PAGES || '3')) || 3);
const shots = option('--shots', null);
const [k, n] = part.split('/').map(Number);
if (!(Number.isInteger(k) && Number.isInteger(n) && k >= 1 && k <= n)) usage(`--part ${part}: K/N with 1 <= K <= N`);

const all = [
  ...scriptCases().map((c) => ({...c, group: 'scripts', run: (env) => runScriptCase(c, env)})),
  ...[...pageCases(), ...rendererCases(), ...storageCases(), ...controlsCases(), ...netCases(), ...firefoxCases()].map((c) => ({weight: 1, ...c, run: (env) => c.test(env)})),
];
if (group && !all.some((c) => c.group === group)) usage(`no group ${group}`);
// The K-th of N parts: the cases dealt out, the longest first, each to the part with least so far.
const inGroup = all.filter((c) => !group || c.group === group).sort((a, b) => b.weight - a.weight || a.name.localeCompare(b.name));
const load = Array(n).fill(0);
const cases = inGroup.filter((c) => {
  const least = load.indexOf(Math.min(...load));
  load[least] += c.weight;
  return least === k - 1;
}).filter((c) => c.name.includes(filter));

if (!fs.existsSync(site + '/index.html')) {
  console.log('web: no browser build in build/web (run web/build first)');
  process.exit(77);  // skipped
}

// Firefox's cases where it is missing (web/build installs it) are skipped too, and say why.
const firefoxAt = process.env.TORQAL_FIREFOX || '/usr/bin/firefox-esr';
if (cases.length && cases.every((c) => c.group === 'firefox') && !fs.existsSync(firefoxAt)) {
  console.log(`web: no Firefox at ${firefoxAt} (run web/build --tests first)`);
  process.exit(77);  // skipped
}

const server = await startServer();
// Chromium, unless every case runs in Firefox.
const {browser, close} = cases.every((c) => c.group === 'firefox') ? {browser: null, close: async () => {}} : await launchBrowser();
// Browsers of another kind (without WebGL, Firefox), launched once for the cases that ask.
const others = new Map();
let results = [];
try {
  const context = browser && browser.defaultBrowserContext();
  const env = {browser, context, server, shots, otherBrowser: (key, launch) => {
    if (!others.has(key)) others.set(key, launch());
    return others.get(key);
  }};
  results = await runSideBySide(cases, width, (c) => c.run(env));
} finally {
  for (const launched of others.values()) await launched.then((b) => b.close(), () => {});
  await close();
  await server.close();
}

results.sort((a, b) => a.name.localeCompare(b.name));
for (const r of results) {
  console.log(`${r.ok ? 'ok  ' : 'FAIL'} ${r.name} (${(r.ms / 1000).toFixed(1)} s)${r.ok && r.detail ? ': ' + r.detail : ''}`);
  if (!r.ok) console.log(r.detail.split('\n').map((l) => '    ' + l).join('\n'));
}
const failed = results.filter((r) => !r.ok).length;
console.log(`web: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed || results.length === 0 ? 1 : 0);
