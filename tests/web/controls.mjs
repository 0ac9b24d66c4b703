// The page's own controls never over the game's: the fullscreen button covers nothing the game
// draws on its title, level map, sign-in, battle and pause dialog, at every shape of window
// (in the letterbox's margin, or in the corner the game leaves free, or not at all), and stays
// out of fullscreen and a page's message; a phone held upright shows the hint to turn it
// instead of a game a third of its size, and a battle pauses under it.
import {check, enterBattle, gameState, kField, openPage, press, waitFor, waitForReady, waitForState} from './page.mjs';
import {waitForExit} from './harness.mjs';

// Every screen's tree, printed by a driver script run in the page (as on the desktop).
const kScreens = `frames 30
echo screen title
tree
tap 568 96
seconds 0.5
echo screen map
tree
tap 113.6 480
frames 1
echo screen sign-in
tree
tap 403.28 96
seconds 1
echo screen battle
tree
tap 1079.2 595.2
seconds 0.5
echo screen pause
tree
`;

// Pictures that only dress a corner: the sign-in's cobweb, drawn from the very corner.
const kCornerDressing = ['wang2.png'];

// What each screen draws that a player reads or presses: every visible node smaller than a
// quarter of the screen (not the backgrounds and layers), but the monsters, which walk
// everywhere, and kCornerDressing.
async function drawnBoxes(env) {
  env.server.texts.set('/runs/controls/screens.script', kScreens);
  const {page, log} = await openPage(env.context);
  try {
    await page.goto(`${env.server.base}/index.html?script=runs/controls/screens.script&clock=1767225600`);
    const {status, at} = await waitForExit(log);
    check(status === 0, `the screens' script ended with ${status}: ${log.err.join('; ')}`);
    const boxes = [];
    let screen = '';
    const hidden = [];  // depths of the invisible or walking nodes whose children are left out
    for (const line of log.out.slice(0, at)) {
      if (line.startsWith('screen ')) {
        screen = line.slice(7);
        continue;
      }
      if (!line.startsWith('{')) continue;
      const node = JSON.parse(line);
      while (hidden.length && hidden[hidden.length - 1] >= node.depth) hidden.pop();
      if (hidden.length) continue;
      if (!node.visible || node.opacity === 0 || node.type === 'NPC' || kCornerDressing.includes(node.picture)) {
        hidden.push(node.depth);
        continue;
      }
      const [x, y, w, h] = node.box || [0, 0, 0, 0];
      if (w > 0 && h > 0 && w * h < 1136 * 640 / 4) boxes.push({screen, what: node.picture || node.text || node.type, x, y, w, h});
    }
    check(new Set(boxes.map((b) => b.screen)).size === 5, 'the script did not reach every screen');
    return boxes;
  } finally {
    await page.close();
    env.server.texts.delete('/runs/controls/screens.script');
  }
}

// The fullscreen button in design units (origin bottom left), or null when it is not shown.
function buttonInDesign(page) {
  return page.evaluate(() => {
    const button = document.getElementById('fullscreen');
    if (button.hidden || getComputedStyle(button).display === 'none') return null;
    const r = button.getBoundingClientRect();
    const c = document.getElementById('canvas').getBoundingClientRect();
    const k = c.width / 1136;
    return {x: (r.left - c.left) / k, y: 640 - (r.bottom - c.top) / k, w: r.width / k, h: r.height / k,
            css: [r.left, r.top, r.width], inWindow: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
            place: button.dataset.place};
  });
}

// [width, height, device pixels a point, 'hidden' where neither a margin nor the free corner
// has room for a button a finger can take (F11 still switches)]
const kDesktops = [[1280, 720], [1136, 640], [1366, 768], [1920, 1080], [1440, 900], [1024, 768], [800, 600], [2560, 1080],
                   [1200, 1000], [700, 394, 1, 'hidden'], [568, 320, 1, 'hidden']];
const kPhones = [[844, 390, 3], [740, 360, 2], [667, 375, 2, 'hidden'], [1024, 768, 2], [915, 412, 2.6]];

