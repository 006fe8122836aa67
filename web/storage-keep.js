// Runs before the game starts: asks the browser to keep the site's storage
// (the saved games in IndexedDB) instead of clearing it when space runs low
// or after days without a visit. Module.whStorageKept is true once the
// browser has promised, false where it refused or cannot promise, and stays
// undefined while it has not answered; the game's pause menu reads it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var storage = typeof navigator !== 'undefined' && navigator.storage;
  if (!storage || !storage.persist || !storage.persisted) {
    Module.whStorageKept = false;
    return;
  }
  storage.persisted().then(function (kept) {
    if (kept) return true;
    return storage.persist();
  }).then(function (kept) {
    Module.whStorageKept = !!kept;
  }, function () {
    Module.whStorageKept = false;
  });
});
