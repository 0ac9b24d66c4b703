// The page itself: its address's rules, and a player's play in it.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {gameState, kDesignH, kDesignW, launchBrowser, openPage, root, savedKey, site, startServer, toPage, waitFor,
        waitForExit} from './harness.mjs';
export {gameState, openPage, savedKey, waitFor};
import {decodePng} from './png.mjs';

export function check(ok, what) {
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
  // (and the usage lines, as the desktop prints them after its error)
  {query: 'script=runs/refused/ok.script&clock=soon', error: 'torqal: --clock is not a number: soon\nusage: index.html'},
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

// A script's save is its own: it can neither read nor change the player's, whatever it names.
async function scriptSavesApart(env) {
  const player = await newPlayer(env);
  env.server.texts.set('/runs/apart/a.script', 'get Meney\nset Meney 7\n');
  try {
    await enterBattle(player.page);
    await press(player.page, kField);
    const gold = await waitFor('the shot to be paid', async () => {
      const g = await savedKey(player.page, 'Meney');
      return g !== 1000 && g !== 6000 ? g : null;  // the first run's gold, and with the day's sign-in
    });
    await player.page.evaluate(() => Module._torqal_flush());
    for (const data of ['torqal-save', 'save', 'memory']) {
      const probe = await openPage(player.context);  // the same browser storage as the player's
      try {
        await probe.page.goto(`${env.server.base}/index.html?script=runs/apart/a.script&data=${data}`);
        const {status, at} = await waitForExit(probe.log);
        check(status === 0, `data=${data}: exit ${status}`);
        check(probe.log.out[at - 1] !== `Meney ${gold}`, `data=${data} read the player's gold`);
      } finally {
        await probe.page.close();
      }
    }
    await player.page.reload();
    await waitForReady(player.page);
    check(await savedKey(player.page, 'Meney') === gold, "a script changed the player's gold");
  } finally {
    env.server.texts.delete('/runs/apart/a.script');
    await player.context.close();
  }
  return 'scripts read and write saves of their own';
}

// --- The pictures the page has decoded for the title ------------------------------------------
// A small PNG of each kind the decoder reads besides the game's own RGBA pictures, 8 bits a
// channel: [colour type, channels, extra chunks].
function encodePng(width, height, type, channels, extra = []) {
  const chunk = (kind, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(kind, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([Buffer.from(kind, 'latin1'), body])));
    return Buffer.concat([head, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = type;
  const rows = [];
  for (let y = 0; y < height; ++y) {
    // Every filter in turn; a palette image's rows unfiltered, so that each index names a colour.
    rows.push(Buffer.from([type === 3 ? 0 : y % 5]));
    rows.push(Buffer.from(Array.from({length: width * channels}, (_, i) => (i * 37 + y * 91 + 13) % (type === 3 ? 4 : 256))));
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                        ...extra.map(([kind, body]) => chunk(kind, body)), chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))),
                        chunk('IEND', Buffer.alloc(0))]);
}

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

const kKinds = [
  {name: 'truecolour', png: () => encodePng(7, 5, 2, 3)},
  {name: 'palette with transparency', png: () => encodePng(6, 4, 3, 1, [['PLTE', Buffer.from([255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9])], ['tRNS', Buffer.from([0, 128, 255])]])},
  {name: 'grey with alpha', png: () => encodePng(3, 3, 4, 2)},
  {name: 'grey', png: () => encodePng(4, 2, 0, 1)},
];