async function fullscreenButtonClear(env) {
  const boxes = await drawnBoxes(env);
  const places = [];
  const overlaps = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  for (const [kind, views] of [['desktop', kDesktops], ['phone', kPhones]]) {
    const context = await env.browser.createBrowserContext();
    try {
      const touch = kind === 'phone';
      const [w0, h0, s0] = views[0];
      const {page} = await openPage(context, {width: w0, height: h0, scale: s0 || 1, touch, mobile: touch});
      await page.goto(`${env.server.base}/index.html`);
      await waitForReady(page);
      for (const [width, height, scale, hidden] of views) {
        await page.setViewport({width, height, deviceScaleFactor: scale || 1, hasTouch: touch, isMobile: touch});
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        const button = await buttonInDesign(page);
        places.push(`${width}x${height}: ${button ? button.place : 'hidden'}`);
        check(!button === (hidden === 'hidden'), `${width}x${height}: the fullscreen button is ${button ? 'shown' : 'hidden'}`);
        if (!button) continue;
        check(button.inWindow, `${width}x${height}: the fullscreen button at ${button.css} is outside the window`);
        check(button.css[2] >= 20, `${width}x${height}: the fullscreen button is ${button.css[2]} pixels wide`);
        const over = boxes.filter((b) => overlaps(button, b));
        check(over.length === 0, `${width}x${height}: the fullscreen button (${['x', 'y', 'w', 'h'].map((k) => button[k].toFixed(1))}) covers ` +
                                 over.slice(0, 4).map((b) => `${b.what} of the ${b.screen} [${[b.x, b.y, b.w, b.h].map(Math.round)}]`).join(', '));
      }
      // Hidden in fullscreen: the browser's own way out (Escape) is there.
      if (!touch) {
        await page.setViewport({width: 1280, height: 720});
        await page.click('#fullscreen');
        await waitFor('fullscreen', () => page.evaluate(() => document.fullscreenElement !== null));
        check(await buttonInDesign(page) === null, 'the fullscreen button shows in fullscreen');
        await page.keyboard.press('F11');
        await waitFor('the window again', () => page.evaluate(() => document.fullscreenElement === null));
      }
    } finally {
      await context.close();
    }
  }
  return `clear of ${boxes.length} drawn things on 5 screens: ${places.join(', ')}`;
}

// A second tab waits with a message: no fullscreen button over it (it would switch nothing).
async function noButtonOverAMessage(env) {
  const context = await env.browser.createBrowserContext();
  try {
    const first = await openPage(context);
    await first.page.goto(`${env.server.base}/index.html`);
    await waitForReady(first.page);
    const second = await openPage(context);
    await second.page.goto(`${env.server.base}/index.html`);
    await waitFor('the second tab to say so', () => second.page.evaluate(
      () => /another tab/.test(document.getElementById('loading-text').textContent)));
    await new Promise((r) => setTimeout(r, 500));
    check(await buttonInDesign(second.page) === null, 'the fullscreen button shows over the second tab\'s message');
    // Nor the hint to turn a phone: on a phone held upright the message shows, not the hint.
    await second.page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
    await second.page.waitForFunction(() => /another tab/.test(document.getElementById('loading-text').textContent));
    check(await second.page.evaluate(() => document.getElementById('turn').hidden), 'the hint to turn the phone hides the message');
    return 'no button or hint over the message';
  } finally {
    await context.close();
  }
}

// Upright, the hint covers the page; turned, the game plays; upright again in a battle, the
// hint is back and the battle pauses, as for a lost focus.
async function phoneUpright(env) {
  const context = await env.browser.createBrowserContext();
  const upright = {width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true};
  const sideways = {...upright, width: 844, height: 390};
  const hint = (page) => page.evaluate(() => {
    const turn = document.getElementById('turn');
    const top = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
    return !turn.hidden && turn.contains(top) && /Turn your phone/.test(turn.textContent) &&
           document.getElementById('fullscreen').hidden;
  });
  try {
    const {page} = await openPage(context, {width: 390, height: 844, scale: 3, touch: true, mobile: true});
    await page.goto(`${env.server.base}/index.html`);
    await waitForReady(page);
    check(await hint(page), 'a phone held upright shows no hint to turn it');
    // A tablet held upright plays: its game is as wide as a phone's turned.
    await page.setViewport({...upright, width: 768, height: 1024, deviceScaleFactor: 2});
    await waitFor('no hint on a tablet', () => page.evaluate(() => document.getElementById('turn').hidden));
    await page.setViewport(upright);
    await waitFor('the hint again', () => hint(page));
    await page.setViewport(sideways);
    await waitFor('the hint to go', () => page.evaluate(() => document.getElementById('turn').hidden));
    await enterBattle(page, {finger: true});
    await press(page, kField, {finger: true});
    await page.setViewport(upright);
    await waitFor('the hint over the battle', () => hint(page));
    await waitForState(page, 'the battle to pause under the hint', (s) => s.GameStat === 'pause');
    await page.setViewport(sideways);
    await waitFor('the hint to go', () => page.evaluate(() => document.getElementById('turn').hidden));
    await new Promise((r) => setTimeout(r, 300));
    check((await gameState(page)).GameStat === 'pause', 'turned back, the battle went on without the player');
    return 'hint upright, battle paused under it';
  } finally {
    await context.close();
  }
}

export function controlsCases() {
  return [
    {name: 'controls.fullscreen_button_clear', group: 'controls', weight: 2, test: fullscreenButtonClear},
    {name: 'controls.no_button_over_a_message', group: 'controls', test: noButtonOverAMessage},
    {name: 'controls.phone_upright', group: 'controls', test: phoneUpright},
  ];
}
