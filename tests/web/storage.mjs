// Storage that the browser refuses, fails or never answers: the game always plays on, with the
// notice that says its progress cannot be saved and what a browser's player can do, and the
// notice is readable from the title's first picture on. A tab that could not take the save's
// lock reads the progress but never writes it.
import fs from 'node:fs';

import {decodePng} from './png.mjs';
import {check, enterBattle, gameState, kField, openPage, press, savedKey, shotFile, waitFor, waitForReady, waitForState}
  from './page.mjs';

// What a browser's player is told; never the desktop's disks and folders.
const kBrowserNotice = 'Progress cannot be saved: allow this site to keep data, or free some space in the browser';

// Each fault is installed in the page before any of its scripts runs.
const kFaults = [
  {name: 'site_data_blocked', what: 'site data blocked as chromium blocks it: the lock and the database refused',
   install: () => {
     LockManager.prototype.request = () => Promise.reject(new DOMException('denied', 'SecurityError'));
     IDBFactory.prototype.open = () => { throw new DOMException('denied', 'SecurityError'); };
   }},
  {name: 'no_database_at_all', what: 'site data blocked as firefox blocks it: indexedDB itself throws',
   install: () => {
     LockManager.prototype.request = () => Promise.reject(new DOMException('denied', 'SecurityError'));
     Object.defineProperty(window, 'indexedDB', {configurable: true, get() { throw new DOMException('denied', 'SecurityError'); }});
   }},
  {name: 'database_fails_to_open', what: 'the database answers its opening with an error',
   install: () => {
     IDBFactory.prototype.open = function () {
       const request = {error: new DOMException('broken', 'UnknownError')};
       setTimeout(() => request.onerror && request.onerror({preventDefault() {}}), 10);
       return request;
     };
   }},
  {name: 'database_never_opens', what: 'the database never answers its opening',
   install: () => { IDBFactory.prototype.open = () => ({}); }},
  {name: 'every_write_fails', what: 'the database opens and reads, and every write fails',
   install: () => {
     const transaction = IDBDatabase.prototype.transaction;
     IDBDatabase.prototype.transaction = function (stores, mode, ...rest) {
       if (mode === 'readwrite') throw new DOMException('broken', 'UnknownError');
       return transaction.call(this, stores, mode, ...rest);
     };
   }},
  {name: 'locks_refused', what: 'the lock manager refuses every lock',
   install: () => { LockManager.prototype.request = () => Promise.reject(new DOMException('refused', 'NotAllowedError')); }},
  {name: 'locks_never_answer', what: 'the lock manager never answers',
   install: () => { LockManager.prototype.request = () => new Promise(() => {}); }},
];

async function openWith(context, env, fault) {
  const opened = await openPage(context);
  if (fault && fault.install) await opened.page.evaluateOnNewDocument(fault.install);
  await opened.page.goto(`${env.server.base}/index.html`);
  return opened;
}

// The game loads, shows the browser's notice, and a battle runs.
export async function playsOnWithTheNotice(env, fault) {
  const context = await env.browser.createBrowserContext();
  try {
    const {page} = await openWith(context, env, fault);
    await waitForReady(page);
    const state = await waitForState(page, 'the notice', (s) => s.notice !== '');
    check(state.notice === kBrowserNotice, `the notice says "${state.notice}"`);
    await enterBattle(page);
    await press(page, kField);
    await new Promise((r) => setTimeout(r, 300));
    const after = await gameState(page);
    check(after.GameStat === 'Gameing' && after.notice === kBrowserNotice, `the battle is ${after.GameStat}, the notice "${after.notice}"`);
    return fault.what + ': played on with the notice';
  } finally {
    await context.close();
  }
}

