// The page itself: its address's rules, and a player's play in it.
import fs from 'node:fs';
import path from 'node:path';
import {gameState, openPage, savedKey, startServer, toPage, waitFor, waitForExit} from './harness.mjs';

function check(ok, what) {
  if (!ok) throw new Error(what);
}

// --- The address: a link must never be a way to harm a player -----------------------------
// Each row: the query, the error line expected, and whether the other site may be asked at all.
const kRefused = [
  {query: 'script=http://OTHER/evil.script', error: 'the script must be a file of this site'},
  {query: 'script=//OTHER/evil.script', error: 'the script must be a file of this site'},
  {query: 'script=/\\OTHER/evil.script', error: 'the script must be a file of this site'},
  {query: 'script=%20//OTHER/evil.script', error: 'the script must be a file of this site'},
  {query: 'script=javascript:alert(1)', error: 'the script must be a file of this site'},
  {query: 'script=', error: 'the script must be a file of this site'},
  {query: 'script=runs/refused/ok.script&data=../torqal-save', error: 'data must be a save name'},
  {query: 'script=runs/refused/ok.script&data=torqal-save%2Fx', error: 'data must be a save name'},
  {query: 'script=runs/refused/missing.script', error: 'cannot read the script runs/refused/missing.script'},
  {query: 'script=runs/refused/ok.script&clock=soon', error: 'torqal: --clock'},
];

async function refusedAddresses({context, server}) {
  const other = await startServer();  // another origin: another port
  server.texts.set('/runs/refused/ok.script', 'echo ran\n');
  try {
    const {page, log} = await openPage(context);
    try {
      for (const row of kRefused) {
        const query = row.query.replace('OTHER', '127.0.0.1:' + new URL(other.base).port);
        const outFrom = log.out.length;
        const errFrom = log.err.length;
        await page.goto(`${server.base}/index.html?${query}`);
        const {status, at} = await waitForExit(log, outFrom, 20000);
        check(status === 2, `${query}: exit ${status}, not 2`);
        check(at === outFrom, `${query}: printed ${JSON.stringify(log.out.slice(outFrom, at))} before "# exit 2"`);
        const err = log.err.slice(errFrom).join('\n');
        check(err.includes(row.error), `${query}: the error line ${JSON.stringify(err)} does not say "${row.error}"`);
      }
      check(other.requests.length === 0, `the other site was asked for ${other.requests.join(', ')}`);
      // The same script from this site runs.
      const outFrom = log.out.length;
      await page.goto(`${server.base}/index.html?script=runs/refused/ok.script`);
      const {status, at} = await waitForExit(log, outFrom);
      check(status === 0 && log.out.slice(outFrom, at).join('\n') === 'ran', 'the script of this site did not run');
    } finally {
      await page.close();
    }
  } finally {
    server.texts.delete('/runs/refused/ok.script');
    await other.close();
  }
  return `${kRefused.length} addresses refused`;
}

// A script's save is its own: it can neither read nor change the player's.
async function scriptSavesApart({browser, server}) {
  const context = await browser.createBrowserContext();
  try {
    const {page} = await openPage(context);
    await page.goto(`${server.base}/index.html`);
    await waitFor('the game to load', () => page.evaluate(() => document.documentElement.dataset.torqalReady === '1'));
    const gold = await savedKey(page, 'Meney');
    check(gold > 0, 'a new player has gold');
    await page.evaluate(() => Module._torqal_flush());
    await page.close();

    server.texts.set('/runs/apart/a.script', 'get Meney\nset Meney 7\n');
    const probe = await openPage(context);
    try {
      for (const data of ['torqal-save', 'save', 'memory']) {
        const from = probe.log.out.length;
        await probe.page.goto(`${server.base}/index.html?script=runs/apart/a.script&data=${data}`);
        const {status, at} = await waitForExit(probe.log, from);
        check(status === 0, `data=${data}: exit ${status}`);
        check(probe.log.out[at - 1] === `Meney 0`, `data=${data} read the player's gold: ${probe.log.out[at - 1]}`);
      }
    } finally {
      await probe.page.close();
    }
    const again = await openPage(context);
    try {
      await again.page.goto(`${server.base}/index.html`);
      await waitFor('the game to load again', () => again.page.evaluate(() => document.documentElement.dataset.torqalReady === '1'));
      check(await savedKey(again.page, 'Meney') === gold, "a script changed the player's gold");
    } finally {
      await again.page.close();
    }
  } finally {
    server.texts.delete('/runs/apart/a.script');
    await context.close();
  }
  return 'scripts read and write saves of their own';
}

