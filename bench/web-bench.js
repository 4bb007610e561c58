// The web build on an emulated phone (Debian's headless chromium: 390x844 CSS px at pixel ratio
// 3, touch), its main thread slowed 1x, 4x and 6x as a fast, a mid-range and a low-end phone.
// Numbers to read, not a test:
//   node bench/web-bench.js PAGE-DIR [SECONDS-PER-LEVEL] [RATES]   (defaults: 20, 1,4,6)
// needs puppeteer-core on NODE_PATH (tools/web-test.sh installs it). For each CPU rate, in a
// fresh profile: the cold load (navigation to the first frame and to PLAY on screen, the
// longest task until then, bytes sent once the offline copy is kept), a second load (the same
// with the copy), tap PLAY -> map (its time and longest task), the game's own frame in levels
// 1 and 20 played by the autopilot (p50/p95/p99 and frames over 8 ms a minute, tasks over 100 ms
// during play) and the WebAssembly memory. Goals at 4x: PLAY within 1.5 s (2.5 s at 6x), the
// second load within 1 s, no task above 200 ms (100 ms after the first frame), the first visit
// at most 2.5 MB and a later one at most 50 KB, level 20 p99 at most 4 ms with at most 2 frames
// over 8 ms a minute, memory at most 64 MiB.
'use strict';
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require(path.join(__dirname, '..', 'tools', 'web-serve.js'));

const [pageDir, secondsText, ratesText] = process.argv.slice(2);
if (!pageDir) {
  console.error('usage: web-bench.js PAGE-DIR [SECONDS-PER-LEVEL] [RATES]');
  process.exit(2);
}
const seconds = Number(secondsText || 20);
const rates = (ratesText || '1,4,6').split(',').map(Number);
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const limit = 120000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Bytes the server wrote, counted on its sockets.
function byteCounter(server) {
  let closed = 0;
  const open = new Set();
  server.on('connection', (socket) => {
    open.add(socket);
    socket.on('close', () => { closed += socket.bytesWritten; open.delete(socket); });
  });
  let lastTotal = -1, lastChange = 0;
  const total = () => closed + [...open].reduce((n, s) => n + s.bytesWritten, 0);
  return {
    total,
    // Resolves once nothing was sent for `quietMs` (the offline copy's background work done).
    async settle(quietMs = 1500) {
      for (;;) {
        const now = Date.now(), t = total();
        if (t !== lastTotal) { lastTotal = t; lastChange = now; }
        if (now - lastChange >= quietMs) return t;
        await sleep(100);
      }
    },
  };
}

