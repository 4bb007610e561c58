// The web build in a real headless browser (Debian's chromium through puppeteer-core), played
// with touch events on an emulated phone: PLAY, level 1, START, a drag the ship follows, a
// release into slow motion, a blur that pauses, a reload that keeps the saves, a second tab
// that says another copy runs and keeps a marker; the page sideways, on a small phone, offline,
// with a server that never answers; RATE's new tab, the install's manifest and icons, the
// sounds rendered by the worker; a level won keeps its run in the browser's storage, WATCH plays
// it, its share link plays it on another phone, its .nfrun file downloads and opens, and a cut
// short, changed or oversized link is refused. Writes screenshots of the phone's screen into
// SHOTS-DIR.
//   node browser-test.js PAGE-DIR SHOTS-DIR
// Every wait is for a state of the game, with a generous limit; nothing waits a fixed time.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const { serve } = require(path.join(__dirname, '..', '..', 'tools', 'web-serve.js'));

const [pageDir, shotsDir] = process.argv.slice(2);
const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const limit = 30000;

let failures = 0;
async function step(name, body) {
  try {
    await body();
    console.log(`ok - ${name}`);
  } catch (e) {
    failures++;
    console.log(`not ok - ${name}\n  ${String(e && e.stack || e).split('\n').join('\n  ')}`);
    throw e;
  }
}

const state = (page) => page.evaluate(() => JSON.parse(Module.ccall('nf_state', 'string')));
const until = (page, fn, arg) => page.waitForFunction(fn, { timeout: limit, polling: 50 }, arg);
const stateIs = (page, test) =>
  until(page, `(() => { if (!window.Module || !Module.calledRun) return false;
    const s = JSON.parse(Module.ccall('nf_state', 'string')); return s !== null && (${test})(s); })()`);

// The page point (CSS pixels) of a canvas object or of a point of the world.
async function pagePoint(page, call, ...args) {
  return page.evaluate((call, args) => {
    const types = args.map((a) => (typeof a === 'number' ? 'number' : 'string'));
    const p = JSON.parse(Module.ccall(call, 'string', types, args));
    if (!p) return null;
    const box = document.getElementById('canvas').getBoundingClientRect();
    return { x: box.left + p.x, y: box.top + p.y };
  }, call, args);
}

async function tap(page, objectPath) {
  await until(page, (p) => JSON.parse(Module.ccall('nf_ui_center', 'string', ['string'], [p])) !== null, objectPath);
  const p = await pagePoint(page, 'nf_ui_center', objectPath);
  await page.touchscreen.tap(p.x, p.y);
}

async function shipOnPage(page) {
  const s = await state(page);
  return pagePoint(page, 'nf_world_to_page', s.ship.x, s.ship.y);
}

// The buttons on screen, each with the rectangle it takes touches over, in page CSS pixels.
const touchTargets = (page) => page.evaluate(() => {
  const box = document.getElementById('canvas').getBoundingClientRect();
  return JSON.parse(Module.ccall('nf_touch_targets', 'string')).map((t) => ({ ...t, x: box.left + t.x, y: box.top + t.y }));
});
function assertTouchable(targets, where) {
  assert.ok(targets.length > 0, `buttons on ${where}`);
  for (const t of targets)
    assert.ok(t.w >= 48 && t.h >= 48, `${t.path} on ${where} takes touches over ${t.w.toFixed(1)}x${t.h.toFixed(1)} CSS px`);
}

async function open(browser, url, viewport = phone) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => {
    page.errors = (page.errors || 0) + 1;
    console.log(`# page error: ${e.message}`);
  });
  await page.setViewport(viewport);
  await page.goto(url);
  await until(page, () => window.nfPage && window.nfPage.firstFrameAt > 0);
  return page;
}

