// The web build's speed goals, measured in Debian's headless chromium (not a test: numbers to
// read). node bench/web-bench.js PAGE-DIR [SECONDS]; needs puppeteer-core on NODE_PATH
// (tools/web-test.sh installs it). Reports:
// - page ready: navigation start to the first game frame, from 127.0.0.1 (goal <= 1 s);
// - game frame: median and 95th percentile of the world's frame on level 20 played by the
//   autopilot (goal p95 <= 2 ms);
// - size: .wasm + .data gzipped (goal <= 2.5 MB);
// - long tasks over 50 ms after the first frame (goal: none).
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const { serve } = require(path.join(__dirname, '..', 'tools', 'web-serve.js'));

const [pageDir, secondsText] = process.argv.slice(2);
const seconds = Number(secondsText || 20);

(async () => {
  const gz = (name) => zlib.gzipSync(fs.readFileSync(path.join(pageDir, name)), { level: 9 }).length;
  const sizes = { wasm: gz('nebula-flock.wasm'), data: gz('nebula-flock.data'), js: gz('nebula-flock.js') };

  const server = await serve(pageDir);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: process.env.NF_CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await page.evaluateOnNewDocument(() => {
    window.nfLongTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.nfLongTasks.push({ at: e.startTime, ms: e.duration });
    }).observe({ type: 'longtask', buffered: true });
  });
  const ready = [];
  for (let i = 0; i < 3; i++) {  // the first load also fills the browser's caches
    await page.goto(base);
    await page.waitForFunction(() => window.nfPage && window.nfPage.firstFrameAt > 0, { timeout: 60000 });
    ready.push(await page.evaluate(() => window.nfPage.firstFrameAt));
  }
  await page.goto(base + '?level=20&autoplay&continues&seed=7&set=coin=1000000&set=power=10&set=maxpower=10');
  await page.waitForFunction(() => window.nfPage && window.nfPage.firstFrameAt > 0, { timeout: 60000 });
  await page.evaluate(() => {
    window.nfFrames = [];
    const sample = () => {
      window.nfFrames.push(Module.ccall('nf_frame_ms', 'number'));
      requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
  });
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const { frames, longTasks, firstFrameAt } = await page.evaluate(() => ({
    frames: window.nfFrames, longTasks: window.nfLongTasks, firstFrameAt: window.nfPage.firstFrameAt,
  }));
  await browser.close();
  server.close();

  const sorted = frames.slice().sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const late = longTasks.filter((t) => t.at > firstFrameAt);
  const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
  console.log(`page ready: ${ready.map((r) => (r / 1000).toFixed(2) + ' s').join(', ')} (goal <= 1 s)`);
  console.log(`game frame on level 20: ${frames.length} frames, median ${at(0.5).toFixed(2)} ms, ` +
    `p95 ${at(0.95).toFixed(2)} ms, max ${sorted[sorted.length - 1].toFixed(2)} ms (goal p95 <= 2 ms)`);
  console.log(`size gzipped: wasm ${mb(sizes.wasm)} + data ${mb(sizes.data)} = ${mb(sizes.wasm + sizes.data)} ` +
    `(goal <= 2.5 MB; js ${mb(sizes.js)} more)`);
  console.log(`long tasks after the first frame: ${late.length}` +
    (late.length ? ` (longest ${Math.max(...late.map((t) => t.ms)).toFixed(0)} ms)` : '') + ' (goal: none)');
})();
