// Keeps the progress store's folder, /save, in the browser's IndexedDB. Runs
// before the game starts: /save is an in-memory folder, filled from IndexedDB
// before the store opens. After each commit the game asks for a copy
// (Module.whSave.sync()): the files of /save are compared with what the last
// copy wrote, in pieces of CHUNK bytes, and only the pieces that changed are
// written, all in one IndexedDB transaction, so the stored files always match
// one commit of the store, never half of one. A commit of one key changes a
// page of the database and appends a frame to its write-ahead log: about
// 1.5 KB a copy, where writing the files whole cost several hundred KB.
//
// The records: object store "files" holds {size} under each file's name;
// "chunks" holds the pieces under [name, index]. "files" also holds a count
// of the copies under GENERATION: a copy that finds another count there (a
// second tab of the game wrote meanwhile) writes its files whole, so what
// IndexedDB holds is always one tab's files, never a mix of two. A save left by the build
// before this one (Emscripten's IDBFS, database "/save") is taken over at the
// first start and removed once it has been copied here.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var DB_NAME = 'wildhood-save';
  var OLD_DB_NAME = '/save';
  var CHUNK = 512;
  var DIR = '/save';
  var GENERATION = '\u0000generation';
  var s = Module.whSave = {
    busy: false, again: false, synced: 0, bytesWritten: 0, db: null, base: {}, generation: 0,
    oldDbToRemove: false, sync: sync
  };
  FS.mkdir(DIR);

  function warn(what, err) {
    console.error('wildhood: ' + what + ': ' + (err && err.message ? err.message : err));
  }

  // The regular files of /save, by name.
  function files() {
    var out = {};
    FS.readdir(DIR).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = DIR + '/' + name;
      if (FS.isFile(FS.stat(path).mode)) out[name] = FS.readFile(path);
    });
    return out;
  }

  function same(a, b, from, to) {
    if (!b || b.length < to) return false;
    for (var i = from; i < to; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  function chunkRange(name, from) {
    return IDBKeyRange.bound([name, from], [name, Infinity]);
  }

  // Writes what changed in /save since the last copy; one copy at a time.
  function sync() {
    if (!s.db) return;
    if (s.busy) { s.again = true; return; }
    var now = files();
    var tx, written = 0;
    try {
      tx = s.db.transaction(['files', 'chunks'], 'readwrite');
    } catch (e) {
      warn('saving progress in the browser failed', e);
      return;
    }
    s.busy = true;
    var fileStore = tx.objectStore('files'), chunkStore = tx.objectStore('chunks');
    fileStore.get(GENERATION).onsuccess = function (e) {
      var stored = e.target.result || 0;
      // Another tab wrote since this one's last copy: its pieces are not
      // this tab's base, so everything is written.
      var base = stored === s.generation ? s.base : {};
      Object.keys(now).forEach(function (name) {
        var data = now[name], old = base[name];
        for (var at = 0, i = 0; at < data.length; at += CHUNK, i++) {
          var end = Math.min(at + CHUNK, data.length);
          if (old && old.length >= end && same(data, old, at, end)) continue;
          chunkStore.put(data.slice(at, end), [name, i]);
          written += end - at;
        }
        if (!old || old.length !== data.length) {
          fileStore.put({ size: data.length }, name);
          chunkStore.delete(chunkRange(name, Math.ceil(data.length / CHUNK)));
        }
      });
      // Files gone from /save (and, after another tab's copy, any file it
      // left that this tab does not have).
      fileStore.getAllKeys().onsuccess = function (k) {
        k.target.result.forEach(function (name) {
          if (name === GENERATION || name in now) return;
          fileStore.delete(name);
          chunkStore.delete(chunkRange(name, 0));
        });
      };
      fileStore.put(stored + 1, GENERATION);
      tx.oncomplete = function () {
        s.base = now;
        s.generation = stored + 1;
        s.synced++;
        s.bytesWritten += written;
        s.busy = false;
        if (s.oldDbToRemove) {
          s.oldDbToRemove = false;
          indexedDB.deleteDatabase(OLD_DB_NAME);
        }
        if (s.again) { s.again = false; sync(); }
      };
    };
    tx.onabort = function () {
      // What did not reach IndexedDB stays different from s.base, so the
      // next copy writes it.
      warn('saving progress in the browser failed', tx.error);
      s.busy = false;
      if (s.again) { s.again = false; sync(); }
    };
  }

  // Reads the files this store keeps into /save.
  function load(db, done) {
    var tx = db.transaction(['files', 'chunks'], 'readonly');
    var sizes = {}, pieces = {};
    tx.objectStore('files').openCursor().onsuccess = function (e) {
      var c = e.target.result;
      if (!c) return;
      if (c.key === GENERATION) s.generation = c.value;
      else sizes[c.key] = c.value.size;
      c.continue();
    };
    tx.objectStore('chunks').openCursor().onsuccess = function (e) {
      var c = e.target.result;
      if (!c) return;
      (pieces[c.key[0]] = pieces[c.key[0]] || []).push([c.key[1], c.value]);
      c.continue();
    };
    tx.oncomplete = function () {
      Object.keys(sizes).forEach(function (name) {
        var data = new Uint8Array(sizes[name]);
        (pieces[name] || []).forEach(function (p) {
          var at = p[0] * CHUNK;
          if (at < data.length) data.set(p[1].subarray(0, data.length - at), at);
        });
        FS.writeFile(DIR + '/' + name, data);
        s.base[name] = data;
      });
      done(Object.keys(sizes).length);
    };
    tx.onabort = function () { warn('the saved progress could not be loaded', tx.error); done(-1); };
  }

  // The save of the build before this one, taken over when this store has
  // none: its files are written to /save and copied here by the game's first
  // commit (or at once), after which the old database goes.
  function takeOver(done) {
    var req;
    try { req = indexedDB.open(OLD_DB_NAME); } catch (e) { done(); return; }
    var fresh = false;
    req.onupgradeneeded = function () { fresh = true; req.transaction.abort(); };
    req.onerror = function (e) { e.preventDefault(); done(); };
    req.onsuccess = function () {
      var old = req.result;
      if (fresh || !old.objectStoreNames.contains('FILE_DATA')) { old.close(); done(); return; }
      var tx = old.transaction(['FILE_DATA'], 'readonly');
      var found = 0;
      tx.objectStore('FILE_DATA').openCursor().onsuccess = function (e) {
        var c = e.target.result;
        if (!c) return;
        var v = c.value, key = String(c.key);
        if (v && v.contents && key.indexOf(DIR + '/') === 0 && key.lastIndexOf('/') === DIR.length) {
          FS.writeFile(key, new Uint8Array(v.contents));
          found++;
        }
        c.continue();
      };
      tx.oncomplete = function () {
        old.close();
        if (found) s.oldDbToRemove = true;
        done();
      };
      tx.onabort = function () { old.close(); done(); };
    };
  }

  addRunDependency('wildhood-save');
  var finished = false;
  function ready() {
    if (finished) return;
    finished = true;
    removeRunDependency('wildhood-save');
  }
  var req;
  try {
    req = indexedDB.open(DB_NAME, 1);
  } catch (e) {
    warn('progress cannot be kept in this browser', e);
    ready();
    return;
  }
  req.onupgradeneeded = function () {
    var db = req.result;
    if (!db.objectStoreNames.contains('files')) db.createObjectStore('files');
    if (!db.objectStoreNames.contains('chunks')) db.createObjectStore('chunks');
  };
  req.onerror = function (e) {
    e.preventDefault();
    warn('progress cannot be kept in this browser', req.error);
    ready();
  };
  req.onsuccess = function () {
    var db = req.result;
    // Another tab's newer build asks for the database: this one lets go.
    db.onversionchange = function () { db.close(); s.db = null; };
    load(db, function (count) {
      if (count < 0) { ready(); return; }  // unreadable: play without keeping
      s.db = db;
      if (count > 0) { ready(); return; }
      takeOver(function () {
        if (s.oldDbToRemove) sync();
        ready();
      });
    });
  };

  // A phone may end a hidden tab without warning: everything is written when
  // the page is hidden or closed.
  function saveNow() {
    if (Module._wildhood_save_now && runtimeInitialized) Module._wildhood_save_now();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') saveNow();
  });
  window.addEventListener('pagehide', saveNow);
});