// The title's pictures that the page's workers decode (pictures.wasm: the engine's own decoder)
// have exactly the files' pixels, for every picture of the title's package and each other kind
// of PNG; a file that is no picture is answered with an error, not a hang.
async function pictureDecoder({context, server}) {
  const {page} = await openPage(context);
  try {
    await page.goto(`${server.base}/icon.png`);  // any page of the site: the workers are its own
    const manifest = JSON.parse(fs.readFileSync(path.join(site, 'torqal-assets.json'), 'utf8'));
    check(manifest.pictures.length >= 5, `only ${manifest.pictures.length} pictures are decoded for the title`);
    // (what the game never loads is not shipped: the artists' contact sheet is 1.5 MB)
    const unused = manifest.files.filter((f) => /contact_sheet/.test(f));
    check(unused.length === 0, `the packages ship ${unused.join(', ')}`);
    const files = [
      ...manifest.pictures.map(([file]) => ({name: file, bytes: fs.readFileSync(path.join(root, file.slice(1)))})),
      ...kKinds.map((k) => ({name: k.name, bytes: k.png()})),
    ];
    const broken = [{name: 'cut short', bytes: files[0].bytes.subarray(0, 200)}, {name: 'no picture', bytes: Buffer.from('not a picture at all')}];
    const answers = await page.evaluate(async (inputs) => {
      const module = await WebAssembly.compileStreaming(fetch('pictures.wasm'));
      const worker = new Worker('picture-worker.js');
      worker.postMessage({module});
      const replies = new Map();
      const all = new Promise((resolve) => {
        worker.onmessage = ({data}) => {
          replies.set(data.id, data);
          if (replies.size === inputs.length) resolve();
        };
      });
      inputs.forEach(({name, b64}) => {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)).buffer;
        worker.postMessage({id: name, bytes}, [bytes]);
      });
      await all;
      worker.terminate();
      return inputs.map(({name}) => {
        const r = replies.get(name);
        if (!r.pixels) return {name, error: r.error};
        const px = new Uint8Array(r.pixels);
        let s = '';
        for (let i = 0; i < px.length; i += 0x8000) s += String.fromCharCode.apply(null, px.subarray(i, i + 0x8000));
        return {name, width: r.width, height: r.height, b64: btoa(s)};
      });
    }, [...files, ...broken].map(({name, bytes}) => ({name, b64: Buffer.from(bytes).toString('base64')})));
    for (const file of files) {
      const got = answers.find((a) => a.name === file.name);
      const want = decodePng(file.bytes);
      check(!got.error, `${file.name}: ${got.error}`);
      check(got.width === want.width && got.height === want.height,
            `${file.name}: ${got.width}x${got.height}, not ${want.width}x${want.height}`);
      const px = Buffer.from(got.b64, 'base64');
      const at = px.findIndex((v, i) => v !== want.rgba[i]);
      check(px.length === want.rgba.length && at < 0,
            `${file.name}: pixel ${Math.floor(at / 4)} is [${px.subarray(at & ~3, (at & ~3) + 4).join(',')}], the file says [${want.rgba.subarray(at & ~3, (at & ~3) + 4).join(',')}]`);
    }
    for (const b of broken) check(answers.find((a) => a.name === b.name).error, `${b.name}: decoded as a picture`);
    // The sizes the engine takes instead of opening a picture are the pictures' own: the title's,
    // and its sprite sheets', whose frames it registers before the package with their pixels.
    const sheets = fs.readFileSync(path.join(root, 'web/title-assets.txt'), 'utf8').split('\n').filter((l) => l.endsWith('.plist'))
      .map((plist) => /<key>textureFileName<\/key>\s*<string>([^<]+)<\/string>/.exec(fs.readFileSync(path.join(root, 'assets', plist), 'utf8')))
      .filter(Boolean).map((m) => '/assets/' + m[1]);
    check(sheets.length >= 2, `only ${sheets.length} sprite sheets on the title`);
    for (const sheet of sheets) check(!manifest.pictures.some(([file]) => file === sheet), `${sheet} comes with the title's package`);
    for (const file of [...manifest.pictures.map(([file]) => file), ...sheets]) {
      const want = decodePng(fs.readFileSync(path.join(root, file.slice(1))));
      const listed = manifest.sizes[file];
      check(listed && listed[0] === want.width && listed[1] === want.height,
            `${file}: listed as ${listed ? listed.join('x') : 'nothing'}, it is ${want.width}x${want.height}`);
    }
    return `${files.length} pictures exact, ${broken.length} broken files refused, ${sheets.length} sheets' sizes listed`;
  } finally {
    await page.close();
  }
}

// --- A player's play ------------------------------------------------------------------------
const kStart = [568, 96];       // the title's start picture
const kFirstStop = [113.6, 480];  // the level map's first stop
const kSignIn = [403.28, 96];     // the sign-in's button, over the first battle of a day
export const kField = [568, 400];        // the battle field, above the cannon: a shot
const kSky = [40, 300];           // the title's sky at the left, where only its background is drawn
const kSkyColour = [41, 65, 123];  // map0.png's pixel there

// A fresh player (a browser context of its own: its own storage) at the loaded title.
export async function newPlayer(env, view = {}) {
  const context = await env.browser.createBrowserContext();
  const opened = await openPage(context, view);
  await opened.page.goto(`${env.server.base}/index.html`);
  await waitForReady(opened.page);
  return {...opened, context};
}

export async function waitForReady(page) {
  // (90 s: Firefox drawing on the processor of a machine whose every core runs tests took over 30)
  await waitFor('the game and all its pictures to load',
                () => page.evaluate(() => document.documentElement.dataset.torqalReady === '1'), 90000);
}

// (45 s by default: a browser drawing on the processor of a machine whose every core runs tests
// has been seen to take over 20 s to show a press.)
export async function waitForState(page, what, test, timeoutMs = 45000) {
  return waitFor(what, async () => {
    const state = await gameState(page);
    return test(state) ? state : null;
  }, timeoutMs);
}

