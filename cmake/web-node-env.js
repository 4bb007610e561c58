// The test programs read the host's environment (NF_DATA_DIR, HOME, TMPDIR) like native ones.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  for (var name in process.env) ENV[name] = process.env[name];
});
