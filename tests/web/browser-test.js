// The web build in a real headless browser (Debian's chromium through puppeteer-core), played
// with touch events on an emulated phone: PLAY, level 1, START, a drag the ship follows, a
// release into slow motion, a blur that pauses, a reload that keeps the saves, a second tab
// that says another copy runs and keeps a marker; the page sideways, on a small phone, offline,
// with a server that never answers; RATE's new tab, the install's manifest and icons, the
// sounds rendered by the worker. Writes screenshots of the phone's screen into SHOTS-DIR.
//   node browser-test.js PAGE-DIR SHOTS-DIR
// Every wait is for a state of the game, with a generous limit; nothing waits a fixed time.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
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

async function open(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`# page error: ${e.message}`));
  await page.setViewport(phone);
  await page.goto(url);
  await until(page, () => window.nfPage && window.nfPage.firstFrameAt > 0);
  return page;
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
  } catch (e) {
    // reported by its step
  } finally {
    await browser.close();
    server.close();
  }
  console.log(failures ? `# ${failures} failed` : '# all passed');
  process.exit(failures ? 1 : 0);
})();
