// The page around the game's program: loading with its progress, sizing (and the turn-your-
// phone screen), the options of the address, the claim on the saves and the marker while they
// are not kept, sound (rendered by a worker), full screen, pausing, links and the offline copy.
'use strict';

const canvas = document.getElementById('canvas');
const stage = document.getElementById('stage');
const notice = document.getElementById('notice');
const unsaved = document.getElementById('unsaved');
const loading = document.getElementById('loading');
const fullscreenButton = document.getElementById('fullscreen');

// The full-screen button's strip (a 48 px button and its margins), taken from the play field only
// when no letterbox beside the picture can hold it.
const RESERVE = 56;

const pausedBy = new Set();  // what keeps the level paused: 'hidden', 'blur', 'turned'
function tellFocus() {
  if (window.Module && Module.calledRun) Module._nf_focus(pausedBy.size ? 0 : 1);
}
function pauseFor(reason, paused) {
  const had = pausedBy.size;
  if (paused) pausedBy.add(reason); else pausedBy.delete(reason);
  if (!had !== !pausedBy.size) tellFocus();
}

// A phone held sideways (touch first, a short landscape screen); a wide desktop window keeps
// the letterbox.
const coarse = matchMedia('(pointer: coarse)');
function phoneTurned() {
  return coarse.matches && innerWidth > innerHeight && innerHeight < 600;
}

// The largest 9:16 box inside the safe area, in whole CSS pixels; the program draws it at
// the device's pixel ratio, so the picture stays sharp.
function fitBox(width, height) {
  const w = Math.max(1, Math.floor(Math.min(width, height * 9 / 16)));
  return { w, h: Math.max(1, Math.floor(w * 16 / 9)) };
}
function fit() {
  const turned = phoneTurned();
  document.body.classList.toggle('turned', turned);
  pauseFor('turned', turned);
  stage.style.setProperty('--reserve', '0px');
  const area = stage.getBoundingClientRect();
  let reserve = 0, box = fitBox(area.width, area.height);
  // While a run is watched, runs.js's bar takes the strip, across the whole width.
  const watching = document.body.classList.contains('watching');
  if ((watching || !fullscreenButton.hidden) && (area.height - box.h) / 2 < RESERVE &&
      (watching || (area.width - box.w) / 2 < RESERVE)) {
    reserve = RESERVE;
    box = fitBox(area.width, area.height - reserve);
    stage.style.setProperty('--reserve', reserve + 'px');
  }
  canvas.style.width = box.w + 'px';
  canvas.style.height = box.h + 'px';
  placeNotice();
}

// A notice stands in the band above the picture when it fits there, else below the top row of
// buttons (SETTINGS and the coins stay in sight).
function placeNotice() {
  if (notice.hidden) return;
  const area = stage.getBoundingClientRect(), picture = canvas.getBoundingClientRect();
  const band = picture.top - area.top, height = notice.offsetHeight;
  const top = band >= height + 8 ? (band - height) / 2 : band + picture.height * 0.11;
  document.documentElement.style.setProperty('--notice-top', Math.floor(top) + 'px');
}
window.addEventListener('resize', fit);  // before the program's own listener, which reads the size
coarse.addEventListener('change', fit);

// ?level=3&seed=7&autoplay -> --level 3 --seed 7 --autoplay, with --platform web unless given.
function optionsFromAddress(search) {
  const args = [];
  for (const [key, value] of new URLSearchParams(search)) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  }
  if (!args.includes('--platform')) args.push('--platform', 'web');
  return args;
}

let noticeTimer = 0;
function showNotice(text) {
  notice.textContent = text;
  notice.hidden = false;
  placeNotice();
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => { notice.hidden = true; }, 10000);
}
notice.addEventListener('pointerdown', () => { notice.hidden = true; });

// While progress cannot be saved (another tab holds the saves, the browser refuses them) a small
// marker stays; a tap on it says why.
function showUnsaved(why) {
  unsaved.title = why;
  unsaved.hidden = false;
  showNotice(why);
}
unsaved.addEventListener('pointerdown', () => showNotice(unsaved.title));

// At the first save the page asks the browser to keep its storage (else it may clear it when
// the phone runs short of space).
let askedToPersist = false;
function askToPersist() {
  if (askedToPersist || !navigator.storage || !navigator.storage.persist) return;
  askedToPersist = true;
  navigator.storage.persisted().then((kept) => kept || navigator.storage.persist())
    .then((kept) => { window.nfPage.persisted = kept; }, () => {});
}