// A press where a design point is shown: the mouse, or a finger (touch events).
export async function press(page, [x, y], {finger = false} = {}) {
  const p = await toPage(page, x, y);
  if (finger) {
    // Both phases at once, so that they arrive between two frames, as a quick tap does.
    const session = await page.createCDPSession();
    const at = [{x: p.x, y: p.y, id: 1, radiusX: 5, radiusY: 5, force: 1}];
    await Promise.all([session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: at}),
                       session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []})]);
    await session.detach();
  } else {
    await page.mouse.click(p.x, p.y);
  }
}

// From the title into a running battle of level 1, signing in if the day asks for it.
export async function enterBattle(page, options = {}) {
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

// What a screenshot shows, decoded in the page: distinct colours inside the canvas, whether the
// bars around it are black, and the colour at each of the design points `at` ([x, y], averaged
// over the 3 x 3 screen pixels there).
export async function lookAt(page, file, at = []) {
  const png = await page.screenshot({encoding: 'base64'});
  if (file) fs.writeFileSync(file, Buffer.from(png, 'base64'));
  return page.evaluate(async (data, at, [designW, designH]) => {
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
    // The fullscreen button sits over a bar: it is left out.
    const button = document.getElementById('fullscreen').getBoundingClientRect();
    const onButton = (x, y) => x >= (button.left - 2) * scale && x <= (button.right + 2) * scale &&
                               y >= (button.top - 2) * scale && y <= (button.bottom + 2) * scale;
    for (const [x0, y0, w, h] of bars) {
      const px = g.getImageData(x0, y0, w, h).data;
      for (let i = 0; i < px.length; i += 4 * 13) {
        const x = x0 + ((i / 4) % w);
        const y = y0 + Math.floor(i / 4 / w);
        if (!onButton(x, y) && (px[i] > 8 || px[i + 1] > 8 || px[i + 2] > 8)) barsBlack = false;
      }
    }
    const colourAt = ([x, y]) => {
      const px = g.getImageData(Math.round((b.left + (x / designW) * b.width) * scale) - 1,
                                Math.round((b.top + (1 - y / designH) * b.height) * scale) - 1, 3, 3).data;
      return [0, 1, 2].map((c) => Math.round([0, 1, 2, 3, 4, 5, 6, 7, 8].reduce((sum, i) => sum + px[i * 4 + c], 0) / 9));
    };
    return {colours: colours.size, barsBlack, canvas: [b.width, b.height], view: [innerWidth, innerHeight],
            at: at.map(colourAt)};
  }, png, at, [kDesignW, kDesignH]);
}

export function shotFile(env, name) {
  if (!env.shots) return null;
  fs.mkdirSync(env.shots, {recursive: true});
  return path.join(env.shots, name + '.png');
}

// Title, map and battle by mouse, a tap that fires, the state and the picture, then a reload
// that finds the progress kept - on a desktop-sized and two phone-sized windows. (A phone held
// upright shows the hint to turn it instead: controls.mjs.)
const kViews = [
  {name: 'desktop', width: 1280, height: 720},
  {name: 'phone_landscape', width: 844, height: 390, touch: true, mobile: true, scale: 3},
  {name: 'phone_small', width: 740, height: 360, touch: true, mobile: true, scale: 2},
];

// The canvas draws at its shown size in device pixels (`scale` of them a CSS pixel), but at most
// the design screen's (the pictures' own size; the page scales it up from there): [shown w, h,
// drawn w, h] once it does.
// Without WebGL (`software`) SDL's software renderer puts its picture on the canvas pixel for
// pixel at the window's size in CSS pixels: the canvas has exactly those.
function canvasDrawn(page, scale = 1, software = false) {
  return page.evaluate(([designW, designH, device, software]) => {
    const c = document.getElementById('canvas');
    const b = c.getBoundingClientRect();
    const fits = Math.abs(b.width - innerWidth) < 2 || Math.abs(b.height - innerHeight) < 2;
    const scale = software ? 1 : Math.min(device, designW / b.width, designH / b.height);
    const drawn = Math.abs(c.width - Math.round(b.width * scale)) <= 2 && Math.abs(c.height - Math.round(b.height * scale)) <= 2;
    return fits && drawn ? [b.width, b.height, c.width, c.height] : null;
  }, [kDesignW, kDesignH, scale, software]);
}

// The title's buttons are drawn where a press reaches them: at design points inside four of
// its pictures the screen shows the picture's own colour there (a picture cut or shifted by the
// canvas shows sky or grass instead), and a press on the drawn sound button switches the sound.
// [picture, its place, a point of it from its centre (the picture's rows run down), where its face
// is of one colour, clear of the rim's and the icon's edges].
const kDrawnAt = [
  ['StartBtn.png', [568, 96], [-100, -20]],
  ['BtnHelp.png', [113.6, 576], [0, 22]],
  ['BtnSettings.png', [340.8, 576], [0, 22]],
  ['SYK.png', [1022.4, 576], [0, 22]],
];
const kSound = [1022.4, 576];

async function drawnWherePressed(page, finger, file) {
  const points = kDrawnAt.map(([, [x, y], [dx, dy]]) => [x + dx, y - dy]);
  const want = kDrawnAt.map(([name, , [dx, dy]]) => {
    const picture = decodePng(fs.readFileSync(path.join(root, 'assets', name)));
    const i = (((picture.height >> 1) + dy) * picture.width + (picture.width >> 1) + dx) * 4;
    return [...picture.rgba.subarray(i, i + 3)];
  });
  const seen = await lookAt(page, file, points);
  seen.at.forEach((got, i) => check(got.every((c, k) => Math.abs(c - want[i][k]) <= 32),
                                    `${kDrawnAt[i][0]} at (${points[i]}) shows [${got}], not about [${want[i]}]: ` +
                                    'the picture is not where presses go'));
  const before = (await gameState(page)).musicOn;
  await press(page, kSound, {finger});
  await waitForState(page, 'the drawn sound button to switch the sound', (s) => s.musicOn !== before);
  await press(page, kSound, {finger});
  await waitForState(page, 'the sound to switch back', (s) => s.musicOn === before);
}

export async function windowPlay(env, view) {
  const player = await newPlayer(env, view);
  const {page} = player;
  const finger = !!view.touch;
  const software = !!env.software;
  try {
    const title = await lookAt(page, shotFile(env, view.name + '_title'), [kSky]);
    check(title.colours > 40, `the title shows ${title.colours} colours: not drawn`);
    // Its background decoded by the page's workers, in the right byte order: the sky's blue.
    check(title.at[0].every((c, i) => Math.abs(c - kSkyColour[i]) <= 8),
          `the title's sky at (${kSky}) is [${title.at[0]}], not about [${kSkyColour}]`);
    check(title.barsBlack, 'the bars around the title are not black');
    const aspect = title.canvas[0] / title.canvas[1];
    check(Math.abs(aspect - 1136 / 640) < 0.02, `the canvas is ${title.canvas.join('x')}, not the game's shape`);
    check(Math.abs(title.canvas[0] - title.view[0]) < 2 || Math.abs(title.canvas[1] - title.view[1]) < 2,
          'the canvas does not fill the window one way');
    const drawn = await canvasDrawn(page, view.scale, software);
    check(drawn, `the canvas draws ${await page.evaluate(() => [canvas.width, canvas.height])} pixels, not ` +
                 (software ? 'its shown size in CSS pixels' : 'its shown size at most 1136 x 640'));
    const webgl = await page.evaluate(() => document.getElementById('canvas').getContext('webgl') !== null);
    check(webgl === !software, software ? 'the canvas has WebGL in a browser without it' : 'the canvas draws without WebGL');
    await drawnWherePressed(page, finger, shotFile(env, view.name + '_buttons'));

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

    // Turned the other way (a phone's rotation, a window resized): the canvas keeps the game's
    // shape in the new window, and draws at its new size.
    const emulated = {hasTouch: !!view.touch, isMobile: !!view.mobile};
    await page.setViewport({...emulated, width: view.height, height: view.width, deviceScaleFactor: view.scale || 1});
    const turned = await waitFor('the canvas to follow', () => canvasDrawn(page, view.scale, software));
    check(Math.abs(turned[0] / turned[1] - 1136 / 640) < 0.02, `turned, the canvas is ${turned.join('x')}`);
    if (view.touch) {  // a phone turned upright: the hint to turn it back covers the game
      await waitFor('the hint to turn the phone', () => page.evaluate(() => !document.getElementById('turn').hidden));
    } else {
      // A canvas given a new size is blank until the game's next frame draws on it: the picture
      // is looked at two frames on (under load a frame may come well after the resize).
      const frame = (await gameState(page)).frame;
      await waitForState(page, 'two frames after the turn', (s) => s.frame >= frame + 2);
      const after = await lookAt(page, shotFile(env, view.name + '_turned'));
      check(after.colours > 40 && after.barsBlack, 'turned, the battle is not drawn letterboxed');
    }
    await page.setViewport({...emulated, width: view.width, height: view.height, deviceScaleFactor: view.scale || 1});

    await page.reload();
    await waitForReady(page);
    const back = await waitForState(page, 'the title after the reload', (s) => s.scene === 'StartLayer');
    check(back.notice === '', `a save notice shows: ${back.notice}`);
    const kept = await savedKey(page, 'Meney');
    check(kept === paid, `after the reload the gold is ${kept}, not ${paid}`);
    check(await savedKey(page, 'qianyear') === signedIn, 'the sign-in was not kept');
    return `${title.canvas.map(Math.round).join('x')} canvas drawn at ${drawn[2]}x${drawn[3]}, gold ${gold} -> ${paid} kept`;
  } finally {
    await player.context.close();
  }
}

// Hidden, the tab pauses a running battle and holds the sound, as a lost focus does; so does a
// window that loses the focus. Headless chromium keeps every page visible and focused (no
// minimising, no tab strip), so the test gives the page the state a hidden tab has
// (document.hidden, visibilityState) and the events the browser sends with it; the game's own
// handlers of those events are what is tested.
async function setPageState(page, {hidden, focused}) {
  await page.evaluate(({hidden, focused}) => {
    if (hidden !== undefined) {
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (hidden ? 'hidden' : 'visible')});
      document.dispatchEvent(new Event('visibilitychange'));
    }
    if (focused !== undefined) window.dispatchEvent(new FocusEvent(focused ? 'focus' : 'blur'));
  }, {hidden, focused});
}

