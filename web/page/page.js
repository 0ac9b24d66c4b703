// The page around the game. To play: the save is claimed (one tab at a time), the game's code
// and the title's pictures load under a loading bar (the code compiling as it arrives, the save
// read meanwhile), the game starts, and the other screens' pictures and sounds follow while the
// title is up, one screen's package after the other (loader.js: input waits only where the
// screen it would act on still waits for one); the sound is made ready after the title's first picture.
// To run a driver script (index.html?script=URL&clock=T&data=NAME): everything loads, the script
// runs headless as `torqal --headless --script` does, each line it prints is one console.log, and
// the run ends with "# exit N".
(function () {
  'use strict';

  const kTitlePackage = 'torqal-title.data';
  const kAssets = 'torqal-assets.json';             // the packages' files and the title's pictures (web/pack_assets.py)
  const kAssetIndex = '/torqal/asset-index.txt';    // where the engine reads the files' list (engine/platform/WebAssets.cpp)
  const kPictureSizes = '/torqal/picture-sizes.txt';  // and the pictures' sizes
  const kPictureWait = 3000;                        // ms the title's first picture waits at most for the workers
  const kDesignW = 1136;                            // the design screen
  const kDesignH = 640;
  const kLockWait = 3000;                           // ms the save's lock may take to answer
  const kOpenWait = 8000;                           // ms the save's database may take to open, and to be read
  const kSaveDir = '/torqal/save';
  const kSaveStore = 'files';                       // the save database's one object store (pre.js)
  const params = new URLSearchParams(window.location.search);
  const scriptMode = params.has('script');
  const bar = document.getElementById('loading');
  const barFill = document.getElementById('loading-fill');
  const barText = document.getElementById('loading-text');
  const hold = document.getElementById('hold');
  const buffers = {};
  // The steps of the start, as performance marks "torqal:STEP" (web/figures.mjs shows them).
  const step = (name) => performance.mark('torqal:' + name);

  // --- A script's run ends with "# exit N", however it ends ----------------------------------
  function exitWith(status, message) {
    if (message) console.error(message);
    console.log('# exit ' + status);
    document.documentElement.dataset.torqalExit = String(status);
  }

  function showMessage(text) {
    bar.hidden = false;
    barFill.parentElement.hidden = true;
    barText.textContent = text;
    messageShown = true;
    placeControls();
  }

  // --- The page's controls never over the game's ----------------------------------------------
  // The fullscreen button stands in the letterbox's margin where it has room (at the right, or
  // at the top), else in the corner at the top left that no screen of the game uses (its
  // kFreeCorner design units; smaller than kButtonMin CSS pixels there, it is left out: F11
  // does the same); hidden in fullscreen, before the game shows and over a message of the page.
  // A phone held upright (a touch screen narrower than kPhoneWidth) gets the hint to turn it
  // instead of a game a third of its size: the game is covered and, as a window that lost the
  // focus, pauses a running battle.
  const kButton = 40;      // CSS pixels
  const kButtonMin = 20;
  const kGap = 8;          // from the window's edge, along a margin
  const kMarginRoom = kButton + 8;  // a margin this wide takes the button
  const kFreeCorner = 27;  // design units (a battle's level badge begins at 29 from the top)
  const kPhoneWidth = 600;  // CSS pixels: narrower and upright, the game would be too small to play (a tablet's is not)
  const fullscreenButton = document.getElementById('fullscreen');
  const turnHint = document.getElementById('turn');
  let gameShown = false;
  let messageShown = false;
  let coveredSent = false;
  function touchScreen() {
    return navigator.maxTouchPoints > 0 || (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  }
  function placeControls() {
    const upright = touchScreen() && window.innerHeight > window.innerWidth && window.innerWidth < kPhoneWidth;
    const covered = upright && !messageShown;  // (a message of the page shows instead)
    turnHint.hidden = !covered;
    document.documentElement.dataset.torqalTurn = covered ? '1' : '0';
    if (window.Module && window.Module.calledRun && window.Module._torqal_covered && covered !== coveredSent) {
      coveredSent = covered;
      window.Module._torqal_covered(covered ? 1 : 0);
    }
    const b = document.getElementById('canvas').getBoundingClientRect();
    const right = window.innerWidth - b.right;
    let place = null;
    if (right >= kMarginRoom) {
      place = {left: b.right + (right - kButton) / 2, top: kGap, size: kButton, where: 'margin'};
    } else if (b.top >= kMarginRoom) {
      place = {left: window.innerWidth - kButton - kGap, top: (b.top - kButton) / 2, size: kButton, where: 'margin'};
    } else {
      const size = Math.min(kButton, Math.floor(kFreeCorner * b.width / kDesignW));
      if (size >= kButtonMin) place = {left: b.left + 1, top: b.top + 1, size, where: 'corner'};
    }
    const shown = place && gameShown && !messageShown && !upright;
    fullscreenButton.hidden = !shown;
    fullscreenButton.dataset.place = shown ? place.where : 'hidden';
    if (!shown) return;
    Object.assign(fullscreenButton.style, {left: place.left + 'px', top: place.top + 'px',
                                           width: place.size + 'px', height: place.size + 'px'});
  }
  window.addEventListener('resize', placeControls);
  window.addEventListener('orientationchange', placeControls);

  // --- Loading with a bar: every byte the title needs ----------------------------------------
  async function fetchAll(names, onProgress) {
    const sizes = {};
    const got = {};
    const report = () => {
      let have = 0;
      let total = 0;
      for (const name of names) {
        have += got[name] || 0;
        total += sizes[name] || 0;
      }
      onProgress(have, total);
    };
    await Promise.all(names.map(async (name) => {
      const response = await fetch(name, {credentials: 'same-origin'});
      if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
      sizes[name] = Number(response.headers.get('Content-Length')) || 0;
      const parts = [];
      let length = 0;
      const reader = response.body.getReader();
      for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        parts.push(value);
        length += value.length;
        got[name] = length;
        report();
      }
      const bytes = new Uint8Array(length);
      let at = 0;
      for (const part of parts) {
        bytes.set(part, at);
        at += part.length;
      }
      buffers[name] = bytes.buffer;
    }));
  }

  function progress(have, total) {
    // Content-Length is that of the compressed bytes when the server compresses: the bar never
    // runs past its end.
    const fraction = total > 0 ? Math.min(1, have / total) : 0;
    barFill.style.width = (fraction * 100).toFixed(1) + '%';
  }

  async function fetchJson(name) {
    const response = await fetch(name, {credentials: 'same-origin'});
    if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
    return response.json();
  }

  // Scripts that run once the data is in, fetched now, beside it.
  function preloadScripts(names) {
    for (const name of names) {
      const link = document.createElement('link');
      link.rel = 'preload';
      link.as = 'script';
      link.href = name;
      document.head.appendChild(link);
    }
  }

  // Scripts added at once, run in their order; resolves once the last has run.
  function addScripts(...sources) {
    return Promise.all(sources.map((src) => new Promise((resolve, reject) => {
      const element = document.createElement('script');
      element.src = src;
      element.async = false;
      element.onload = resolve;
      element.onerror = () => reject(new Error('cannot load ' + src));
      document.body.appendChild(element);
    })));
  }

  // --- Fullscreen: the game area, asked for by the game (F11, its settings, the button) ---------
  const area = document.getElementById('game');
  let fullscreenWanted = false;
  function isFullscreen() {
    return fullscreenWanted || document.fullscreenElement === area;
  }
  let leftByBrowser = false;  // the press that saves fullscreen off is on its way to the game
  function setFullscreen(on) {
    leftByBrowser = false;
    fullscreenWanted = on;
    const done = () => { fullscreenWanted = document.fullscreenElement === area; };
    if (on && document.fullscreenElement !== area && area.requestFullscreen) {
      area.requestFullscreen({navigationUI: 'hide'}).then(done, done);
    } else if (!on && document.fullscreenElement) {
      document.exitFullscreen().then(done, done);
    } else {
      done();
    }
  }
  // Fullscreen ended by the browser itself (Escape, its own controls), not by the game: it is
  // pressed off as F11 does, so that the choice is saved off too, as the settings then show it.
  // (Until the game has taken that press it still counts as fullscreen: the press switches it off.
  // One press for one leaving: chromium may tell of the change twice, and a second press would
  // switch it on again.)
  document.addEventListener('fullscreenchange', () => {
    if (document.fullscreenElement === area) {
      fullscreenWanted = true;
    } else if (leftByBrowser) {
      // the game has not yet taken the press already sent
    } else if (fullscreenWanted && window.Module && window.Module.calledRun && hold.hidden) {
      leftByBrowser = true;
      pressKey('F11', 'F11', 122);
    } else {
      fullscreenWanted = false;
    }
  });

  // The button presses F11, so that it switches and saves fullscreen as the key does.
  function pressKey(code, key, keyCode) {
    for (const type of ['keydown', 'keyup']) {
      const event = new KeyboardEvent(type, {key, code, bubbles: true, cancelable: true});
      Object.defineProperty(event, 'keyCode', {get: () => keyCode});
      Object.defineProperty(event, 'which', {get: () => keyCode});
      window.dispatchEvent(event);
    }
  }
  document.getElementById('fullscreen').addEventListener('click', (e) => {
    e.preventDefault();
    pressKey('F11', 'F11', 122);
    document.getElementById('canvas').focus();
  });
  // F11 is the game's (it saves the choice): not also the browser's own fullscreen.
  window.addEventListener('keydown', (e) => {
    if (e.key === 'F11') e.preventDefault();
  }, true);

  // --- The code: compiled as it arrives, while the data loads --------------------------------
  // onBytes(have, total) counts it for the bar. A server that does not call it application/wasm
  // gets it compiled once it has all arrived.
  async function compileCode(onBytes) {
    const response = await fetch('torqal.wasm', {credentials: 'same-origin'});
    if (!response.ok) throw new Error('torqal.wasm: ' + response.status + ' ' + response.statusText);
    const total = Number(response.headers.get('Content-Length')) || 0;
    const [toCompiler, toBar] = response.body.tee();
    (async () => {
      const reader = toBar.getReader();
      let have = 0;
      for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        have += value.length;
        onBytes(have, total);
      }
    })();
    const streamed = new Response(toCompiler, {headers: {'Content-Type': 'application/wasm'}});
    if (WebAssembly.compileStreaming && /^application\/wasm\b/.test(response.headers.get('Content-Type') || '')) {
      return WebAssembly.compileStreaming(streamed);
    }
    return WebAssembly.compile(await streamed.arrayBuffer());
  }

  // --- The title's pictures, decoded on the browser's other threads while the code compiles ---
  // By the engine's own decoder (web/pictures/) in workers: the pixels it would decode itself on
  // this thread, where they would hold up the title's first picture. The engine takes each one
  // the first time it needs it (engine/platform/WebPictures.cpp); its first picture waits until
  // every one has come or failed (settled), kPictureWait ms at most. Those the first picture
  // did not take are let go after it (drop). Wherever this fails, the engine decodes them itself.
  function decodePictures() {
    const decoded = new Map();  // path -> {width, height, pixels}
    let pending = 0;
    const pictures = {
      settled: false,
      taken: [],  // the paths the engine took, and when (performance.now()): the tests look
      takenAt: [],
      peek: (path) => decoded.get(path) || null,
      take: (path) => {
        const picture = decoded.get(path);
        decoded.delete(path);
        pictures.taken.push(path);
        pictures.takenAt.push(performance.now());
        return new Uint8Array(picture.pixels);
      },
      drop: () => decoded.clear(),
    };
    let workers = [];
    const settle = () => {
      if (pictures.settled) return;
      step('pictures');
      pictures.settled = true;
      workers.forEach((w) => w.terminate());
    };
    try {
      const code = WebAssembly.compileStreaming(fetch('pictures.wasm', {credentials: 'same-origin'}));
      // Two: the background takes one as long as all the others take the second, and each worker
      // more is a thread more while the page loads. Made at once: a message to a worker still
      // starting is passed on by this thread, which may be busy starting the game by then.
      const count = Math.max(1, Math.min(2, (navigator.hardwareConcurrency || 2) - 1));
      workers = Array.from({length: count}, () => new Worker('picture-worker.js'));
      code.then((module) => workers.forEach((w) => w.postMessage({module})), settle);
    } catch (e) {
      settle();
      return {pictures, feed: () => {}};
    }
    for (const worker of workers) {
      worker.onmessage = ({data}) => {
        if (!pictures.settled && data.pixels) decoded.set(data.id, data);
        if (--pending === 0) settle();
        // The game makes it a texture now, if it has started: its first picture then only draws.
        if (data.pixels && window.Module && window.Module.calledRun && window.Module._torqal_pictures_came) window.Module._torqal_pictures_came();
      };
      worker.onerror = (e) => {
        e.preventDefault();
        settle();  // the engine decodes the rest itself
      };
    }
    // The title's package has arrived: buffer, and [[path, start, end]] of its pictures (none:
    // it did not come). Each worker is given its share at once, the largest pictures first to
    // the least busy, so that none waits for this thread (busy starting the game) to be given more.
    const feed = (buffer, list) => {
      const load = workers.map(() => 0);
      for (const [path, start, end] of [...list].sort((a, b) => (b[2] - b[1]) - (a[2] - a[1]))) {
        const least = load.indexOf(Math.min(...load));
        load[least] += end - start;
        const bytes = buffer.slice(start, end);
        workers[least].postMessage({id: path, bytes}, [bytes]);
        ++pending;
      }
      if (!pending) settle();
      setTimeout(settle, kPictureWait);
    };
    return {pictures, feed};
  }

  // --- The save's lock: 'held' (this tab plays on the save), 'taken' (another tab holds it) or
  // 'refused' (the lock manager refused, failed or did not answer within kLockWait ms) ---------
  function claimSave() {
    return new Promise((resolve) => {
      let locks = null;
      try {
        locks = navigator.locks;
      } catch (e) {
        resolve('refused');
        return;
      }
      if (!locks) {
        resolve('held');  // a browser without locks: one tab is all it has
        return;
      }
      setTimeout(() => resolve('refused'), kLockWait);
      try {
        locks.request('torqal-save', {ifAvailable: true}, (lock) => {
          resolve(lock ? 'held' : 'taken');
          return lock ? new Promise(() => {}) : undefined;  // held while the page lives
        }).catch(() => resolve('refused'));
      } catch (e) {
        resolve('refused');
      }
    });
  }

  // --- The save's database: opened while the code loads, read once `when` resolves (this tab
  // holds the save then); resolves with {db, names, files} ---------------------------------
  function openSave(database, when = Promise.resolve()) {
    const connected = new Promise((resolve, reject) => {
      let request;
      try {
        request = indexedDB.open(database, 1);
      } catch (error) {
        reject(error);
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore(kSaveStore);
      request.onerror = (e) => {
        e.preventDefault();
        reject(request.error);
      };
      request.onblocked = () => reject(new Error('blocked'));
      request.onsuccess = () => resolve(request.result);
      setTimeout(() => reject(new Error('the database did not open')), kOpenWait);  // never a hang
    });
    const read = (db) => new Promise((resolve, reject) => {
      setTimeout(() => reject(new Error('the database did not answer')), kOpenWait);
      const tx = db.transaction([kSaveStore], 'readonly');
      const files = tx.objectStore(kSaveStore);
      const names = files.getAllKeys();
      const contents = files.getAll();
      tx.oncomplete = () => resolve({db, names: names.result, files: contents.result});
      tx.onerror = (e) => {
        e.preventDefault();
        reject(tx.error);
      };
    });
    const opened = Promise.all([connected, when]).then(([db]) => read(db));
    opened.catch(() => {});  // the game's start (pre.js) takes a refusal up
    return opened;
  }

  // --- The canvas draws at most the design screen's pixels -----------------------------------
  // 1136 x 640 is the pictures' own size: a larger canvas shows no more of them, and filling it
  // is what a browser without a graphics card spends its frames on (a phone's screen has three
  // to nine times those pixels). SDL sizes the canvas to its shown size times the device pixel
  // ratio whenever the window changes; the ratio this page reports is the device's, lowered
  // where that product would pass 1136 x 640, and the page scales the canvas up to its place.
  // Without WebGL (SDL's software renderer) the canvas has the window's own size in CSS
  // pixels, for the picture that renderer puts on it pixel for pixel (canvasAtWindowSize,
  // engine/platform/WebLoop.cpp).
  let pixelsOfWindow = false;
  function canvasAtWindowSize() {
    pixelsOfWindow = true;
    window.dispatchEvent(new Event('resize'));  // SDL reads the ratio again and sizes the canvas
  }
  function capPixelRatio() {
    const own = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
                Object.getOwnPropertyDescriptor(Object.getPrototypeOf(window), 'devicePixelRatio');
    if (!own || !own.get || (own.configurable === false && Object.hasOwn(window, 'devicePixelRatio'))) return;
    const canvas = document.getElementById('canvas');
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get() {
        if (pixelsOfWindow) return 1;
        const device = own.get.call(window);
        const shown = canvas.getBoundingClientRect();
        if (!(shown.width > 0 && shown.height > 0)) return device;
        return Math.min(device, kDesignW / shown.width, kDesignH / shown.height);
      },
    });
  }

  // --- Input waits until the title shows (then loader.js holds it where a screen waits) ---------
  const holdKeys = (e) => {
    if (!hold.hidden) {
      e.stopImmediatePropagation();
      e.preventDefault();
    }
  };
  window.addEventListener('keydown', holdKeys, true);
  window.addEventListener('keyup', holdKeys, true);

  // --- The game's module -----------------------------------------------------------------------
  // Its script (torqal.js) may run before the data has come: the game's files wait for
  // config.data, which resolves, once the data packages' scripts have run, with
  // {assets (the packages' manifest), script (a driver script's text, or none)}.
  // config: {dataDir, database, saveOpened (openSave's promise, if started), compiled (the
  // code's promise), data, pictures, fail, onFirstPicture}.
  function startModule(config, args) {
    if (config.database) {
      config.saveStore = kSaveStore;
      config.saveOpened = config.saveOpened || openSave(config.database);
      config.saveOpened.catch(() => {});  // pre.js takes a refusal up
    }
    window.Module = {
      canvas: document.getElementById('canvas'),
      torqal: config,
      noImageDecoding: true,  // the game decodes its own pictures and sounds
      noAudioDecoding: true,
      locateFile: (path) => path,
      getPreloadedPackage: (name) => {
        const bytes = buffers[name];
        delete buffers[name];
        return bytes;
      },
      instantiateWasm: (imports, receive) => {
        step('glue');
        config.compiled.then((module) => WebAssembly.instantiate(module, imports).then(
          (instance) => receive(instance, module))).catch(
          (error) => config.fail('torqal: cannot start the game: ' + error));
        return {};
      },
      preRun: [() => {
        window.Module.addRunDependency('torqal-data');
        config.data.then(({assets, script}) => {
          step('files');
          FS.mkdirTree('/torqal');
          FS.writeFile(kAssetIndex, assets.files.join('\n') + '\n');
          FS.writeFile(kPictureSizes, Object.entries(assets.sizes || {}).map(([path, [w, h]]) => `${path}\t${w}\t${h}\n`).join(''));
          if (script !== undefined) FS.writeFile('/torqal/run.script', script);
          window.Module.removeRunDependency('torqal-data');
        }, () => {});  // a page that could not load says so itself
      }],
      onRuntimeInitialized: () => {
        step('main');
        window.Module.callMain(args);
        step('main-done');
      },
      onAbort: (what) => config.fail('torqal: the game stopped: ' + what),
      torqalSetFullscreen: setFullscreen,
      torqalIsFullscreen: isFullscreen,
      torqalCanvasAtWindowSize: canvasAtWindowSize,
      torqalFirstPicture: config.onFirstPicture || null,
      torqalPictures: config.pictures || null,
    };
  }

  // --- Running a script ------------------------------------------------------------------------
  function runScript() {
    bar.hidden = true;
    const fail = (message) => exitWith(2, message);
    const given = params.get('script');
    // Only a file of this site: an address with a scheme, or one that starts with // or a
    // backslash (which browsers read as //), names another site.
    if (/^\s*([a-zA-Z][a-zA-Z0-9+.-]*:|[\\/][\\/])/.test(given) || given.trim() === '') {
      fail('torqal: the script must be a file of this site, named relative to the page: ' + given);
      return;
    }
    let url;
    try {
      url = new URL(given, window.location.href);
    } catch (e) {
      fail('torqal: not a script address: ' + given);
      return;
    }
    if (url.origin !== window.location.origin) {
      fail('torqal: the script must be a file of this site, named relative to the page: ' + given);
      return;
    }
    const data = params.has('data') ? params.get('data') : 'memory';
    if (!/^[A-Za-z0-9_-]{1,64}$/.test(data)) {
      fail('torqal: data must be a save name of letters, digits, - and _ (at most 64), or memory: ' + data);
      return;
    }
    // A script's save is a database of its own: no script reads or changes the player's.
    const memory = data === 'memory';
    const database = memory ? null : 'torqal-script-' + data;
    // The game loads while the script is read: its code compiling as it arrives, its data, the save.
    const saveOpened = database ? openSave(database) : null;
    const compiled = compileCode(() => {});
    compiled.catch(() => {});  // taken up when the game starts
    // Every package: the title's (index.html asks for it), then those its list names.
    const loaded = fetchJson(kAssets).then((assets) => {
      const names = assets.packages.map((p) => p.name);
      preloadScripts(names.map((name) => name + '.js'));
      return Promise.all([assets, fetchAll([kTitlePackage, ...names], () => {})]);
    });
    loaded.catch(() => {});
    const unreadable = new Error('unreadable');
    const text = (async () => {
      try {
        const response = await fetch(url.href, {credentials: 'same-origin'});
        if (!response.ok || new URL(response.url).origin !== window.location.origin) throw new Error(response.status);
        return await response.text();
      } catch (e) {
        throw unreadable;
      }
    })();
    const dataDir = memory ? '/torqal/memory' : '/torqal/script/' + data;
    const config = {
      dataDir,
      database,
      saveOpened,
      compiled,
      data: (async () => {
        const script = await text;
        const [assets] = await loaded;
        await addScripts(kTitlePackage + '.js', ...assets.packages.map((p) => p.name + '.js'));
        return {assets, script};
      })(),
      fail: (message) => exitWith(1, message),
    };
    config.data.catch((e) => {
      if (e === unreadable) fail('torqal: cannot read the script ' + given);
      else exitWith(1, 'torqal: cannot load the game: ' + e.message);
    });
    const args = ['--headless', '--script', '/torqal/run.script', '--data-dir', dataDir];
    if (params.has('clock')) args.push('--clock', params.get('clock'));
    if (params.has('verbose')) args.push('--verbose');
    startModule(config, args);
    codeFailed = () => exitWith(1, 'torqal: cannot load the game: cannot load torqal.js');
  }

  // --- Playing ---------------------------------------------------------------------------------
  // The packages after the title's, in the order a player goes; input held only where the
  // screen still waits for one of them (loader.js).
  function loadRest(assets) {
    hold.hidden = true;
    window.torqalLoader.start(assets, {
      fetch: (name, onBytes) => fetchAll([name], onBytes),
      mount: (name) => addScripts(name + '.js'),
      state: () => JSON.parse(window.Module.UTF8ToString(window.Module._torqal_state())),
      maxLevel: () => window.Module.ccall('torqal_get', 'number', ['string'], ['MaxLevel']),
      holdFrames: (f) => { window.Module.torqalHoldFrames = f; },
      bar, barFill, barText,
      failed: (e) => showMessage('The game could not load all its pictures (' + e.message + '). Reload the page to try again.'),
    });
  }

  // The sound, once the title shows: making a browser's sound context takes a while (a tenth of
  // a second and more), and it may sound only after the first touch, click or key anyway. The
  // game's sound device opens on it (torqal_open_sound); until the first such press it is held.
  function startSound() {
    const Context = window.AudioContext || window.webkitAudioContext;
    let context = null;
    try {
      context = Context ? new Context() : null;
    } catch (e) {
      context = null;
    }
    if (context) {
      window.Module.SDL2 = window.Module.SDL2 || {};
      window.Module.SDL2.audioContext = context;
      const kPresses = ['pointerdown', 'touchend', 'click', 'keydown'];
      const unlock = () => {
        if (context.state !== 'suspended') return;
        context.resume().then(() => {
          if (context.state === 'running') for (const type of kPresses) window.removeEventListener(type, unlock, true);
        }, () => {});
      };
      for (const type of kPresses) window.addEventListener(type, unlock, true);
    }
    window.Module._torqal_open_sound();  // without a context, the game says once that it plays silently
  }

  function play() {
    // First of all, the save's lock: its answer is what the game's start waits for longest.
    const claimed = claimSave();
    capPixelRatio();
    // All at once: the code streams into the compiler while the title's pictures arrive (the
    // bar counts both) and workers decode them, the save is claimed, the game's script runs.
    let code = {have: 0, total: 0};
    let data = {have: 0, total: 0};
    const show = () => progress(code.have + data.have, code.total + data.total);
    const {pictures, feed} = decodePictures();  // (the workers start first: their scripts are to come too)
    const compiled = compileCode((have, total) => {
      code = {have, total};
      show();
    });
    compiled.then(() => step('compiled'), () => {});
    const loaded = Promise.all([fetchJson(kAssets), fetchAll([kTitlePackage], (have, total) => {
      data = {have, total};
      show();
    })]);
    loaded.then(() => step('data'), () => {});
    loaded.then(([assets]) => feed(buffers[kTitlePackage], assets.pictures), () => feed(null, []));
    // One tab at a time plays on the save, so that two never write over each other: the game
    // does not start until this tab holds the save (main() waits for the save, read once it is
    // held: pre.js); its code is made ready and its data put in place meanwhile. A lock manager that
    // refuses (site data blocked: a SecurityError) or does not answer leaves this tab reading
    // the save but never writing it: the game plays on, its notice saying it cannot be saved.
    const never = new Promise(() => {});
    const holding = claimed.then((claim) => {
      if (claim !== 'taken') return claim;
      showMessage('TORQAL is already open in another tab of this browser: play there, or close it and reload this page.');
      return never;
    });
    holding.then(() => step('claimed'));
    const failed = (e) => showMessage('The game could not load (' + e.message + '). Reload the page to try again.');
    const config = {
      dataDir: kSaveDir,
      database: 'torqal-save',
      // read while the rest loads; without the lock, read only
      saveOpened: openSave('torqal-save', holding).then((save) => holding.then((claim) => (
        claim === 'held' ? save : {...save, readOnly: true}))),
      compiled,
      data: loaded.then(async ([assets]) => {
        await addScripts(kTitlePackage + '.js');
        return {assets};
      }),
      pictures,
      fail: (message) => {
        console.error(message);
        showMessage('The game stopped (' + message + '). Reload the page to go on: your progress is kept.');
      },
      onFirstPicture: () => {
        gameShown = true;
        placeControls();
        step('title');
        document.documentElement.dataset.torqalTitle = String(performance.now());
        pictures.drop();
        loaded.then(([assets]) => loadRest(assets));
        setTimeout(startSound, 0);  // out of the frame that drew
      },
    };
    config.data.catch(failed);
    const args = ['--data-dir', kSaveDir];
    if (params.has('verbose')) args.push('--verbose');
    startModule(config, args);
    // A hidden or closed page saves what is not saved yet.
    const flush = () => { if (window.Module.calledRun && window.Module._torqal_flush) window.Module._torqal_flush(); };
    window.addEventListener('pagehide', flush);
    codeFailed = () => failed(new Error('cannot load torqal.js'));
  }

  // The game's code (torqal.js) is the page's next script, run as soon as this one has set
  // Module: it has arrived meanwhile (index.html asks for it first), and a script added from here
  // would wait behind the code's compiling and the data's arrival. A page that starts no game (a
  // script address refused) gives it nothing to run.
  let codeFailed = () => {};
  window.torqalCodeFailed = () => codeFailed();
  if (scriptMode) runScript();
  else play();
  if (!window.Module) window.Module = {instantiateWasm: () => ({})};
})();
