// The page around the game. To play: the save is claimed (one tab at a time), the game's code
// and the title's pictures load under a loading bar, the game starts, and the rest of its
// pictures and sounds follow while the title is up (input waits for them). To run a driver
// script (index.html?script=URL&clock=T&data=NAME): everything loads, the script runs headless
// as `torqal --headless --script` does, each line it prints is one console.log, and the run ends
// with "# exit N".
(function () {
  'use strict';

  const kTitlePackage = 'torqal-title.data';
  const kRestPackage = 'torqal.data';
  const kStandInPackage = 'torqal-standins.data';
  const kSaveDir = '/torqal/save';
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

  // --- Input waits while the rest of the pictures arrive ------------------------------------
  const holdKeys = (e) => {
    if (!hold.hidden) {
      e.stopImmediatePropagation();
      e.preventDefault();
    }
  };
  window.addEventListener('keydown', holdKeys, true);
  window.addEventListener('keyup', holdKeys, true);

  function removeStandIns(folder) {
    for (const name of FS.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const path = folder + '/' + name;
      const node = FS.stat(path);
      if (FS.isDir(node.mode)) removeStandIns(path);
      else if (node.size === 0) FS.unlink(path);
    }
  }

  // --- The game's module -----------------------------------------------------------------------
  function startModule(config, args) {
    window.Module = {
      canvas: document.getElementById('canvas'),
      torqal: config,
      noImageDecoding: true,  // the game decodes its own pictures and sounds
      noAudioDecoding: true,
      locateFile: (path) => path,
      getPreloadedPackage: (name) => {
        const bytes = buffers[name];
        delete buffers[name];
        // Until the rest arrives, its files have empty stand-ins (web/pack_assets.py): they go
        // now, and the real files take their names at once, in this same task.
        if (name === kRestPackage && window.Module.calledRun) removeStandIns('/assets');
        return bytes;
      },
      // The code is compiled as it arrives (config.wasm: its response, counted by the bar).
      instantiateWasm: config.wasm ? (imports, receive) => {
        WebAssembly.instantiateStreaming(config.wasm, imports).then(
          (result) => receive(result.instance, result.module),
          (error) => config.fail('torqal: cannot start the game: ' + error));
        return {};
      } : undefined,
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
    let text;
    try {
      const response = await fetch(url.href, {credentials: 'same-origin'});
      if (!response.ok || new URL(response.url).origin !== window.location.origin) throw new Error(response.status);
      text = await response.text();
    } catch (e) {
      fail('torqal: cannot read the script ' + given);
      return;
    }
    try {
      await fetchAll([kTitlePackage, kRestPackage], () => {});
    } catch (e) {
      exitWith(1, 'torqal: cannot load the game: ' + e.message);
      return;
    }
    // A script's save is a database of its own: no script reads or changes the player's.
    const memory = data === 'memory';
    const dataDir = memory ? '/torqal/memory' : '/torqal/script/' + data;
    const config = {
      dataDir,
      database: memory ? null : 'torqal-script-' + data,
      fail: (message) => exitWith(1, message),
    };
    const args = ['--headless', '--script', '/torqal/run.script', '--data-dir', dataDir];
    if (params.has('clock')) args.push('--clock', params.get('clock'));
    if (params.has('verbose')) args.push('--verbose');
    startModule(config, args);
    window.Module.preRun = [() => {
      FS.mkdirTree('/torqal');
      FS.writeFile('/torqal/run.script', text);
    }];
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

  // The sound's context is made while the game loads (making one takes a while), and starts
  // with the first touch, click or key, as browsers require; the game's audio takes it over.
  function prepareSound() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    let context;
    try {
      context = new Context();
    } catch (e) {
      return null;
    }
    const unlock = () => {
      if (context.state !== 'suspended') return;
      context.resume().then(() => {
        if (context.state === 'running') {
          for (const type of ['pointerdown', 'touchend', 'click', 'keydown']) window.removeEventListener(type, unlock, true);
        }
      }, () => {});
    };
    for (const type of ['pointerdown', 'touchend', 'click', 'keydown']) window.addEventListener(type, unlock, true);
    return context;
  }

  async function play() {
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
    // The code streams into the compiler while the title's pictures arrive; the bar counts both.
    let sound = null;
    let wasm;
    try {
      const counted = {have: 0, total: 0};
      const asked = fetch('torqal.wasm', {credentials: 'same-origin'});
      sound = prepareSound();  // while the code is on its way
      const response = await asked;
      if (!response.ok) throw new Error('torqal.wasm: ' + response.status + ' ' + response.statusText);
      counted.total = Number(response.headers.get('Content-Length')) || 0;
      const [toCompiler, toBar] = response.body.tee();
      wasm = new Response(toCompiler, {headers: {'Content-Type': 'application/wasm'}});
      const reader = toBar.getReader();
      let data = {have: 0, total: 0};
      const show = () => progress(counted.have + data.have, counted.total + data.total);
      (async () => {
        for (;;) {
          const {done, value} = await reader.read();
          if (done) break;
          counted.have += value.length;
          show();
        }
      })();
      await fetchAll([kTitlePackage, kStandInPackage], (have, total) => {
        data = {have, total};
        show();
      });
    } catch (e) {
      showMessage('The game could not load (' + e.message + '). Reload the page to try again.');
      return;
    }
    const config = {
      dataDir: kSaveDir,
      database: 'torqal-save',
      wasm,
      fail: (message) => {
        console.error(message);
        showMessage('The game stopped (' + message + '). Reload the page to go on: your progress is kept.');
      },
      onFirstPicture: () => {
        document.documentElement.dataset.torqalTitle = String(performance.now());
        loadRest();
      },
    };
    const args = ['--data-dir', kSaveDir];
    if (params.has('verbose')) args.push('--verbose');
    startModule(config, args);
    if (sound) window.Module.SDL2 = {audioContext: sound};
    // A hidden or closed page saves what is not saved yet.
    const flush = () => { if (window.Module.calledRun && window.Module._torqal_flush) window.Module._torqal_flush(); };
    window.addEventListener('pagehide', flush);
    try {
      await addScript(kTitlePackage + '.js');
      await addScript(kStandInPackage + '.js');
      await addScript('torqal.js');
    } catch (e) {
      showMessage('The game could not load (' + e.message + '). Reload the page to try again.');
    }
  }

  if (scriptMode) runScript();
  else play();
})();
