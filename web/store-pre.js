// Runs before the game starts: mounts the folder the browser keeps for the
// progress store (IndexedDB through IDBFS) at /save and loads what an earlier
// visit saved there, so the store opens on the saved game.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('wildhood-save');
  FS.syncfs(true, function (err) {
    if (err) console.error('wildhood: the saved progress could not be loaded: ' + err);
    removeRunDependency('wildhood-save');
  });
});