async function hiddenTab(env) {
  const player = await newPlayer(env);
  const {page} = player;
  const held = () => page.evaluate(() => Module.ccall('torqal_audio_held', 'number', [], []));
  try {
    const cases = [
      {what: 'a hidden tab', away: {hidden: true}, back: {hidden: false}},
      {what: 'a window that lost the focus', away: {focused: false}, back: {focused: true}},
    ];
    for (const c of cases) {
      await enterBattle(page);
      check(await held() === 0, `before ${c.what}, the sound is held`);
      const frame = (await gameState(page)).frame;
      await setPageState(page, c.away);
      const paused = await gameState(page);  // at once: in the same task as the event
      check(paused.GameStat === 'pause', `${c.what}: the battle is "${paused.GameStat}", not paused`);
      check(await held() === 1, `${c.what}: the sound is not held`);
      await new Promise((r) => setTimeout(r, 300));
      await setPageState(page, c.back);
      await new Promise((r) => setTimeout(r, 200));
      const back = await gameState(page);
      check(back.GameStat === 'pause', `back from ${c.what}, the battle went on without the player`);
      check(await held() === 0, `back from ${c.what}, the sound is still held`);
      check(back.frame > frame, 'the game stopped running');
      // Continue (the pause dialog's continue: Escape), for the next case.
      await page.keyboard.press('Escape');
      await waitForState(page, 'the battle to go on', (s) => s.GameStat === 'Gameing');
      await page.keyboard.press('Escape');
      await waitForState(page, 'the pause dialog', (s) => s.GameStat === 'pause');
      await page.keyboard.press('Escape');
      await waitForState(page, 'the battle to go on', (s) => s.GameStat === 'Gameing');
      if (c !== cases[cases.length - 1]) {
        await page.reload();
        await waitForReady(page);
      }
    }
    return 'paused at once, sound held and let go';
  } finally {
    await player.context.close();
  }
}

