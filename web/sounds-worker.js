// The page's sound worker: renders sound recipes with the game's own synthesizer (its program
// nebula-flock-sounds) off the page's thread, the hurried ones first, and keeps each rendered
// clip in the browser's storage (the native sound cache's files, over IndexedDB), so that a
// later visit only reads them. Answers { name, samples: Int16Array | null }.
'use strict';
const queue = [];
let ready = false, busy = false, unsaved = false;

var Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  nfReady() {
    ready = true;
    pump();
  },
};

self.onmessage = (event) => {
  const { name, recipe, hurry } = event.data;
  const at = queue.findIndex((job) => job.name === name);
  if (hurry) {
    if (at > 0) queue.unshift(queue.splice(at, 1)[0]);
    return;
  }
  if (at < 0) queue.push({ name, recipe });
  pump();
};

function render({ name, recipe }) {
  let block = 0;
  try {
    block = Module.ccall('nf_render', 'number', ['string', 'string'], [name, recipe]);
  } catch (e) {
    console.warn(`sounds: ${name} cannot be rendered: ${e}`);
  }
  if (!block) return null;
  const count = HEAP32[block >> 2];
  if (HEAP32[(block >> 2) + 1] === 0) unsaved = true;
  const samples = HEAP16.slice((block + 8) >> 1, ((block + 8) >> 1) + count);
  Module._free(block);
  return samples;
}

// One clip a turn, so that a hurry that came meanwhile goes next; the new ones are stored once
// the queue is empty.
function pump() {
  if (!ready || busy) return;
  if (!queue.length) {
    if (unsaved) {
      unsaved = false;
      FS.syncfs(false, (error) => { if (error) console.warn('sounds: cannot keep them: ' + error); });
    }
    return;
  }
  busy = true;
  setTimeout(() => {
    const job = queue.shift();
    const samples = render(job);
    self.postMessage({ name: job.name, samples }, samples ? [samples.buffer] : []);
    busy = false;
    pump();
  }, 0);
}

try {
  importScripts('nebula-flock-sounds.js');
} catch (e) {
  // The page answers every sound with none, and the game renders them itself.
  self.postMessage({ failed: String(e) });
}