// --- A player's play ------------------------------------------------------------------------
const kStart = [568, 96];       // the title's start picture
const kFirstStop = [113.6, 480];  // the level map's first stop
const kSignIn = [403.28, 96];     // the sign-in's button, over the first battle of a day
const kField = [568, 400];        // the battle field, above the cannon: a shot

// A fresh player (a browser context of its own: its own storage) at the loaded title.
async function newPlayer(env, view = {}) {
  const context = await env.browser.createBrowserContext();
  const opened = await openPage(context, view);
  await opened.page.goto(`${env.server.base}/index.html`);
  await waitForReady(opened.page);
  return {...opened, context};
}

async function waitForReady(page) {
  await waitFor('the game and all its pictures to load',
                () => page.evaluate(() => document.documentElement.dataset.torqalReady === '1'), 30000);
}

async function waitForState(page, what, test) {
  return waitFor(what, async () => {
    const state = await gameState(page);
    return test(state) ? state : null;
  });
}

// A press where a design point is shown: the mouse, or a finger (touch events).
async function press(page, [x, y], {finger = false} = {}) {
  const p = await toPage(page, x, y);
  if (finger) await page.touchscreen.tap(p.x, p.y);
  else await page.mouse.click(p.x, p.y, {delay: 30});
}

// From the title into a running battle of level 1, signing in if the day asks for it.
async function enterBattle(page, options = {}) {
  await waitForState(page, 'the title', (s) => s.scene === 'StartLayer');
  await press(page, kStart, options);
  await waitForState(page, 'the level map', (s) => s.scene === 'ChooseLevelScene');
  await press(page, kFirstStop, options);
  const state = await waitForState(page, 'the battle', (s) => s.scene === 'GameLayer');
  if (state.GameStat === 'qiandao') {
    await press(page, kSignIn, options);
  }
  return waitForState(page, 'the battle to run', (s) => s.GameStat === 'Gameing');
}

// What a screenshot shows, decoded in the page: distinct colours inside the canvas, and whether
// the bars around it are black.
async function lookAt(page, file) {
  const png = await page.screenshot({encoding: 'base64'});
  if (file) fs.writeFileSync(file, Buffer.from(png, 'base64'));
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    const b = document.getElementById('canvas').getBoundingClientRect();
    const scale = image.width / window.innerWidth;
    const inside = g.getImageData(Math.round(b.left * scale), Math.round(b.top * scale),
                                  Math.round(b.width * scale), Math.round(b.height * scale)).data;
    const colours = new Set();
    for (let i = 0; i < inside.length; i += 4 * 7) colours.add((inside[i] << 16) | (inside[i + 1] << 8) | inside[i + 2]);
    let barsBlack = true;
    const bars = [];
    if (b.top * scale >= 2) bars.push([0, 0, image.width, Math.floor(b.top * scale) - 1]);
    if (b.left * scale >= 2) bars.push([0, 0, Math.floor(b.left * scale) - 1, image.height]);
    for (const [x, y, w, h] of bars) {
      const px = g.getImageData(x, y, w, h).data;
      for (let i = 0; i < px.length; i += 4 * 13) if (px[i] > 8 || px[i + 1] > 8 || px[i + 2] > 8) barsBlack = false;
    }
    return {colours: colours.size, barsBlack, canvas: [b.width, b.height], view: [innerWidth, innerHeight]};
  }, png);
}

function shotFile(env, name) {
  if (!env.shots) return null;
  fs.mkdirSync(env.shots, {recursive: true});
  return path.join(env.shots, name + '.png');
}

// Title, map and battle by mouse, a tap that fires, the state and the picture, then a reload
// that finds the progress kept - on a desktop-sized and two phone-sized windows.
const kViews = [
  {name: 'desktop', width: 1280, height: 720},
  {name: 'phone_landscape', width: 844, height: 390, touch: true, mobile: true},
  {name: 'phone_portrait', width: 390, height: 844, touch: true, mobile: true},
];