// The sound waits for the first press, as browsers require, and then plays: with chromium's
// own policy for its users (document-user-activation-required; headless runs without one), the
// sound's context is suspended and the game's sound device pulls no samples until a click, a
// finger or a key, then it runs and pulls them. The page is only looked at without a gesture
// (puppeteer's page.evaluate counts as one), and the test checks the page has had none.
const kPresses = [
  {what: 'a click', view: {}, press: async (page) => {
    const p = await toPage(page, ...kSky);
    await page.mouse.click(p.x, p.y);
  }},
  {what: 'a finger', view: {width: 844, height: 390, touch: true, mobile: true}, press: async (page, session) => {
    const p = await toPage(page, ...kSky);
    const at = [{x: p.x, y: p.y, id: 1, radiusX: 5, radiusY: 5, force: 1}];
    await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: at});
    await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  }},
  {what: 'a key', view: {}, press: (page) => page.keyboard.press('KeyX')},
];

async function soundAfterPress() {
  const server = await startServer();
  const {browser, close} = await launchBrowser({args: ['--autoplay-policy=document-user-activation-required']});
  const seen = [];
  try {
    for (const c of kPresses) {
      const context = await browser.createBrowserContext();
      try {
        const {page, session} = await openPage(context, c.view);
        const peek = async (expression) => (await session.send('Runtime.evaluate', {
          expression, returnByValue: true, awaitPromise: true, userGesture: false})).result.value;
        await page.goto(`${server.base}/index.html`);
        const sound = `(() => {
          const device = window.Module && Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
          if (!device || document.documentElement.dataset.torqalReady !== '1') return null;
          if (!device.torqalCounted) {  // counts the samples the game's sound device is asked for
            const pull = device.onaudioprocess;
            window.torqalPulls = 0;
            device.onaudioprocess = (e) => { ++window.torqalPulls; pull(e); };
            device.torqalCounted = true;
          }
          return {state: Module.SDL2.audioContext.state, pulls: window.torqalPulls, pressed: navigator.userActivation.hasBeenActive,
                  scene: JSON.parse(Module.UTF8ToString(Module._torqal_state())).scene};
        })()`;
        const deadline = Date.now() + 30000;
        while (!(await peek(sound))) {
          if (Date.now() > deadline) throw new Error(`${c.what}: the game's sound device did not open`);
          await new Promise((r) => setTimeout(r, 50));
        }
        await new Promise((r) => setTimeout(r, 400));
        const before = await peek(sound);
        check(!before.pressed, `${c.what}: the page had a press before the test gave one`);
        check(before.state === 'suspended' && before.pulls === 0,
              `${c.what}: before any press the sound is ${before.state}, ${before.pulls} pulls`);
        await c.press(page, session);
        let after = null;
        const until = Date.now() + 5000;
        while (!((after = await peek(sound)).state === 'running' && after.pulls > 0) && Date.now() < until) {
          await new Promise((r) => setTimeout(r, 50));
        }
        check(after.state === 'running' && after.pulls > 0, `${c.what}: after it the sound is ${after.state}, ${after.pulls} pulls`);
        check(after.scene === 'StartLayer', `${c.what} on the title's sky left the title for ${after.scene}`);
        seen.push(c.what);
      } finally {
        await context.close();
      }
    }
  } finally {
    await close();
    await server.close();
  }
  return `suspended until ${seen.join(', ')}, then running`;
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
    // Sent at once, so that they arrive between two frames (a touch held 10 frames fires again).
    await Promise.all([
      session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [point(a, 1)]}),
      session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [point(a, 1), point(b, 2)]}),
      session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: [point(b, 2)]}),
      session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []}),
    ]);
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