// Watches each document: long tasks, the first frame and when PLAY is first on screen, with
// nothing of its screen left out (art and labels are made over a few frames).
function watch() {
  window.nfBench = { tasks: [], playAt: 0 };
  const whole = window.nfWhole = () => !Module._nf_screen_waiting || Module._nf_screen_waiting() === 0;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.nfBench.tasks.push({ at: e.startTime, ms: e.duration });
  }).observe({ type: 'longtask', buffered: true });
  const look = () => {
    if (window.Module && Module.calledRun && whole() &&
        Module.ccall('nf_ui_center', 'string', ['string'], ['Home/btnStart']) !== 'null') {
      window.nfBench.playAt = performance.now();
      return;
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

async function load(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.nfBench.playAt > 0 && window.nfPage.firstFrameAt > 0,
    { timeout: limit, polling: 50 });
  return page.evaluate(() => {
    const b = window.nfBench;
    return { first: window.nfPage.firstFrameAt, play: b.playAt,
      longest: Math.max(0, ...b.tasks.filter((t) => t.at <= b.playAt).map((t) => t.ms)) };
  });
}

async function tapPlay(page) {
  const p = await page.evaluate(() => {
    const c = JSON.parse(Module.ccall('nf_ui_center', 'string', ['string'], ['Home/btnStart']));
    const box = document.getElementById('canvas').getBoundingClientRect();
    window.nfBench.tapAt = performance.now();
    return { x: box.left + c.x, y: box.top + c.y };
  });
  await page.touchscreen.tap(p.x, p.y);
  await page.waitForFunction(() => {
    const s = JSON.parse(Module.ccall('nf_state', 'string'));
    if (s.gameManager.screen !== 'map' || !window.nfWhole() || !Module.ccall('nf_ui_center', 'string', ['string'],
      ['SelectLevel/Map/Content/Level1']) || window.nfBench.mapAt) return !!window.nfBench.mapAt;
    window.nfBench.mapAt = performance.now();
    return false;
  }, { timeout: limit, polling: 'raf' });
  await sleep(1000);  // a task that ends after the map shows still counts
  return page.evaluate(() => {
    const b = window.nfBench;
    return { ms: b.mapAt - b.tapAt, longest: Math.max(0, ...b.tasks.filter((t) => t.at >= b.tapAt).map((t) => t.ms)) };
  });
}

async function play(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => {
    if (!window.Module || !Module.calledRun) return false;
    const s = JSON.parse(Module.ccall('nf_state', 'string'));
    return s && s.level && s.level.state === 'PLAY';
  }, { timeout: limit, polling: 100 });
  await page.evaluate(() => {
    window.nfFrames = [];
    window.nfBench.playFrom = performance.now();
    const sample = () => {
      window.nfFrames.push(Module.ccall('nf_frame_ms', 'number'));
      requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
  });
  await sleep(seconds * 1000);
  const { frames, late, memory } = await page.evaluate(() => ({
    frames: window.nfFrames,
    late: window.nfBench.tasks.filter((t) => t.at >= window.nfBench.playFrom && t.ms > 100).length,
    memory: Module.HEAPU8.length,
  }));
  const sorted = frames.slice().sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { p50: at(0.5), p95: at(0.95), p99: at(0.99), over8: frames.filter((f) => f > 8).length * 60 / seconds,
    late, memory };
}

async function measure(browser, base, counter, rate) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error(`# page error: ${e.message}`));
  await page.setViewport(phone);
  await page.evaluateOnNewDocument(watch);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  const r = { rate };
  let before = await counter.settle();
  r.cold = await load(page, base);
  // The offline copy is kept once the page asked its worker, which answers after its check.
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller,
    { timeout: limit, polling: 100 }).catch(() => {});
  r.firstBytes = (await counter.settle()) - before;
  before = await counter.settle();
  r.second = await load(page, base);
  r.secondBytes = (await counter.settle()) - before;
  r.map = await tapPlay(page);
  r.level1 = await play(page, base + '?level=1&autoplay&continues&seed=7');
  r.level20 = await play(page, base + '?level=20&autoplay&continues&seed=7&set=coin=1000000&set=power=10&set=maxpower=10');
  await context.close();
  return r;
}

(async () => {
  const server = await serve(pageDir);
  const counter = byteCounter(server);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: process.env.NF_CHROMIUM || '/usr/bin/chromium', headless: true,
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader', '--mute-audio', '--disable-background-networking', '--disable-component-update'],
  });
  const results = [];
  try {
    for (const rate of rates) results.push(await measure(browser, base, counter, rate));
  } finally {
    await browser.close();
    server.close();
  }
  const s = (ms) => (ms / 1000).toFixed(2) + ' s';
  const ms = (v) => v.toFixed(0) + ' ms';
  const f = (l) => `${l.p50.toFixed(2)} / ${l.p95.toFixed(2)} / ${l.p99.toFixed(2)} ms, ${l.over8.toFixed(1)}/min` +
    (l.late ? `, ${l.late} tasks > 100 ms` : '');
  const kb = (n) => (n >= 1e6 ? (n / 1e6).toFixed(2) + ' MB' : (n / 1e3).toFixed(1) + ' KB');
  const rows = [
    ['cold load: first frame', (r) => s(r.cold.first)],
    ['cold load: PLAY present', (r) => s(r.cold.play)],
    ['cold load: longest task', (r) => ms(r.cold.longest)],
    ['second load: first frame', (r) => s(r.second.first)],
    ['second load: PLAY present', (r) => s(r.second.play)],
    ['second load: longest task', (r) => ms(r.second.longest)],
    ['tap PLAY -> map (longest task)', (r) => `${ms(r.map.ms)} (${ms(r.map.longest)})`],
    ['level 1 frame p50/p95/p99, > 8 ms', (r) => f(r.level1)],
    ['level 20 frame p50/p95/p99, > 8 ms', (r) => f(r.level20)],
    ['wasm memory', (r) => (Math.max(r.level1.memory, r.level20.memory) / 1048576).toFixed(0) + ' MiB'],
    ['bytes sent: first visit', (r) => kb(r.firstBytes)],
    ['bytes sent: second visit', (r) => kb(r.secondBytes)],
  ];
  console.log(`| phone 390x844 @3x | ${results.map((r) => `${r.rate}x CPU`).join(' | ')} |`);
  console.log(`|---|${results.map(() => '---').join('|')}|`);
  for (const [name, cell] of rows) console.log(`| ${name} | ${results.map(cell).join(' | ')} |`);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