async function windowPlay(env, view) {
  const player = await newPlayer(env, view);
  const {page} = player;
  const finger = !!view.touch;
  try {
    const title = await lookAt(page, shotFile(env, view.name + '_title'));
    check(title.colours > 40, `the title shows ${title.colours} colours: not drawn`);
    check(title.barsBlack, 'the bars around the title are not black');
    const aspect = title.canvas[0] / title.canvas[1];
    check(Math.abs(aspect - 1136 / 640) < 0.02, `the canvas is ${title.canvas.join('x')}, not the game's shape`);
    check(Math.abs(title.canvas[0] - title.view[0]) < 2 || Math.abs(title.canvas[1] - title.view[1]) < 2,
          'the canvas does not fill the window one way');

    await enterBattle(page, {finger});
    const gold = await savedKey(page, 'Meney');
    await press(page, kField, {finger});
    const paid = await waitFor('the shot to be paid', async () => {
      const now = await savedKey(page, 'Meney');
      return now !== gold ? now : null;
    });
    check(paid === gold - 1, `a shot cost ${gold - paid} gold, not 1`);
    await new Promise((r) => setTimeout(r, 300));
    const battle = await lookAt(page, shotFile(env, view.name + '_battle'));
    check(battle.colours > 40, 'the battle is not drawn');
    const signedIn = await savedKey(page, 'qianyear');

    await page.reload();
    await waitForReady(page);
    const back = await waitForState(page, 'the title after the reload', (s) => s.scene === 'StartLayer');
    check(back.notice === '', `a save notice shows: ${back.notice}`);
    const kept = await savedKey(page, 'Meney');
    check(kept === paid, `after the reload the gold is ${kept}, not ${paid}`);
    check(await savedKey(page, 'qianyear') === signedIn, 'the sign-in was not kept');
    return `${title.canvas.map(Math.round).join('x')} canvas, gold ${gold} -> ${paid} kept`;
  } finally {
    await player.context.close();
  }
}

// Hidden, the tab pauses a running battle and holds the sound, as a lost focus does.
async function hiddenTab(env) {
  const player = await newPlayer(env);
  const {page, session} = player;
  try {
    await enterBattle(page);
    const {windowId} = await session.send('Browser.getWindowForTarget');
    await session.send('Browser.setWindowBounds', {windowId, bounds: {windowState: 'minimized'}});
    await waitFor('the page to be hidden', () => page.evaluate(() => document.hidden));
    const paused = await gameState(page);
    check(paused.GameStat === 'pause', `hidden, the battle is "${paused.GameStat}", not paused`);
    const audio = await page.evaluate(() => Module.ccall('torqal_audio_held', 'number', [], []));
    check(audio === 1, 'hidden, the sound is not held');
    await session.send('Browser.setWindowBounds', {windowId, bounds: {windowState: 'normal'}});
    await waitFor('the page to be shown', () => page.evaluate(() => !document.hidden));
    const back = await waitForState(page, 'the pause dialog still up', (s) => s.scene === 'GameLayer');
    check(back.GameStat === 'pause', 'shown again, the battle went on without the player');
    return 'paused while hidden';
  } finally {
    await player.context.close();
  }
}

// Touches as touch events (Chromium's touch emulation): buttons and a shot; a second finger
// is no second touch.
async function touches(env) {
  const player = await newPlayer(env, {width: 844, height: 390, touch: true, mobile: true});
  const {page} = player;
  try {
    await enterBattle(page, {finger: true});
    const gold = await savedKey(page, 'Meney');
    // Two fingers at once: only the first is a touch (one shot, one gold).
    const a = await toPage(page, ...kField);
    const b = await toPage(page, 900, 300);
    const session = player.session;
    const point = (p, id) => ({x: p.x, y: p.y, id, radiusX: 5, radiusY: 5, force: 1});
    await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [point(a, 1)]});
    await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [point(a, 1), point(b, 2)]});
    await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: [point(a, 1)]});
    await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await waitFor('the shot to be paid', async () => (await savedKey(page, 'Meney')) !== gold);
    await new Promise((r) => setTimeout(r, 200));
    const paid = await savedKey(page, 'Meney');
    check(paid === gold - 1, `two fingers cost ${gold - paid} gold: the second finger fired too`);
    // The pause button, by a finger: the pause dialog.
    await press(page, [1079.2, 595.2], {finger: true});
    await waitForState(page, 'the pause dialog', (s) => s.GameStat === 'pause');
    return 'a shot and the pause button by touch';
  } finally {
    await player.context.close();
  }
}

export function pageCases() {
  return [
    {name: 'page.refused_addresses', test: refusedAddresses},
    {name: 'page.script_saves_apart', test: scriptSavesApart},
    ...kViews.map((view) => ({name: 'play.window_' + view.name, test: (env) => windowPlay(env, view)})),
    {name: 'play.hidden_tab', test: hiddenTab},
    {name: 'play.touches', test: touches},
  ];
}