// Only the title's pictures come before the title: with the level map's package held back by
// the server, the title is drawn whole (no picture missing), a click waits and says what it
// waits for, and once the package has come it plays.
async function titleFirst(env) {
  const context = await env.browser.createBrowserContext();
  const release = env.server.hold('/torqal-map.data');
  try {
    const {page, log} = await openPage(context);
    await page.goto(`${env.server.base}/index.html?verbose=1`);
    await waitFor('the title', () => page.evaluate(() => !!document.documentElement.dataset.torqalTitle), 30000);
    await new Promise((r) => setTimeout(r, 500));
    const title = await lookAt(page, shotFile(env, 'title_first'));
    check(title.colours > 40, 'the title is not drawn before the rest arrives');
    await press(page, kStart);
    await new Promise((r) => setTimeout(r, 400));
    check((await gameState(page)).scene === 'StartLayer', 'a click went through before the pictures had come');
    const said = await page.evaluate(() => document.getElementById('loading').hidden ? '' : document.getElementById('loading-text').textContent);
    check(/Loading the level map/.test(said), `the held click shows "${said}", not the level map's progress`);
    const missing = log.err.filter((l) => /missing picture|broken picture|cannot/.test(l));
    check(missing.length === 0, 'pictures missing at the title: ' + missing.join('; '));
    // Its pictures came decoded from the page's workers, not decoded again on the game's thread.
    const taken = await page.evaluate(() => Module.torqalPictures.taken);
    const shown = ['map0.png', 'logo.png', 'yueliang.png', 'StartBtn.png', 'BtnHelp.png'].map((f) => '/assets/' + f);
    const notTaken = shown.filter((f) => !taken.includes(f));
    check(notTaken.length === 0, `the title decoded ${notTaken.join(', ')} itself (the workers' pictures: ${taken.join(', ') || 'none'})`);
    // And became textures while the first picture waited for them: its pass only drew them.
    const {takenAt, firstPass} = await page.evaluate(() => ({
      takenAt: Module.torqalPictures.takenAt,
      firstPass: performance.getEntriesByName('torqal:first pass')[0]?.startTime ?? null,
    }));
    check(firstPass !== null, 'the loop\'s first pass left no "torqal:first pass" mark');
    const uploadedLate = shown.filter((f) => takenAt[taken.indexOf(f)] > firstPass);
    check(uploadedLate.length === 0, `the first picture's own pass uploaded ${uploadedLate.join(', ')}: not made ready while it waited`);
    release();
    await waitForReady(page);
    await press(page, kStart);
    await waitForState(page, 'the level map', (s) => s.scene === 'ChooseLevelScene');
    await press(page, kFirstStop);
    await waitForState(page, 'the battle', (s) => s.scene === 'GameLayer');
    await new Promise((r) => setTimeout(r, 1500));
    const late = log.err.filter((l) => /missing picture|broken picture/.test(l));
    check(late.length === 0, 'pictures missing after the rest came: ' + late.join('; '));
  } finally {
    release();
    await context.close();
  }
  return 'title drawn from its own package, a click held with the level map\'s progress until it came';
}

