// The packages after the title's, fetched one after the other in the order a player goes (the
// level map, every battle's files, each level's own, the rest: torqal-assets.json "packages",
// web/pack_assets.py), and input held only where the screen a press would act on still waits
// for one (needed, below); a battle entered before its package has come waits at its first
// picture. A press that is held, and a battle that waits, say what is coming and how much of it
// has come. Once everything is in, the game is kept for
// offline play (offline.js, a service worker made by web/build).
//
// page.js calls torqalLoader.start(assets, hooks) once the title shows; hooks:
//   fetch(name, onBytes(have, total)): resolves once the package's bytes are where the game
//       takes them from; mount(name): resolves once its script has put its files in place;
//   state(): the game's state ({scene, currentLevel, ...}); maxLevel(): the levels unlocked;
//   holdFrames(f): the game runs no frame while f() is true (null: none held);
//   bar, barFill, barText: the loading bar's elements; failed(message).
(function () {
  'use strict';

  const kWords = {map: 'the level map', battle: 'the battle', rest: 'the last pictures and sounds'};
  const screenWords = (screen) => kWords[screen] || screen.replace(/^level (\d+)$/, 'level $1');

  function start(assets, hooks) {
    const packages = assets.packages.map((p) => ({...p, have: 0, mounted: false}));
    const root = document.documentElement;
    let waiting = null;  // the press that was held: the packages it waits for

    // The packages the screen now showing needs before a press may act on it (and a battle
    // before it goes on): the title, the level map's; the map, those of every level the player
    // may choose (level N+1 is open once N is won: its background); a battle, those and the
    // battle's (its monsters, effects, dialogs). Any other screen: everything.
    function needed(state) {
      const open = Math.max(hooks.maxLevel() + 1, (state.currentLevel | 0) + 1);
      const upTo = (p, battle) => {
        if (p.screen === 'map') return true;
        if (p.screen === 'battle') return battle;
        const level = /^level (\d+)$/.exec(p.screen);
        return !!level && Number(level[1]) <= open;
      };
      if (state.scene === 'StartLayer') return packages.filter((p) => p.screen === 'map');
      if (state.scene === 'ChooseLevelScene') return packages.filter((p) => upTo(p, false));
      if (state.scene === 'GameLayer') return packages.filter((p) => upTo(p, true));
      return packages;
    }
    function neededNow() {
      try {
        return needed(hooks.state());
      } catch (e) {
        return packages;  // the game cannot say: everything
      }
    }
    const missing = (list) => list.filter((p) => !p.mounted);

    function show() {
      const all = packages.reduce((sum, p) => sum + p.bytes, 0);
      const have = packages.reduce((sum, p) => sum + Math.min(p.have, p.bytes), 0);
      hooks.barFill.style.width = (all ? (100 * have) / all : 100).toFixed(1) + '%';
      if (!waiting) return;
      const left = waiting.filter((p) => !p.mounted);
      if (!left.length) {
        waiting = null;
        hooks.bar.classList.remove('waiting');
        return;
      }
      const total = waiting.reduce((sum, p) => sum + p.bytes, 0);
      const got = waiting.reduce((sum, p) => sum + (p.mounted ? p.bytes : Math.min(p.have, p.bytes)), 0);
      hooks.barText.textContent = `Loading ${screenWords(left[0].screen)}… ${Math.floor((100 * got) / total)}%`;
      hooks.bar.classList.add('waiting');
    }

    // Presses: held while the screen's packages are coming. A press whose start went through
    // is let end, so that no button is left half pressed.
    let pressing = false;
    const kStarts = new Set(['mousedown', 'touchstart', 'pointerdown', 'keydown']);
    const kEnds = new Set(['mouseup', 'touchend', 'touchcancel', 'pointerup', 'keyup', 'click', 'wheel']);
    const kLastOfPress = new Set(['mouseup', 'touchend', 'touchcancel', 'keyup']);
    function gate(e) {
      if (root.dataset.torqalReady === '1') return;
      if (kEnds.has(e.type) && pressing) {
        if (kLastOfPress.has(e.type)) pressing = false;
        return;
      }
      const wanted = missing(neededNow());
      if (!wanted.length) {
        if (kStarts.has(e.type)) pressing = true;
        return;
      }
      e.stopImmediatePropagation();
      if (e.cancelable) e.preventDefault();
      if (kStarts.has(e.type)) {
        waiting = neededNow();
        show();
      }
    }

    // A battle entered before its package has come shows its first picture and waits
    // (engine/platform/WebLoop.cpp asks before each frame), saying what it waits for.
    hooks.holdFrames(() => {
      let state;
      try {
        state = hooks.state();
      } catch (e) {
        return false;
      }
      if (state.scene !== 'GameLayer') return false;
      const wanted = needed(state);
      if (!missing(wanted).length) return false;
      if (!waiting) {
        waiting = wanted;
        show();
      }
      return true;
    });
    for (const type of [...kStarts, ...kEnds]) window.addEventListener(type, gate, {capture: true, passive: false});

    hooks.bar.hidden = false;
    hooks.bar.classList.add('over-title');
    show();
    (async () => {
      for (const p of packages) {
        await hooks.fetch(p.name, (have) => {
          p.have = have;
          show();
        });
        await hooks.mount(p.name);
        p.mounted = true;
        p.have = p.bytes;
        performance.mark('torqal:package ' + p.screen);  // (web/figures.mjs)
        root.dataset.torqalScreens = [root.dataset.torqalScreens, p.screen].filter(Boolean).join(',');
        show();
      }
      root.dataset.torqalReady = '1';
      hooks.holdFrames(null);
      hooks.bar.hidden = true;
      keepOffline();
    })().catch((e) => hooks.failed(e));
  }

  // Everything is in: the service worker keeps this build's files for the next visits (fetched
  // again from the server only when a new build is served, and then whole).
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    // A registration that has a build already asks the server whether there is a newer one
    // (register() alone does not, and the browser's own check after a visit may come late).
    navigator.serviceWorker.register('offline.js')
      .then((registration) => registration.active && registration.update())
      .catch((e) => console.warn('torqal: cannot keep the game for offline play:', e && e.message));
  }

  window.torqalLoader = {start};
})();
