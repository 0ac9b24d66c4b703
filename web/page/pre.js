// Inside torqal.js, before the game starts (emcc --pre-js): where the game's output goes, its
// save folder kept in IndexedDB, and the end of a script's run. The page (page.js) has set
// Module.torqal = {dataDir, database, saveStore, saveOpened, onExit} before this runs.
//
// The save: the store's data folder is an in-memory folder that is filled from IndexedDB before
// the game starts. The game's file layer (engine/platform/WebFileSystem.cpp) names each file it
// changes; a sync writes the current contents of those files, and removes those that are gone,
// in one IndexedDB transaction. A transaction happens whole or not at all, so the browser always
// holds the folder as it was at one instant - what a kill at that instant would leave on a disk,
// which the store recovers from. A failed transaction keeps its names for the next try.

Module['print'] = (line) => console.log(line);
Module['printErr'] = (line) => console.error(line);

Module['torqalSave'] = (function () {
  const config = Module['torqal'] || {};
  const kStore = config.saveStore;
  const save = {
    dir: config.dataDir || null,    // the data folder
    database: config.database || null,  // its IndexedDB database, or null: kept in memory only
    db: null,
    state: 0,             // 0 saved, 1 storage full, 2 storage failed or refused
    unusable: false,      // the database could not be read: never written this session
    busy: false,          // a transaction is running
    wanted: false,        // a sync was asked for since it started
    changed: new Set(),   // file names changed since the last transaction that succeeded
    lastTry: 0,
    idleWaiters: [],
  };

  const nameOf = (path) => (save.dir && path.startsWith(save.dir + '/') ? path.slice(save.dir.length + 1) : null);
  const errorState = (error) => (error && error.name === 'QuotaExceededError' ? 1 : 2);

  function settle() {
    if (save.busy || save.wanted) return;
    const waiters = save.idleWaiters;
    save.idleWaiters = [];
    waiters.forEach((resolve) => resolve());
  }

  function write() {
    save.busy = true;
    save.wanted = false;
    save.lastTry = Date.now();
    const names = Array.from(save.changed);
    save.changed.clear();
    const failed = (error) => {
      if (!save.busy) return;
      save.busy = false;
      names.forEach((name) => save.changed.add(name));  // tried again at the next sync
      save.state = errorState(error);
      console.warn('torqal: the browser did not keep the save:', error && (error.name || error));
      if (save.wanted) setTimeout(() => save.persist(), 1000);
      save.wanted = false;
      settle();
    };
    let tx;
    try {
      tx = save.db.transaction([kStore], 'readwrite');
      const files = tx.objectStore(kStore);
      // All read now, in this one task: the contents of one instant.
      for (const name of names) {
        const path = save.dir + '/' + name;
        let contents = null;
        try {
          contents = FS.readFile(path);
        } catch (e) {
          contents = null;  // removed (or renamed away) since
        }
        if (contents) files.put(contents, name);
        else files.delete(name);
      }
      // Nothing more comes: committed now, not when this task ends (a page being closed may
      // not see its end).
      if (tx.commit) tx.commit();
    } catch (error) {
      failed(error);
      return;
    }
    tx.oncomplete = () => {
      save.busy = false;
      save.state = 0;
      if (save.wanted) save.persist();
      settle();
    };
    tx.onerror = (e) => {
      e.preventDefault();
      failed(tx.error || (e.target && e.target.error));
    };
    tx.onabort = () => failed(tx.error);
  }

  save.status = () => save.state;
  save.changedFile = (path) => {
    const name = nameOf(path);
    if (name !== null && save.database) save.changed.add(name);
  };
  save.persist = () => {
    if (!save.database) return;
    if (save.unusable) {
      save.state = 2;
      return;
    }
    save.wanted = true;
    if (save.busy) return;
    if (save.state !== 0 && Date.now() - save.lastTry < 1000) return;  // failing: once a second
    write();
  };
  // Resolves once nothing is being written or waiting to be.
  save.idle = () => new Promise((resolve) => {
    save.idleWaiters.push(resolve);
    settle();
  });

  // Before the game starts: the folder, filled from the database that the page has opened and
  // read while the code loaded (page.js, openSave: {db, names, files}).
  save.load = () => {
    if (!save.dir) return;
    FS.mkdirTree(save.dir);
    if (!save.database) return;
    Module['addRunDependency']('torqal-save');
    const done = () => Module['removeRunDependency']('torqal-save');
    const refuse = (error) => {
      // Nothing is written this session: a save that could not be read is never replaced.
      save.unusable = true;
      save.state = 2;
      console.warn('torqal: the browser cannot keep the save:', error && (error.name || error));
      done();
    };
    config.saveOpened.then(({db, names, files, readOnly}) => {
      save.db = db;
      try {
        names.forEach((name, i) => {
          if (typeof name === 'string' && !name.includes('/') && name !== '.' && name !== '..')
            FS.writeFile(save.dir + '/' + name, files[i]);
        });
      } catch (error) {
        refuse(error);
        return;
      }
      if (readOnly) {  // this tab could not take the save's lock: it never writes the save
        refuse(new Error('the save\'s lock was refused'));
        return;
      }
      done();
    }, refuse);
  };
  return save;
})();

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(() => Module['torqalSave'].load());

// A script's run is over: its save reaches IndexedDB first, then the page says how it ended.
Module['torqalFinished'] = (status) => {
  const save = Module['torqalSave'];
  save.idle().then(() => {
    if (save.database && save.state !== 0) {  // the last writes failed after the game had finished
      console.error('torqal: the progress could not be saved (the browser refused it)');
      if (status === 0) status = 1;
    }
    console.log('# exit ' + status);
    if (Module['torqal'] && Module['torqal'].onExit) Module['torqal'].onExit(status);
  });
};
