// Before the program starts (linked into it with --pre-js): the page's save folder is mounted
// over the browser's storage (IndexedDB) and read back, and a run given to watch is written
// where the page's --replay names it. A kept run is copied back to the storage at once.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  if (Module['nfRunBytes']) {
    FS.writeFile('/watch.rep', Module['nfRunBytes']);
    Module['nfRunBytes'] = null;
  }
  if (typeof indexedDB === 'undefined') return;
  try {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
  } catch (e) {
    console.warn('runs: no storage to keep them in: ' + e);
    return;
  }
  addRunDependency('nf-save-folder');
  FS.syncfs(true, function (error) {
    if (error) console.warn('runs: the kept ones cannot be read: ' + error);
    else Module['nfSaveFolder'] = true;
    removeRunDependency('nf-save-folder');
  });
});

// One copy to the storage at a time; a run kept while one is under way is copied after it.
Module['nfRunKept'] = function () {
  var self = Module['nfRunKept'];
  if (self.busy) {
    self.again = true;
    return;
  }
  self.busy = true;
  FS.syncfs(false, function (error) {
    self.busy = false;
    if (error) console.warn('runs: the kept run cannot be stored: ' + error);
    else Module['nfRunsStored'] = (Module['nfRunsStored'] || 0) + 1;
    if (self.again) {
      self.again = false;
      self();
    }
  });
};
