// The page around the game's program: sizing, the options of the address, the claim on the
// saves, sound, full screen, pausing and the offline copy.
'use strict';

const canvas = document.getElementById('canvas');
const stage = document.getElementById('stage');
const notice = document.getElementById('notice');
const loading = document.getElementById('loading');
const fullscreenButton = document.getElementById('fullscreen');

// The largest 9:16 box inside the safe area, in whole CSS pixels; the program draws it at
// the device's pixel ratio, so the picture stays sharp.
function fit() {
  const area = stage.getBoundingClientRect();
  const width = Math.max(1, Math.floor(Math.min(area.width, area.height * 9 / 16)));
  const height = Math.max(1, Math.floor(width * 16 / 9));
  canvas.style.width = width + 'px';
  canvas.style.height = height + 'px';
}
fit();
window.addEventListener('resize', fit);  // before the program's own listener, which reads the size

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
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => { notice.hidden = true; }, 10000);
}
notice.addEventListener('pointerdown', () => { notice.hidden = true; });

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

// No page scroll, zoom, selection or long-press menu: the canvas takes every touch.
for (const type of ['touchmove', 'gesturestart', 'dblclick', 'contextmenu'])
  document.addEventListener(type, (e) => { if (e.target !== fullscreenButton) e.preventDefault(); },
    { passive: false });

const canFullscreen = document.fullscreenEnabled || document.webkitFullscreenEnabled;
function updateFullscreenButton() {
  const standalone = matchMedia('(display-mode: standalone), (display-mode: fullscreen)').matches;
  fullscreenButton.hidden = !canFullscreen || standalone ||
    !!(document.fullscreenElement || document.webkitFullscreenElement);
}
fullscreenButton.addEventListener('click', () => {
  const root = document.documentElement;
  const request = root.requestFullscreen || root.webkitRequestFullscreen;
  if (request) Promise.resolve(request.call(root, { navigationUI: 'hide' })).catch(() => {});
  unlockSound();
});
document.addEventListener('fullscreenchange', updateFullscreenButton);
document.addEventListener('webkitfullscreenchange', updateFullscreenButton);
updateFullscreenButton();

// Hidden or left, a level pauses (and while hidden the browser runs no frames at all).
function tellFocus(focused) {
  if (window.Module && Module.calledRun) Module._nf_focus(focused ? 1 : 0);
}
window.addEventListener('blur', () => tellFocus(false));
window.addEventListener('focus', () => tellFocus(true));
document.addEventListener('visibilitychange', () => tellFocus(document.visibilityState === 'visible'));

if ('serviceWorker' in navigator && window.isSecureContext)
  navigator.serviceWorker.register('sw.js').catch(() => {});

window.nfPage = { startedAt: performance.now(), firstFrameAt: 0 };

claimSaves().then((owner) => {
  window.Module = {
    canvas,
    arguments: optionsFromAddress(location.search),
    nfAnotherCopy: !owner,
    nfNotice: showNotice,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => {
      requestAnimationFrame(() => {
        window.nfPage.firstFrameAt = performance.now();
        loading.hidden = true;
        canvas.focus();
      });
    },
    onAbort: (what) => showNotice('The game stopped: ' + what),
  };
  const script = document.createElement('script');
  script.src = 'nebula-flock.js';
  script.onerror = () => showNotice('The game could not be loaded.');
  document.body.appendChild(script);
});