// One tab owns the saves. Web Locks where the page is a secure context (https, localhost);
// elsewhere (a phone on the local network over http) the tabs ask each other on a channel.
function claimSaves() {
  if (navigator.locks) {
    return new Promise((resolve) => {
      navigator.locks.request('nebula-flock-saves', { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        return lock ? new Promise(() => {}) : undefined;  // held for the page's whole life
      }).catch(() => resolve(true));
    });
  }
  if (!window.BroadcastChannel) return Promise.resolve(true);
  const channel = new BroadcastChannel('nebula-flock-saves');
  return new Promise((resolve) => {
    let answered = false;
    channel.onmessage = (e) => { if (e.data === 'here') answered = true; };
    channel.postMessage('who');
    setTimeout(() => {
      if (answered) {
        channel.close();
        resolve(false);
        return;
      }
      channel.onmessage = (e) => { if (e.data === 'who') channel.postMessage('here'); };
      resolve(true);
    }, 300);
  });
}

// Browsers start sound only after a touch, a click or a key: each one resumes it.
function unlockSound() {
  const context = window.Module && Module.SDL2 && Module.SDL2.audioContext;
  if (context && context.state !== 'running') context.resume();
}
for (const type of ['touchend', 'pointerup', 'keydown'])
  document.addEventListener(type, unlockSound, { capture: true, passive: true });

// The sounds are rendered by a worker; a page that cannot start it answers each with none, and
// the program renders them itself.
let soundWorker = null, soundWorkerFailed = false;
const soundsOut = new Set();
function answerSound(name, samples) {
  if (!samples || !samples.length) {
    window.nfPage.soundsRenderedHere++;
    Module.ccall('nf_sound_arrived', null, ['string', 'number'], [name, 0]);
    return;
  }
  window.nfPage.soundsFromWorker++;
  const at = Module._nf_sound_buffer(samples.length);
  Module.HEAP16.set(samples, at >> 1);
  Module.ccall('nf_sound_arrived', null, ['string', 'number'], [name, samples.length]);
}
function soundWorkerFails(why) {
  if (soundWorkerFailed) return;
  soundWorkerFailed = true;
  console.warn('sounds: no worker (' + why + '): the game renders them');
  for (const name of soundsOut) answerSound(name, null);
  soundsOut.clear();
}
function renderSound(name, recipe, hurry) {
  if (soundWorkerFailed || !window.Worker) return false;
  if (!soundWorker) {
    try {
      soundWorker = new Worker('sounds-worker.js');
    } catch (e) {
      soundWorkerFailed = true;
      return false;
    }
    soundWorker.onmessage = (e) => {
      if (e.data.failed) return soundWorkerFails(e.data.failed);
      soundsOut.delete(e.data.name);
      answerSound(e.data.name, e.data.samples);
    };
    soundWorker.onerror = (e) => soundWorkerFails(e.message || 'it stopped');
  }
  if (!hurry) soundsOut.add(name);
  soundWorker.postMessage({ name, recipe, hurry });
  return true;
}

// RATE and MORE GAMES open the store's page in a new tab from the touch's own event (a browser
// lets only that open one): a press and a release on the same link button.
function linkAt(e) {
  if (!window.Module || !Module.calledRun || e.target !== canvas) return '';
  const box = canvas.getBoundingClientRect();
  return Module.ccall('nf_link_at', 'string', ['number', 'number'], [e.clientX - box.left, e.clientY - box.top]);
}
let pressedLink = '';
window.addEventListener('pointerdown', (e) => { pressedLink = linkAt(e); }, true);
window.addEventListener('pointerup', (e) => {
  const link = linkAt(e);
  if (link && link === pressedLink) window.open(new URL(link, location.href).href, '_blank', 'noopener');
  pressedLink = '';
}, true);

// No page scroll, zoom, selection or long-press menu: the canvas takes every touch.
for (const type of ['touchmove', 'gesturestart', 'dblclick', 'contextmenu'])
  document.addEventListener(type, (e) => { if (e.target !== fullscreenButton) e.preventDefault(); },
    { passive: false });