// Storage that fails shows the desktop's "cannot be saved" notice and the game goes on: none at
// all (private modes, a refused database), or full, then freed again - and nothing is lost.
async function storageFails(env) {
  // None: the database cannot be opened.
  {
    const context = await env.browser.createBrowserContext();
    try {
      const {page} = await openPage(context);
      await page.evaluateOnNewDocument(() => {
        IDBFactory.prototype.open = function () { throw new DOMException('refused', 'SecurityError'); };
      });
      await page.goto(`${env.server.base}/index.html`);
      await waitForReady(page);
      const state = await waitForState(page, 'the notice', (st) => st.notice !== '');
      check(/cannot be saved/.test(state.notice), `the notice says "${state.notice}"`);
      await enterBattle(page);  // the game goes on
    } finally {
      await context.close();
    }
  }
  // Full, then freed.
  const player = await newPlayer(env);
  const {page} = player;
  try {
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (window.storageFull) throw new DOMException('full', 'QuotaExceededError');
        return put.apply(this, args);
      };
    });
    await enterBattle(page);
    await page.evaluate(() => { window.storageFull = true; });
    await press(page, kField);
    const full = await waitForState(page, 'the notice', (st) => /cannot be saved/.test(st.notice));
    check(full.GameStat === 'Gameing', 'the battle stopped over the notice');
    await page.evaluate(() => { window.storageFull = false; });
    // The page tries the storage again once a second; the next change saved after that says so.
    await new Promise((r) => setTimeout(r, 1500));
    const before = await savedKey(page, 'Meney');
    await press(page, kField);
    await waitForState(page, 'the notice to say it is saved again', (st) => /saved again/.test(st.notice));
    // (the shot is paid a few frames after the press, perhaps after the notice)
    const gold = await waitFor('the second shot to be paid', async () => {
      const g = await savedKey(page, 'Meney');
      return g !== before ? g : null;
    });
    await new Promise((r) => setTimeout(r, 1500));  // the journal's sync is due within a second
    await page.reload();
    await waitForReady(page);
    const kept = await savedKey(page, 'Meney');
    check(kept === gold, `the gold spent while the storage was full was lost: ${kept}, not ${gold}`);
  } finally {
    await player.context.close();
  }
  return 'notice shown, game went on, nothing lost';
}

// The fullscreen button presses F11: the game area goes fullscreen and the choice is saved, as
// the key saves it; a second tab on the same save says so instead of playing.
async function fullscreenAndSecondTab(env) {
  const player = await newPlayer(env);
  const {page} = player;
  try {
    check(await savedKey(page, 'fullscreen') === 0, 'a new player starts in a window');
    await page.click('#fullscreen');
    await waitFor('the game area to be fullscreen', () => page.evaluate(() => document.fullscreenElement?.id === 'game'));
    await waitFor('the choice to be saved', async () => (await savedKey(page, 'fullscreen')) === 1);
    // Left by the browser (its Escape): saved off, as the settings then show it. Chromium at times
    // tells of that change twice (seen in about a third of the runs): the game must still be
    // switched off once, not off and on again, so the test tells of it twice every time.
    await page.evaluate(async () => {
      await document.exitFullscreen();
      document.dispatchEvent(new Event('fullscreenchange'));
    });
    await waitFor('leaving by the browser to be saved', async () => (await savedKey(page, 'fullscreen')) === 0);
    check(await page.evaluate(() => !Module.torqalIsFullscreen()), 'the game still counts itself fullscreen');
    await page.keyboard.press('F11');
    await waitFor('the game area to be fullscreen again', () => page.evaluate(() => document.fullscreenElement?.id === 'game'));
    await waitFor('the choice to be saved', async () => (await savedKey(page, 'fullscreen')) === 1);
    await page.keyboard.press('F11');
    await waitFor('fullscreen to end', () => page.evaluate(() => document.fullscreenElement === null));
    await waitFor('the choice to be saved', async () => (await savedKey(page, 'fullscreen')) === 0);

    const second = await openPage(player.context);
    try {
      await second.page.goto(`${env.server.base}/index.html`);
      const text = await waitFor('the second tab to say so', () => second.page.evaluate(() => {
        const t = document.getElementById('loading-text');
        return t && /another tab/.test(t.textContent) ? t.textContent : null;
      }));
      // (its code is made ready meanwhile; the game itself must not start, then or later)
      await new Promise((r) => setTimeout(r, 1500));
      check(!(await second.page.evaluate(() => !!(window.Module && window.Module.calledRun) || !!document.documentElement.dataset.torqalTitle)),
            'the second tab started the game as well');
      check(/already open/.test(text), text);
    } finally {
      await second.page.close();
    }
  } finally {
    // (On a loaded machine chromium has been seen to have let the context go already once its
    // two tabs closed; that is no fault of the game's, and must not hide the test's own result.)
    await player.context.close().catch((e) => {
      if (!/Session with given id not found/.test(e.message)) throw e;
    });
  }
  return 'button and F11 switch and save fullscreen; a second tab waits';
}