// A run watched to its end: the frame count, where this build stopped playing it otherwise ("" when
// it did not), and the level as it ended.
const runLength = 200000;  // a won level 1 plays about 95 s of frames
async function watchedToTheEnd(page) {
  await page.waitForFunction(() => window.nfRuns && nfRuns.over, { timeout: runLength, polling: 200 });
  return page.evaluate(() => ({ ...nfRuns.over, level: JSON.parse(Module.ccall('nf_state', 'string')).level }));
}
// A run watched at 4x (two taps on the speed button) from its bar to its end, where it must stand
// in `level`'s state (the level as it was won), with no difference on the way.
async function watchAt4x(page, where, shot, level) {
  await page.waitForSelector('#watch-speed');
  await page.click('#watch-speed');
  await page.click('#watch-speed');
  assert.strictEqual(await page.$eval('#watch-speed', (b) => b.textContent), '4×');
  await assertBarTouchable(page, where);
  await whole(page);
  await page.screenshot({ path: path.join(shotsDir, shot) });
  const end = await watchedToTheEnd(page);
  assert.strictEqual(end.mismatch, '');
  assert.deepStrictEqual(end.level, level);
}
// Every art and label of the screen made (a picture leaves out what is not made yet).
const whole = (page) => until(page, () => Module._nf_screen_waiting() === 0);
// Why the run asked for was refused, as the page says it (another notice, such as the saves held
// by another tab, may stand over it by now).
const refusal = (page) =>
  page.waitForFunction(() => window.nfRuns && nfRuns.problem, { timeout: limit, polling: 50 }).then((h) => h.jsonValue());

// The watch bar's buttons, each at least 48 CSS px on this page's phone.
async function assertBarTouchable(page, where) {
  const sizes = await page.$$eval('#watchbar button', (bs) => bs.map((b) => {
    const r = b.getBoundingClientRect();
    return { id: b.id, w: r.width, h: r.height, inside: r.left >= 0 && r.right <= innerWidth && r.bottom <= innerHeight };
  }));
  assert.strictEqual(sizes.length, 5, `watch bar buttons on ${where}`);
  for (const b of sizes)
    assert.ok(b.w >= 48 && b.h >= 48 && b.inside, `${b.id} on ${where} is ${b.w.toFixed(1)}x${b.h.toFixed(1)} CSS px`);
  // The bar stands in its own strip, below the picture.
  const overlap = await page.evaluate(() =>
    document.getElementById('canvas').getBoundingClientRect().bottom - document.getElementById('watchbar').getBoundingClientRect().top);
  assert.ok(overlap <= 0.5, `the watch bar covers ${overlap.toFixed(1)} px of the picture on ${where}`);
}

