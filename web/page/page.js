// The page around the game. To play: the save is claimed (one tab at a time), the game's code
// and the title's pictures load under a loading bar (the code compiling as it arrives, the save
// read meanwhile), the game starts, and the rest of its pictures and sounds follow while the
// title is up (input waits for them); the sound is made ready after the title's first picture.
// To run a driver script (index.html?script=URL&clock=T&data=NAME): everything loads, the script
// runs headless as `torqal --headless --script` does, each line it prints is one console.log, and
// the run ends with "# exit N".
(function () {
  'use strict';

  const kTitlePackage = 'torqal-title.data';
  const kRestPackage = 'torqal.data';
  const kAssetList = 'torqal-assets.txt';           // every file of the two packages (web/pack_assets.py)
  const kAssetIndex = '/torqal/asset-index.txt';    // where the engine reads it (engine/platform/WebAssets.cpp)
  const kSaveDir = '/torqal/save';
  const kSaveStore = 'files';                       // the save database's one object store (pre.js)
  const params = new URLSearchParams(window.location.search);
  const scriptMode = params.has('script');
  const bar = document.getElementById('loading');
  const barFill = document.getElementById('loading-fill');
  const barText = document.getElementById('loading-text');
  const hold = document.getElementById('hold');
  const buffers = {};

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
  }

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

  async function fetchText(name) {
    const response = await fetch(name, {credentials: 'same-origin'});
    if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
    return response.text();
  }

  // The scripts that run once the data is in are fetched now, beside it.
  function preloadScripts(names) {
    for (const name of names) {
      const link = document.createElement('link');
      link.rel = 'preload';
      link.as = 'script';
      link.href = name;
      document.head.appendChild(link);
    }
  }

  function addScript(src) {
    return new Promise((resolve, reject) => {
      const element = document.createElement('script');
      element.src = src;
      element.onload = resolve;
      element.onerror = () => reject(new Error('cannot load ' + src));
      document.body.appendChild(element);
    });
  }

  // --- Fullscreen: the game area, asked for by the game (F11, its settings, the button) ---------
  const area = document.getElementById('game');
  let fullscreenWanted = false;
  function isFullscreen() {
    return fullscreenWanted || document.fullscreenElement === area;
  }
  function setFullscreen(on) {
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
  document.addEventListener('fullscreenchange', () => { fullscreenWanted = document.fullscreenElement === area; });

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

  // --- The save's database, opened and read while the code loads: {db, names, files} --------
  function openSave(database) {
    const opened = new Promise((resolve, reject) => {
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
      request.onsuccess = () => {
        const db = request.result;
        try {
          const tx = db.transaction([kSaveStore], 'readonly');
          const files = tx.objectStore(kSaveStore);
          const names = files.getAllKeys();
          const contents = files.getAll();
          tx.oncomplete = () => resolve({db, names: names.result, files: contents.result});
          tx.onerror = (e) => {
            e.preventDefault();
            reject(tx.error);
          };
        } catch (error) {
          reject(error);
        }
      };
    });
    opened.catch(() => {});  // the game's start (pre.js) takes a refusal up
    return opened;
  }

  // --- Input waits while the rest of the pictures arrive ------------------------------------
  const holdKeys = (e) => {
    if (!hold.hidden) {
      e.stopImmediatePropagation();
      e.preventDefault();
    }
  };
  window.addEventListener('keydown', holdKeys, true);
  window.addEventListener('keyup', holdKeys, true);

  // --- The game's module -----------------------------------------------------------------------
  // config: {dataDir, database, saveOpened (openSave's promise, if started), compiled (the
  // code's promise), assetList, fail, onFirstPicture}.
  function startModule(config, args) {
    if (config.database) {
      config.saveStore = kSaveStore;
      config.saveOpened = config.saveOpened || openSave(config.database);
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
        config.compiled.then((module) => WebAssembly.instantiate(module, imports).then(
          (instance) => receive(instance, module))).catch(
          (error) => config.fail('torqal: cannot start the game: ' + error));
        return {};
      },
      preRun: [() => {
        FS.mkdirTree('/torqal');
        FS.writeFile(kAssetIndex, config.assetList);
      }],
      onRuntimeInitialized: () => window.Module.callMain(args),
      onAbort: (what) => config.fail('torqal: the game stopped: ' + what),
      torqalSetFullscreen: setFullscreen,
      torqalIsFullscreen: isFullscreen,
      torqalFirstPicture: config.onFirstPicture || null,
    };
  }

  // --- Running a script ------------------------------------------------------------------------
  async function runScript() {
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
    preloadScripts([kTitlePackage + '.js', kRestPackage + '.js', 'torqal.js']);
    const compiled = compileCode(() => {});
    compiled.catch(() => {});  // taken up when the game starts
    const loaded = Promise.all([fetchText(kAssetList), fetchAll([kTitlePackage, kRestPackage], () => {})]);
    loaded.catch(() => {});
    let text;
    try {
      const response = await fetch(url.href, {credentials: 'same-origin'});
      if (!response.ok || new URL(response.url).origin !== window.location.origin) throw new Error(response.status);
      text = await response.text();
    } catch (e) {
      fail('torqal: cannot read the script ' + given);
      return;
    }
    let assetList;
    try {
      [assetList] = await loaded;
    } catch (e) {
      exitWith(1, 'torqal: cannot load the game: ' + e.message);
      return;
    }
    const dataDir = memory ? '/torqal/memory' : '/torqal/script/' + data;
    const config = {
      dataDir,
      database,
      saveOpened,
      compiled,
      assetList,
      fail: (message) => exitWith(1, message),
    };
    const args = ['--headless', '--script', '/torqal/run.script', '--data-dir', dataDir];
    if (params.has('clock')) args.push('--clock', params.get('clock'));
    if (params.has('verbose')) args.push('--verbose');
    startModule(config, args);
    window.Module.preRun.push(() => FS.writeFile('/torqal/run.script', text));
    try {
      await addScript(kTitlePackage + '.js');
      await addScript(kRestPackage + '.js');
      await addScript('torqal.js');
    } catch (e) {
      exitWith(1, 'torqal: cannot load the game: ' + e.message);
    }
  }

  // --- Playing ---------------------------------------------------------------------------------
  async function loadRest() {
    try {
      bar.classList.add('over-title');
      await fetchAll([kRestPackage], progress);
      await addScript(kRestPackage + '.js');
      bar.hidden = true;
      hold.hidden = true;
      document.documentElement.dataset.torqalReady = '1';
    } catch (e) {
      showMessage('The game could not load all its pictures (' + e.message + '). Reload the page to try again.');
    }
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

  async function play() {
    // All at once: the code streams into the compiler while the title's pictures arrive (the
    // bar counts both), the scripts that follow are fetched, and the save is claimed.
    preloadScripts([kTitlePackage + '.js', 'torqal.js']);
    let code = {have: 0, total: 0};
    let data = {have: 0, total: 0};
    const show = () => progress(code.have + data.have, code.total + data.total);
    const compiled = compileCode((have, total) => {
      code = {have, total};
      show();
    });
    compiled.catch(() => {});  // taken up when the game starts
    const loaded = Promise.all([fetchText(kAssetList), fetchAll([kTitlePackage], (have, total) => {
      data = {have, total};
      show();
    })]);
    loaded.catch(() => {});
    // One tab at a time plays on the save, so that two never write over each other.
    if (navigator.locks) {
      const claimed = await new Promise((resolve) => {
        navigator.locks.request('torqal-save', {ifAvailable: true}, (lock) => {
          resolve(lock !== null);
          return lock ? new Promise(() => {}) : undefined;  // held while the page lives
        });
      });
      if (!claimed) {
        showMessage('TORQAL is already open in another tab of this browser: play there, or close it and reload this page.');
        return;
      }
    }
    const saveOpened = openSave('torqal-save');  // read while the rest loads
    let assetList;
    try {
      [assetList] = await loaded;
    } catch (e) {
      showMessage('The game could not load (' + e.message + '). Reload the page to try again.');
      return;
    }
    const config = {
      dataDir: kSaveDir,
      database: 'torqal-save',
      saveOpened,
      compiled,
      assetList,
      fail: (message) => {
        console.error(message);
        showMessage('The game stopped (' + message + '). Reload the page to go on: your progress is kept.');
      },
      onFirstPicture: () => {
        document.documentElement.dataset.torqalTitle = String(performance.now());
        loadRest();
        setTimeout(startSound, 0);  // out of the frame that drew
      },
    };
    const args = ['--data-dir', kSaveDir];
    if (params.has('verbose')) args.push('--verbose');
    startModule(config, args);
    // A hidden or closed page saves what is not saved yet.
    const flush = () => { if (window.Module.calledRun && window.Module._torqal_flush) window.Module._torqal_flush(); };
    window.addEventListener('pagehide', flush);
    try {
      await addScript(kTitlePackage + '.js');
      await addScript('torqal.js');
    } catch (e) {
      showMessage('The game could not load (' + e.message + '). Reload the page to try again.');
    }
  }

  if (scriptMode) runScript();
  else play();
})();