// A tab that crashes (no pagehide, nothing flushed) loses at most the last second or two: a
// shot two and a half seconds before the crash is in the save when the game is opened again.
async function crashedTab(env) {
  const player = await newPlayer(env);
  try {
    await enterBattle(player.page);
    await press(player.page, kField);
    const gold = await waitFor('the shot to be paid', async () => {
      const g = await savedKey(player.page, 'Meney');
      return g !== 1000 && g !== 6000 ? g : null;
    });
    await new Promise((r) => setTimeout(r, 2500));
    const crashed = new Promise((resolve) => player.page.once('error', resolve));  // puppeteer's word for a crash
    player.session.send('Page.crash').catch(() => {});  // the renderer dies at once, and never answers
    await Promise.race([crashed, new Promise((_, reject) => setTimeout(() => reject(new Error('the page did not crash')), 10000))]);
    player.page.close().catch(() => {});  // a crashed page may never answer: not waited for
    const again = await openPage(player.context);
    await again.page.goto(`${env.server.base}/index.html`);
    await waitForReady(again.page);
    const kept = await savedKey(again.page, 'Meney');
    check(kept === gold, `after the crash the gold is ${kept}, not ${gold}`);
    return `gold ${gold} kept through a crash`;
  } finally {
    // A context with a crashed page in it may not answer its close: the browser's end takes it.
    await Promise.race([player.context.close().catch(() => {}), new Promise((r) => setTimeout(r, 3000))]);
  }
}

// The browser keeps the folder's names as they are, not as they were: a snapshot's fresh name
// renamed into place and the generations the store removes are gone from IndexedDB too, or they
// would come back at each visit and pile up. Three visits with a shot each, each folding the
// values into a new generation; after each one's save the database holds the folder's names.
async function savedNamesFollowTheFolder(env) {
  const player = await newPlayer(env);
  let page = player.page;
  const names = () => page.evaluate(async () => {
    Module._torqal_flush();
    await Module.torqalSave.idle();
    const folder = FS.readdir(Module.torqalSave.dir).filter((n) => n !== '.' && n !== '..').sort();
    const db = Module.torqalSave.db;
    const stored = await new Promise((resolve, reject) => {
      const r = db.transaction([Module.torqal.saveStore], 'readonly').objectStore(Module.torqal.saveStore).getAllKeys();
      r.onsuccess = () => resolve(r.result.map(String).sort());
      r.onerror = () => reject(r.error);
    });
    return {folder, stored};
  });
  const seen = [];
  try {
    for (let visit = 1; visit <= 3; ++visit) {
      if (visit > 1) {
        await page.reload();
        await waitForReady(page);
      }
      const before = await savedKey(page, 'Meney');
      await enterBattle(page);
      await press(page, kField);
      await waitFor('the shot to be paid', async () => ((await savedKey(page, 'Meney')) !== before ? true : null));
      const {folder, stored} = await names();
      check(JSON.stringify(folder) === JSON.stringify(stored),
            `visit ${visit}: the folder holds ${folder.join(' ')}, IndexedDB ${stored.join(' ')}`);
      seen.push(stored.length);
    }
  } finally {
    await player.context.close();
  }
  return `IndexedDB held the folder's names after each of 3 visits (${seen.join(', ')} files)`;
}

// Each case with the group it runs in (a test of the test command of its own: run.mjs).
export function pageCases() {
  return [
    {name: 'page.refused_addresses', group: 'page', test: refusedAddresses},
    {name: 'page.script_saves_apart', group: 'page', test: scriptSavesApart},
    {name: 'page.picture_decoder', group: 'page', test: pictureDecoder},
    ...kViews.map((view) => ({name: 'play.window_' + view.name, group: 'window', test: (env) => windowPlay(env, view)})),
    {name: 'play.hidden_tab', group: 'play', test: hiddenTab},
    {name: 'play.touches', group: 'play', test: touches},
    {name: 'play.sound_after_a_press', group: 'play', test: soundAfterPress},
    {name: 'play.title_first', group: 'play', test: titleFirst},
    {name: 'play.fullscreen_and_second_tab', group: 'play', test: fullscreenAndSecondTab},
    {name: 'play.storage_fails', group: 'storage', test: storageFails},
    {name: 'play.crashed_tab', group: 'storage', test: crashedTab},
    {name: 'play.saved_names_follow_the_folder', group: 'storage', test: savedNamesFollowTheFolder},
  ];
}
