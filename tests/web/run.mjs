// The browser build's tests, in one headless chromium with pages side by side: every driver
// script through ?script=, the page's own rules for its address, and a player's play (window,
// reload, hidden tab, touches, storage that fails).
//
// usage: node tests/web/run.mjs [--filter TEXT] [--width N] [--shots DIR]
import fs from 'node:fs';
import {launchBrowser, site, startServer, runSideBySide} from './harness.mjs';
import {runScriptCase, scriptCases} from './scripts.mjs';
import {pageCases} from './page.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
};
const filter = option('--filter', '');
const width = Math.max(1, Number(option('--width', process.env.TORQAL_WEB_PAGES || '6')) || 6);
const shots = option('--shots', null);

if (!fs.existsSync(site + '/index.html')) {
  console.log('web: no browser build in build/web (run web/build first)');
  process.exit(77);  // skipped
}

const server = await startServer();
const {browser, close} = await launchBrowser();
let results = [];
try {
  const context = browser.defaultBrowserContext();
  const env = {browser, context, server, shots};
  const cases = [
    ...scriptCases().map((c) => ({...c, run: () => runScriptCase(c, env)})),
    ...pageCases().map((c) => ({...c, run: () => c.test(env)})),
  ].filter((c) => c.name.includes(filter));
  results = await runSideBySide(cases, width, (c) => c.run());
} finally {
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