(async () => {
  const server = await serve(pageDir);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: process.env.NF_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
      '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    let page;
    await step('the page starts on the home screen with the seeded coins', async () => {
      page = await open(browser, base + '?set=coin=1234&seed=7');
      await stateIs(page, (s) => s.gameManager && s.gameManager.screen === 'home');
      assert.strictEqual((await state(page)).gameManager.coin, 1234);
      const box = await page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        const c = document.getElementById('canvas');
        return { w: r.width, h: r.height, pw: c.width, ph: c.height, scrollable: document.scrollingElement.scrollHeight > innerHeight };
      });
      assert.ok(Math.abs(box.w / box.h - 9 / 16) < 0.01, `canvas is 9:16: ${JSON.stringify(box)}`);
      assert.strictEqual(box.pw, Math.floor(box.w * phone.deviceScaleFactor), 'canvas drawn at the pixel ratio');
      assert.strictEqual(box.scrollable, false);
      await page.screenshot({ path: path.join(shotsDir, 'web-home.png') });
    });

    await step('tap PLAY, level 1 and START begins level 1', async () => {
      await tap(page, 'Home/btnStart');
      await stateIs(page, (s) => s.gameManager.screen === 'map');
      await tap(page, 'SelectLevel/Map/Content/Level1');
      await tap(page, 'SelectLevel/PanelShop/btnStart');
      await stateIs(page, (s) => s.gameManager.screen === 'play' && s.level && s.level.state === 'PLAY' && s.ship);
      await until(page, () => Module.ccall('nf_ui_center', 'string', ['string'], ['Loading']) === 'null');
      assert.strictEqual((await state(page)).level.map, 1);
    });

    await step('a dragged ship follows the finger and a lifted finger slows the game', async () => {
      // The ship flies in first; it is held once it stands where it will stay.
      await until(page, () => {
        const s = JSON.parse(Module.ccall('nf_state', 'string'));
        const here = s.ship.x + ',' + s.ship.y, last = window.nfLastShip;
        if (!last || last.here !== here) window.nfLastShip = { here, frame: s.frame };
        return last && last.here === here && s.frame >= last.frame + 10;
      });
      const start = await shipOnPage(page);
      await page.touchscreen.touchStart(start.x, start.y);  // on the ship: held, full speed
      await until(page, () => Module.ccall('nf_time_scale', 'number') === 1);
      const moves = 12, dx = 90, dy = -120;
      for (let i = 1; i <= moves; i++)
        await page.touchscreen.touchMove(start.x + (dx * i) / moves, start.y + (dy * i) / moves);
      await until(page, (want) => {
        const s = JSON.parse(Module.ccall('nf_state', 'string'));
        const p = JSON.parse(Module.ccall('nf_world_to_page', 'string', ['number', 'number'], [s.ship.x, s.ship.y]));
        const box = document.getElementById('canvas').getBoundingClientRect();
        return Math.hypot(box.left + p.x - want.x, box.top + p.y - want.y) < 12;
      }, { x: start.x + dx, y: start.y + dy });
      await page.touchscreen.touchEnd();
      await until(page, () => Module.ccall('nf_time_scale', 'number') < 1);
      await page.screenshot({ path: path.join(shotsDir, 'web-play.png') });
    });

    await step('losing focus pauses the level', async () => {
      await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
      await stateIs(page, (s) => s.level.state === 'PAUSE');
      await tap(page, 'GamePlay/PanelPause/Frame/checkSound');
      await stateIs(page, (s) => s.gameManager.sound === false);
      await page.screenshot({ path: path.join(shotsDir, 'web-pause.png') });
    });

    await step('a reload keeps the coins and the switch changed in play', async () => {
      const before = (await state(page)).store;
      await page.goto(base);
      await until(page, () => window.nfPage && window.nfPage.firstFrameAt > 0);
      await stateIs(page, (s) => s.gameManager && s.gameManager.screen === 'home');
      const after = await state(page);
      assert.strictEqual(after.gameManager.coin, 1234);
      assert.strictEqual(after.gameManager.sound, false);
      assert.deepStrictEqual(after.store, before);
      assert.strictEqual(await page.evaluate(() => document.getElementById('notice').hidden), true);
    });

    await step('a second tab says another copy runs and still shows the saves', async () => {
      const second = await open(browser, base);
      await until(second, () => !document.getElementById('notice').hidden);
      const text = await second.evaluate(() => document.getElementById('notice').textContent);
      assert.match(text, /another copy of the game is running/);
      await stateIs(second, (s) => s.gameManager && s.gameManager.coin === 1234);
      // The notice goes; a small marker says for as long as the tab runs that nothing is saved.
      assert.strictEqual(await second.evaluate(() => document.getElementById('unsaved').hidden), false);
      assert.strictEqual(await page.evaluate(() => document.getElementById('unsaved').hidden), true);
      await second.screenshot({ path: path.join(shotsDir, 'web-second-tab.png') });
      await second.close();
    });

    await step('the first save asks the browser to keep the storage', async () => {
      await until(page, () => window.nfPage.persisted !== undefined && navigator.storage.persisted !== undefined);
      assert.strictEqual(await page.evaluate(() => typeof window.nfPage.persisted), 'boolean');
    });

    await step('the sounds are rendered by the worker, none by the page', async () => {
      await until(page, () => window.nfPage.soundsFromWorker >= 18);
      assert.strictEqual(await page.evaluate(() => window.nfPage.soundsRenderedHere), 0);
    });

    await step('RATE opens the store page in a new tab from the touch itself', async () => {
      // Caught before it leaves: the test opens nothing outside this machine.
      await page.evaluate(() => {
        window.nfOpened = [];
        window.open = (url, target) => {
          window.nfOpened.push({ url, target, fromTouch: navigator.userActivation.isActive });
          return null;
        };
      });
      await tap(page, 'Home/btnRate');
      await until(page, () => window.nfOpened.length > 0);
      const links = JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'data', 'Links.json'), 'utf8'));
      assert.deepStrictEqual(await page.evaluate(() => window.nfOpened), [{
        url: `${links.storeHost}/store/apps/details?id=${links.applicationId}`, target: '_blank', fromTouch: true }]);
    });

    await step('the manifest installs with PNG icons of their sizes', async () => {
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepStrictEqual(installabilityErrors, []);
      const manifest = JSON.parse(fs.readFileSync(path.join(pageDir, 'nebula-flock.webmanifest'), 'utf8'));
      assert.ok(manifest.id && manifest.screenshots.length > 0);
      const wanted = [...manifest.icons.filter((i) => i.type === 'image/png'),
        { src: 'apple-touch-icon.png', sizes: '180x180' }];
      assert.ok(manifest.icons.some((i) => i.purpose === 'maskable' && i.type === 'image/png'));
      for (const icon of wanted) {
        const png = fs.readFileSync(path.join(pageDir, icon.src));
        assert.strictEqual(png.toString('latin1', 1, 4), 'PNG', icon.src);
        assert.strictEqual(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
      }
    });

    await step('sideways on a phone the page asks to turn it; upright the game is back', async () => {
      await page.setViewport({ ...phone, width: 844, height: 390 });
      await until(page, () => getComputedStyle(document.getElementById('turn')).display !== 'none');
      await page.screenshot({ path: path.join(shotsDir, 'web-turned.png') });
      await page.setViewport(phone);
      await until(page, () => getComputedStyle(document.getElementById('turn')).display === 'none');
    });

    await step('on a 360x560 phone every button takes touches over 48 CSS px', async () => {
      await page.setViewport({ ...phone, width: 360, height: 560 });
      await stateIs(page, (s) => s.gameManager.screen === 'home');
      await until(page, () => document.getElementById('canvas').getBoundingClientRect().height < 560);
      const full = await page.evaluate(() => {
        const b = document.getElementById('fullscreen');
        return b.hidden ? null : { b: b.getBoundingClientRect().toJSON(), c: document.getElementById('canvas').getBoundingClientRect().toJSON() };
      });
      if (full) {
        assert.ok(full.b.width >= 48 && full.b.height >= 48, 'the full-screen button');
        assert.ok(full.b.top >= full.c.bottom || full.b.left >= full.c.right, `the full-screen button is beside the game: ${JSON.stringify(full)}`);
      }
      assertTouchable(await touchTargets(page), 'the home screen');
      await page.screenshot({ path: path.join(shotsDir, 'web-small-home.png') });
      await tap(page, 'Home/btnStart');
      await stateIs(page, (s) => s.gameManager.screen === 'map');
      await until(page, () => Module.ccall('nf_ui_center', 'string', ['string'], ['SelectLevel/Map/Content/Level1']) !== 'null');
      assertTouchable(await touchTargets(page), 'the map');
      await tap(page, 'SelectLevel/Map/Content/Level1');
      await until(page, () => Module.ccall('nf_ui_center', 'string', ['string'], ['SelectLevel/PanelShop/btnStart']) !== 'null');
      assertTouchable(await touchTargets(page), 'the shop panel');
      await tap(page, 'SelectLevel/PanelShop/btnStart');
      await stateIs(page, (s) => s.gameManager.screen === 'play' && s.level && s.level.state === 'PLAY');
      assertTouchable(await touchTargets(page), 'a level');
      await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
      await stateIs(page, (s) => s.level.state === 'PAUSE');
      await until(page, () => Module.ccall('nf_ui_center', 'string', ['string'], ['GamePlay/PanelPause/Frame/checkSound']) !== 'null');
      assertTouchable(await touchTargets(page), 'the pause panel');
      await page.screenshot({ path: path.join(shotsDir, 'web-small-pause.png') });
      await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
      await page.setViewport(phone);
    });

    await step('offline, a reload plays from the kept copy', async () => {
      const sw = fs.readFileSync(path.join(pageDir, 'sw.js'), 'utf8');
      const files = JSON.parse(/const FILES = (\[[^\]]*\])/.exec(sw)[1].replace(/'/g, '"'));
      await page.waitForFunction(async (count) => {
        if (!navigator.serviceWorker.controller) return false;
        return (await (await caches.open('nebula-flock')).keys()).length === count;
      }, { timeout: limit, polling: 200 }, files.length);
      await page.setOfflineMode(true);
      await page.goto(base);
      await until(page, () => window.nfPage && window.nfPage.firstFrameAt > 0);
      await stateIs(page, (s) => s.gameManager && s.gameManager.screen === 'home' && s.gameManager.coin === 1234);
      await page.setOfflineMode(false);
    });

    await step('with a server that never answers, a launch plays within 2 s', async () => {
      server.hang = true;
      await page.goto(base, { waitUntil: 'domcontentloaded' });
      await stateIs(page, (s) => s.gameManager && s.gameManager.screen === 'home');
      const ms = await page.evaluate(() => performance.now());
      assert.ok(ms < 2000, `home screen after ${ms.toFixed(0)} ms`);
      server.hang = false;
    });

    // Runs, in a browser context of their own: a player whose first win is the run kept.
    const runs = await (browser.createBrowserContext ? browser.createBrowserContext() : browser.createIncognitoBrowserContext());
    const small = { ...phone, width: 360, height: 560 };
    let won, link, watch;
    await step('a level won on the page keeps its run in the browser\'s storage, and a reload keeps it', async () => {
      page = await open(runs, base + '?level=1&autoplay&seed=3');
      await page.waitForFunction(() => (Module.nfRunsStored || 0) > 0, { timeout: runLength, polling: 200 });
      won = (await state(page)).level;
      assert.strictEqual(won.state, 'NEXTLEVEL');
      const kept = await page.evaluate(() => Module.FS.readFile('/save/runs/level1.rep', { encoding: 'utf8' }));
      assert.ok(kept.startsWith('nebula-flock-replay '), 'the kept run is a recording');
      await page.goto(base + '?start=map');
      await until(page, () => window.nfPage && window.nfPage.firstFrameAt > 0);
      assert.strictEqual(await page.evaluate(() => Module.FS.readFile('/save/runs/level1.rep', { encoding: 'utf8' })), kept);
      await tap(page, 'SelectLevel/Map/Content/Level1');
      await until(page, () => Module.ccall('nf_ui_center', 'string', ['string'], ['SelectLevel/PanelShop/btnWatch']) !== 'null');
      for (const viewport of [small, phone]) {
        await page.setViewport(viewport);
        const where = `the level panel at ${viewport.width}x${viewport.height}`;
        // The picture fits the new screen, and the game has drawn a few frames at its size.
        await until(page, () => {
          const r = document.getElementById('canvas').getBoundingClientRect();
          return r.bottom <= innerHeight && r.right <= innerWidth && r.width > 0.8 * Math.min(innerWidth, innerHeight * 9 / 16);
        });
        const frame = (await state(page)).frame;
        await stateIs(page, `(s) => s.frame > ${frame + 3} && s.gameManager.screen === 'map'`);
        await whole(page);
        const targets = await touchTargets(page);
        assert.ok(targets.some((t) => t.path.endsWith('PanelShop/btnWatch')), `WATCH on ${where}`);
        assertTouchable(targets, where);
        await page.screenshot({ path: path.join(shotsDir, `web-level-panel-watch-${viewport.width}x${viewport.height}.png`) });
      }
    });

    await step('WATCH plays the kept run at 4x to the state it was won in; BACK returns to the map', async () => {
      await tap(page, 'SelectLevel/PanelShop/btnWatch');
      await page.waitForFunction(() => /\?watch=1$/.test(location.href) && window.nfPage && nfPage.firstFrameAt > 0,
        { timeout: limit, polling: 50 });
      await watchAt4x(page, '390x844', 'web-watch.png', won);
      await page.screenshot({ path: path.join(shotsDir, 'web-watch-end.png') });
      link = await page.evaluate(() => nfRuns.shareLink());
      await page.click('#watch-back');
      await stateIs(page, (s) => s.gameManager && s.gameManager.screen === 'map');
    });

    await step('the share link plays the run on another phone (360x560) to the same state', async () => {
      assert.ok(/#run=[A-Za-z0-9_-]+$/.test(link), 'a link with the run in its fragment');
      watch = await open(browser, link, small);
      await watchAt4x(watch, '360x560', 'web-watch-360x560.png', won);
      assert.ok(!watch.errors, 'no page error');
    });

    await step('SAVE downloads the run as a .nfrun file, and OPEN plays that file', async () => {
      const folder = fs.mkdtempSync(path.join(shotsDir, 'download-'));
      const cdp = await watch.target().createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
      await watch.click('#watch-save');
      const file = path.join(folder, 'shared-run.nfrun');
      for (let i = 0; i < 200 && !fs.existsSync(file); i++) await new Promise((r) => setTimeout(r, 50));
      const bytes = fs.readFileSync(file);
      assert.deepStrictEqual([bytes[0], bytes[1]], [0x1f, 0x8b], 'a .nfrun is gzip');
      const kept = await page.evaluate(() => Module.FS.readFile('/save/runs/level1.rep', { encoding: 'utf8' }));
      assert.strictEqual(zlib.gunzipSync(bytes).toString(), kept);
      const [chooser] = await Promise.all([watch.waitForFileChooser(), watch.click('#watch-open')]);
      await Promise.all([watch.waitForNavigation(), chooser.accept([file])]);
      await until(watch, () => window.nfPage && nfPage.firstFrameAt > 0 && window.nfRuns.watching);
      await watch.waitForFunction(() => JSON.parse(Module.ccall('nf_watch_state', 'string')).frame > 60,
        { timeout: limit, polling: 50 });
      fs.rmSync(folder, { recursive: true, force: true });
      await watch.close();
    });

    await step('a cut-short, changed, oversized or hostile link says why and the game starts', async () => {
      const fragment = link.slice(link.indexOf('#run=') + 5);
      const packed = (text) => zlib.gzipSync(Buffer.from(text)).toString('base64url');
      const cases = [
        ['cut short', fragment.slice(0, Math.floor(fragment.length / 8) * 4), /damaged/],
        ['cut short mid-letter', fragment.slice(0, Math.floor(fragment.length / 4) * 4 + 1), /cut short or changed/],
        ['one letter changed', fragment.slice(0, 400) + (fragment[400] === 'A' ? 'B' : 'A') + fragment.slice(401), /damaged/],
        ['not base64url', fragment.slice(0, 40) + '%20!', /not a run/],
        ['inflates past 64 MiB', zlib.gzipSync(Buffer.alloc(65 << 20)).toString('base64url'), /more than 64 MiB/],
        ['not a recording', packed('hello'), /cannot be played/],
        ['options a run never carries', packed('nebula-flock-replay 1\nargs --record /x\n'), /cannot be played/],
      ];
      for (const [what, text, why] of cases) {
        const bad = await open(browser, base + '#run=' + text);
        const said = await refusal(bad);
        assert.match(said, why, `${what}: ${said}`);
        await stateIs(bad, (s) => s.gameManager && s.gameManager.screen === 'home');
        assert.strictEqual(await bad.evaluate(() => location.hash), '', `${what}: the link is cleared`);
        assert.ok(!bad.errors, `${what}: no page error`);
        if (what === 'cut short') await bad.screenshot({ path: path.join(shotsDir, 'web-link-refused.png') });
        await bad.close();
      }
    });
  } catch (e) {
    // reported by its step
  } finally {
    await browser.close();
    server.close();
  }
  console.log(failures ? `# ${failures} failed` : '# all passed');
  process.exit(failures ? 1 : 0);
})();