const canFullscreen = document.fullscreenEnabled || document.webkitFullscreenEnabled;
function updateFullscreenButton() {
  const standalone = matchMedia('(display-mode: standalone), (display-mode: fullscreen)').matches;
  fullscreenButton.hidden = !canFullscreen || standalone ||
    !!(document.fullscreenElement || document.webkitFullscreenElement);
  fit();
}
fullscreenButton.addEventListener('click', () => {
  const root = document.documentElement;
  const request = root.requestFullscreen || root.webkitRequestFullscreen;
  unlockSound();
  if (!request) return;
  // Full screen lets a phone hold the game upright whichever way it is turned.
  Promise.resolve(request.call(root, { navigationUI: 'hide' }))
    .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('portrait'))
    .catch(() => {});
});
document.addEventListener('fullscreenchange', updateFullscreenButton);
document.addEventListener('webkitfullscreenchange', updateFullscreenButton);
updateFullscreenButton();

// Hidden, left or turned sideways, a level pauses (and while hidden the browser runs no frames).
window.addEventListener('blur', () => pauseFor('blur', true));
window.addEventListener('focus', () => pauseFor('blur', false));
document.addEventListener('visibilitychange', () => pauseFor('hidden', document.visibilityState !== 'visible'));

// Loading: the data's download as it goes, then the program's start.
const loadingText = loading.querySelector('span');
const loadingBar = loading.querySelector('.bar > div');
const loadingDetail = loading.querySelector('small');
function setProgress(fraction, detail) {
  loadingBar.style.width = Math.round(fraction * 100) + '%';
  loading.setAttribute('aria-valuenow', String(Math.round(fraction * 100)));
  loadingDetail.textContent = detail;
}
function statusOf(text) {
  const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
  if (m && Number(m[2]) > 0) {
    const mb = (n) => (n / 1e6).toFixed(1);
    setProgress(0.1 + 0.8 * Number(m[1]) / Number(m[2]), `${mb(Number(m[1]))} of ${mb(Number(m[2]))} MB`);
  } else if (text === '') {
    loadingText.textContent = 'Starting…';
    setProgress(0.95, '');
  }
}

// The offline copy: a worker keeps the files and checks for a new version in the background,
// once the game runs (so the first visit downloads each file once, and no launch waits).
function startOfflineCopy() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready).then((registration) => {
    navigator.serviceWorker.addEventListener('message', (e) => {
      if (e.data === 'updated') showNotice('A new version is ready: it starts the next time you open the game.');
    });
    if (registration.active) registration.active.postMessage('check');
  }).catch(() => {});
}

// What the tests and the bench read: times since the navigation, where the sounds came from,
// whether the browser keeps the storage (undefined until asked).
window.nfPage = { startedAt: performance.now(), firstFrameAt: 0, wholeAt: 0, persisted: undefined, soundsFromWorker: 0,
  soundsRenderedHere: 0, notice: showNotice };

// Made at the synthesizer's rate, so that the sound device takes it as it is and no clip needs
// resampling on the page's thread; in a task of its own while the program downloads, as the
// page's first one costs a slow phone's thread well over 100 ms.
window.Module = {};
setTimeout(() => {
  try {
    window.Module.SDL2 = { audioContext: new AudioContext({ sampleRate: 44100 }) };
  } catch (e) {
    // No sound device: the game plays silent.
  }
}, 0);

setProgress(0.05, '');
// A run to watch (runs.js) is read from the address before the program starts.
Promise.all([claimSaves(), nfRuns.ready]).then(([owner]) => {
  Object.assign(window.Module, {
    canvas,
    arguments: nfRuns.arguments || optionsFromAddress(location.search),
    nfRunBytes: nfRuns.bytes,
    nfWatch: nfRuns.watchKept,
    nfRunRefused: nfRuns.refused,
    nfAnotherCopy: !owner,
    nfNotice: showNotice,
    nfUnsaved: showUnsaved,
    nfSaved: askToPersist,
    nfRenderSound: renderSound,
    setStatus: statusOf,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => {
      // The game's first frame: its state is there once a frame has run. The loading notice
      // stays until that screen is whole (its art is made over a few frames).
      requestAnimationFrame(function firstFrame() {
        if (Module.ccall('nf_state', 'string') === 'null') return requestAnimationFrame(firstFrame);
        window.nfPage.firstFrameAt = performance.now();
        canvas.focus();
        tellFocus();
        nfRuns.started();
        setTimeout(startOfflineCopy, 0);
        requestAnimationFrame(function whole() {
          if (Module._nf_screen_waiting() > 0) return requestAnimationFrame(whole);
          window.nfPage.wholeAt = performance.now();
          loading.hidden = true;
        });
      });
    },
    onAbort: (what) => showNotice('The game stopped: ' + what),
  });
  const script = document.createElement('script');
  script.src = 'nebula-flock.js';
  script.onerror = () => showNotice('The game could not be loaded.');
  document.body.appendChild(script);
});