// Without the lock the save is read, never written: the gold of an earlier visit is there, and
// what this tab spends is not kept (another tab may be the one that writes it).
async function readOnlyWithoutTheLock(env) {
  const context = await env.browser.createBrowserContext();
  try {
    let {page} = await openWith(context, env, null);
    await waitForReady(page);
    await enterBattle(page);
    await press(page, kField);
    const gold = await waitFor('the shot to be paid', async () => {
      const g = await savedKey(page, 'Meney');
      return g !== 1000 && g !== 6000 ? g : null;
    });
    await page.evaluate(() => Module._torqal_flush());
    await page.evaluate(() => Module.torqalSave.idle());
    await page.close();
    ({page} = await openWith(context, env, kFaults.find((f) => f.name === 'locks_refused')));
    await waitForReady(page);
    check(await savedKey(page, 'Meney') === gold, 'without the lock the earlier gold was not read');
    await enterBattle(page);
    await press(page, kField);
    await waitFor('the shot to be paid', async () => (await savedKey(page, 'Meney')) === gold - 1);
    await page.evaluate(() => Module._torqal_flush());
    await new Promise((r) => setTimeout(r, 1500));
    await page.close();
    ({page} = await openWith(context, env, null));
    await waitForReady(page);
    const kept = await savedKey(page, 'Meney');
    check(kept === gold, `the tab without the lock wrote the save: the gold is ${kept}, not ${gold}`);
    check((await gameState(page)).notice === '', 'the notice shows once the lock is there again');
    return `gold ${gold} read without the lock and left as it was`;
  } finally {
    await context.close();
  }
}

// The notice is readable from the first picture: with the rest of the assets held back, the
// storage blocked, its letters (its yellow, inside its plate) are drawn at the title.
async function noticeReadableBeforeTheRest(env) {
  const context = await env.browser.createBrowserContext();
  const release = env.server.hold('/torqal.data');
  try {
    const {page} = await openWith(context, env, kFaults[0]);
    await waitFor('the title', () => page.evaluate(() => !!document.documentElement.dataset.torqalTitle), 30000);
    const state = await waitForState(page, 'the notice', (s) => s.notice !== '');
    check(await page.evaluate(() => document.documentElement.dataset.torqalReady !== '1'), 'the rest came before the notice');
    await new Promise((r) => setTimeout(r, 300));
    const png = await page.screenshot();
    const file = shotFile(env, 'notice_before_the_rest');
    if (file) fs.writeFileSync(file, png);
    // Its letters: the notice's yellow, counted inside its border, in the screenshot's pixels.
    const shot = decodePng(png);
    const b = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return {left: r.left, top: r.top, width: r.width, innerWidth: window.innerWidth};
    });
    const [x, y, w, h] = state.noticeArea;
    const scale = shot.width / b.innerWidth;  // screenshot pixels a CSS pixel
    const k = (b.width / 1136) * scale;
    const inset = 4;  // inside the border
    const left = Math.round(b.left * scale + (x + inset) * k);
    const top = Math.round(b.top * scale + (640 - y - h + inset) * k);
    let letters = 0;
    for (let row = top; row < top + Math.round((h - 2 * inset) * k); ++row) {
      for (let col = left; col < left + Math.round((w - 2 * inset) * k); ++col) {
        const i = (row * shot.width + col) * 4;
        if (shot.rgba[i] > 200 && shot.rgba[i + 1] > 150 && shot.rgba[i + 2] < 160) ++letters;
      }
    }
    check(letters > 300, `the notice shows ${letters} pixels of its letters: not readable`);
    release();
    await waitForReady(page);
    return `${letters} pixels of letters before the rest arrived`;
  } finally {
    release();
    await context.close();
  }
}

export function storageCases() {
  return [
    ...kFaults.map((fault) => ({name: 'storage.' + fault.name, group: 'storage', test: (env) => playsOnWithTheNotice(env, fault)})),
    {name: 'storage.read_only_without_the_lock', group: 'storage', test: readOnlyWithoutTheLock},
    {name: 'storage.notice_readable_before_the_rest', group: 'storage', test: noticeReadableBeforeTheRest},
  ];
}
