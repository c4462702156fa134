// Runs before the game's main: the saves folder /data is the browser's
// IndexedDB, read in before main opens the store (a run dependency holds
// main back), once this tab is the one game of the browser (the page's
// lock, shell.html). A copy that a hidden or closing page could not finish
// in time was kept in localStorage (synchronous, so it survives the page
// being killed) and wins here.
(function () {
  var FOLDER = '/data';
  var UNSYNCED = 'velmora-unsynced-saves';

  function filesUnder(dir, out) {
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name;
      var mode = FS.stat(path).mode;
      if (FS.isDir(mode)) filesUnder(path, out);
      else if (FS.isFile(mode)) out.push(path);
    });
    return out;
  }

  function toBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  function fromBase64(text) {
    var raw = atob(text);
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i += 1) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  var storage = {
    requested: 0,  // copies asked for
    done: 0,       // the request count the last finished copy covered
    busy: false,
    synced: 0,     // finished copies
    blocked: false,  // the browser keeps no data for this page
    retired: false,  // the game moved to another tab: this one saves nothing
    // Copies /data to IndexedDB; a request during a copy makes one more.
    sync: function () {
      if (storage.blocked || storage.retired) return;
      storage.requested += 1;
      if (storage.busy) return;
      storage.busy = true;
      var run = function () {
        var covers = storage.requested;
        FS.syncfs(false, function (err) {
          if (err) console.warn('velmora: saving to IndexedDB failed: ' + err);
          else storage.done = covers;
          if (storage.requested > covers) { run(); return; }
          storage.busy = false;
          storage.synced += 1;
          if (!err) {
            try { localStorage.removeItem(UNSYNCED); } catch (e) { /* storage blocked */ }
          }
        });
      };
      run();
    },
    // The page is hidden or closing: what IndexedDB may not get in time
    // goes to localStorage now.
    keepUnsynced: function () {
      if (storage.blocked || storage.retired || storage.done >= storage.requested) return;
      try {
        var files = {};
        filesUnder(FOLDER, []).forEach(function (path) { files[path] = toBase64(FS.readFile(path)); });
        localStorage.setItem(UNSYNCED, JSON.stringify(files));
      } catch (e) {
        console.warn('velmora: the last save may be lost: ' + e);
      }
    },
  };
  Module['velmoraStorage'] = storage;

  // The kept copy of a page that went before IndexedDB had its last save.
  function restoreKept() {
    var kept = null;
    try { kept = localStorage.getItem(UNSYNCED); } catch (e) { /* storage blocked */ }
    if (!kept) return;
    try {
      var files = JSON.parse(kept);
      Object.keys(files).forEach(function (path) {
        if (path.indexOf(FOLDER + '/') !== 0) return;
        var dir = path.substring(0, path.lastIndexOf('/'));
        if (dir !== FOLDER) FS.mkdirTree(dir);
        FS.writeFile(path, fromBase64(files[path]));
      });
      // IndexedDB catches up; the kept copy goes once it has.
      storage.sync();
    } catch (e) {
      console.warn('velmora: a save kept by a closing page could not be read: ' + e);
    }
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir(FOLDER);
    FS.mount(IDBFS, {}, FOLDER);
    addRunDependency('velmora-saves');
    var read = function () {
      FS.syncfs(true, function (err) {
        if (err) {
          // Writing back what could not be read would replace the saves
          // with an empty store: this visit keeps nothing, and says so.
          console.warn('velmora: saved games could not be read from IndexedDB: ' + err);
          storage.blocked = true;
          if (window.velmoraPage) velmoraPage.note('storage');
        } else {
          restoreKept();
        }
        removeRunDependency('velmora-saves');
      });
    };
    if (window.velmoraPage) velmoraPage.whenOwner(read);
    else read();
  });
})();
