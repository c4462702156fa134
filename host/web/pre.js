// Runs before the game's main: the saves folder is the browser's IndexedDB,
// read in before main opens the store (a run dependency holds main back).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  Module['velmoraStorage'] = { busy: false, again: false, synced: 0, loaded: false };
  addRunDependency('velmora-saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('velmora: saved games could not be read from IndexedDB: ' + err);
    Module['velmoraStorage'].loaded = true;
    removeRunDependency('velmora-saves');
  });
});
