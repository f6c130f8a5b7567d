// Browser tests of the web build: the static site served from loopback with
// no special headers, driven in Debian's headless Chromium through
// puppeteer-core. Run: node --test tests/web/ (after scripts/web/build.sh).
//   GLIMMORA_WEB_SITE  the site folder (default build-web/site)
//   GLIMMORA_DESKTOP   the desktop program, for its headless run of the same scripts (default build/src/app/glimmora)
//   GLIMMORA_CHROMIUM  the browser (default /usr/lib/chromium/chromium)
//   GLIMMORA_FRIENDS_SERVER  the local friends service (default: beside the desktop program's tree)
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {execFileSync, spawn} = require('node:child_process');
const {serveSite} = require('./site_server');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');
const site = process.env.GLIMMORA_WEB_SITE || path.join(root, 'build-web/site');
const desktop = process.env.GLIMMORA_DESKTOP || path.join(root, 'build/src/app/glimmora');
const friendsServer = process.env.GLIMMORA_FRIENDS_SERVER ||
    path.resolve(path.dirname(desktop), '../../tools/friends-server/friends-server');
const chromium = process.env.GLIMMORA_CHROMIUM || '/usr/lib/chromium/chromium';
const data = path.join(__dirname, 'data');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let server, browser, base;
const extra = {};  // files the server hands out beside the site (desktop screenshots)

before(async () => {
  server = await serveSite(site, extra);
  base = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--headless=new', '--enable-unsafe-swiftshader', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  browser = await puppeteer.launch({executablePath: chromium, headless: 'new', args});
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// A page in a fresh profile (its own IndexedDB) with the given command-line words and files.
async function openGame({args = [], files = {}, phone = false, context} = {}) {
  const ctx = context || (await browser.createBrowserContext());
  const page = await ctx.newPage();
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.lines.push('pageerror: ' + e.message));
  if (phone) {
    await page.emulate({viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
                        userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile Safari/537.36'});
  } else {
    await page.setViewport({width: 480, height: 864, deviceScaleFactor: 1});
  }
  await page.evaluateOnNewDocument((a, f) => { window.glimmoraArgs = a; window.glimmoraFiles = f; }, args, files);
  const response = await page.goto(base);
  assert.ok(response.ok(), `${base}: HTTP ${response.status()} (site ${site})`);
  await page.waitForFunction('window.glimmoraFirstFrame', {timeout: 30000})
      .catch((e) => assert.fail(`no first frame: ${e.message}\n${page.lines.join('\n')}`));
  page.context_ = ctx;
  return page;
}

async function status(page) {
  const line = await page.evaluate(() => Module.ccall('glimmora_web_status', 'string', [], []));
  const fields = {line};
  for (const m of line.matchAll(/(\w+)=(\S+)/g)) fields[m[1]] = /^-?\d+$/.test(m[2]) ? Number(m[2]) : m[2];
  return fields;
}

// Waits until the status satisfies pred (the frames run in real time).
async function until(page, pred, what, ms = 10000) {
  const end = Date.now() + ms;
  let s;
  while (Date.now() < end) {
    s = await status(page);
    if (pred(s)) return s;
    await sleep(100);
  }
  assert.fail(`${what}: still ${s && s.line}\n${page.lines.join('\n')}`);
}

function desktopRun(script, extraArgs = []) {
  const out = execFileSync(desktop, ['--headless', '--script', script, ...extraArgs],
                           {env: {...process.env, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'dummy'},
                            stdio: ['ignore', 'pipe', 'ignore']});
  return out.toString().split('\n').find((l) => l.startsWith('summary '));
}

// Replays a script in the page; resolves with its summary line once the run ends.
async function browserReplay(name, extraFiles = {}) {
  const text = fs.readFileSync(path.join(data, name), 'utf8');
  const page = await openGame({args: ['--script', '/' + name], files: {['/' + name]: text, ...extraFiles}});
  await page.waitForFunction('window.glimmoraEnded', {timeout: 60000});
  const summary = page.lines.find((l) => l.startsWith('summary '));
  return {page, summary};
}

test('the menu is drawn as the desktop draws the same frame', async (t) => {
  const png = path.join(fs.mkdtempSync('/tmp/glimmora-web-'), 'menu.png');
  desktopRun(path.join(data, 'menu.script'), ['--screenshot', png]);
  extra['/__desktop/menu.png'] = png;
  const {page, summary} = await browserReplay('menu.script');
  assert.match(summary, /^summary mode=menu .*frames=40 /);
  // Per pixel, the largest channel difference; text is shaped without
  // HarfBuzz in the browser, so a few glyph edges differ.
  const cmp = await page.evaluate(async () => {
    const img = new Image();
    img.src = '/__desktop/menu.png';
    await img.decode();
    const c = document.getElementById('canvas');
    const off = new OffscreenCanvas(img.width, img.height).getContext('2d');
    off.drawImage(img, 0, 0);
    const want = off.getImageData(0, 0, img.width, img.height).data;
    const got = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let differing = 0, sum = 0;
    for (let i = 0; i < want.length; i += 4) {
      const d = Math.max(Math.abs(want[i] - got[i]), Math.abs(want[i + 1] - got[i + 1]), Math.abs(want[i + 2] - got[i + 2]));
      sum += d;
      if (d > 24) ++differing;
    }
    return {w: img.width, h: img.height, cw: c.width, ch: c.height, differing, mean: sum / (want.length / 4)};
  });
  assert.deepEqual([cmp.cw, cmp.ch], [cmp.w, cmp.h], 'canvas and desktop frame sizes');
  const share = cmp.differing / (cmp.w * cmp.h);
  t.diagnostic(`menu: ${cmp.differing} of ${cmp.w * cmp.h} pixels differ by more than 24, mean difference ${cmp.mean.toFixed(3)}`);
  assert.ok(share < 0.01 && cmp.mean < 1.5, `differing pixels ${cmp.differing} (${(100 * share).toFixed(2)} %), mean ${cmp.mean.toFixed(2)}`);
  await page.context_.close();
});

test('a script replays in the page to the desktop summary, and its keys move the pieces', async () => {
  const keys = await browserReplay('keys.script');
  const still = await browserReplay('no_keys.script');
  assert.equal(keys.summary, desktopRun(path.join(data, 'keys.script')));
  assert.equal(still.summary, desktopRun(path.join(data, 'no_keys.script')));
  assert.notEqual(keys.summary, still.summary, 'the keys changed nothing');
  await keys.page.context_.close();
  await still.page.context_.close();
});

test('a tap on Play starts a game; live input, recorded in the page, replays to the same line on the desktop', async () => {
  const page = await openGame({args: ['--seed', '5', '--record', '/live.script']});
  await sleep(300);
  await page.mouse.click(385, 300);  // Play
  await until(page, (s) => s.mode === 'shower', 'no game after the tap');
  await sleep(600);
  for (const key of ['ArrowUp', 'ArrowLeft', 'ArrowLeft', 'Space']) {
    await page.keyboard.press(key);
    await sleep(250);
  }
  await sleep(500);
  await page.evaluate(() => Module.ccall('glimmora_web_finish', null, [], []));
  await page.waitForFunction('window.glimmoraEnded');
  const summary = page.lines.find((l) => l.startsWith('summary '));
  const script = await page.evaluate(() => FS.readFile('/live.script', {encoding: 'utf8'}));
  for (const want of [/ touch-down 0 /, / touch-up 0 /, / key-down up/, / key-down left/, / key-down space/])
    assert.match(script, want);
  const file = path.join(fs.mkdtempSync('/tmp/glimmora-web-'), 'live.script');
  fs.writeFileSync(file, script);
  assert.equal(desktopRun(file), summary);
  await page.context_.close();
});

test('on a phone (390 x 844, pixel ratio 3) the canvas has every pixel and a touch plays', async () => {
  const page = await openGame({phone: true, args: ['--record', '/phone.script']});
  const size = await page.evaluate(() => [canvas.width, canvas.height]);
  assert.deepEqual(size, [1170, 2532]);
  await sleep(300);
  await page.touchscreen.tap(301, 293);  // Play
  await until(page, (s) => s.mode === 'shower', 'no game after the touch');
  const script = await page.evaluate(() => FS.readFile('/phone.script', {encoding: 'utf8'}));
  assert.match(script, /^window 1170x2532$/m);
  assert.match(script, / touch-down 0 /);
  await page.context_.close();
});

test('losing the focus pauses a game and the pause panel stays when it comes back', async () => {
  const page = await openGame();
  await sleep(300);
  await page.mouse.click(385, 300);
  const playing = await until(page, (s) => s.mode === 'shower' && s.halted === 0, 'no running game');
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  const away = await until(page, (s) => s.halted === 1, 'blur did not pause');
  await sleep(500);
  assert.equal((await status(page)).frames, away.frames, 'frames ran on in the background');
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
  const back = await until(page, (s) => s.frames > away.frames + 10, 'frames did not come back');
  assert.equal(back.halted, 1);
  assert.ok(playing.frames < away.frames);
  await page.context_.close();
});

test('a reload keeps the lives and switches', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await openGame({context: ctx});
  await sleep(300);
  await page.mouse.click(385, 300);
  await until(page, (s) => s.mode === 'shower', 'no game');
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
  await until(page, (s) => s.halted === 1, 'no pause panel');
  await sleep(500);
  await page.mouse.click(195, 797);  // the panel's sound switch
  await until(page, (s) => s.sound === 0, 'sound still on');
  await page.mouse.click(150, 653);  // home: the abandoned game costs a life
  const left = await until(page, (s) => s.lives === 4, 'no life spent');
  // The change reaches IndexedDB by itself (a write-out follows each committed change).
  const changedAt = await page.evaluate(() => Date.now());
  await page.waitForFunction((t) => !Module.glimmoraSyncing && Module.glimmoraSyncedAt > t, {timeout: 10000}, changedAt);
  await page.reload();
  await page.waitForFunction('window.glimmoraFirstFrame', {timeout: 30000});
  const again = await status(page);
  assert.equal(again.lives, left.lives);
  assert.equal(again.lives, 4);
  assert.equal(again.sound, 0);
  await ctx.close();
});

test('the browser back button is the back key: nothing in a game, the end on the menu', async () => {
  const page = await openGame();
  await sleep(300);
  await page.mouse.click(385, 300);
  const playing = await until(page, (s) => s.mode === 'shower', 'no game');
  await page.evaluate(() => history.back());
  const later = await until(page, (s) => s.frames > playing.frames + 30, 'the game stopped');
  assert.equal(later.ended, 0, 'back ended the program in a game');
  assert.equal(later.mode, 'shower');
  await page.context_.close();

  const menu = await openGame();
  await sleep(300);
  await menu.evaluate(() => history.back());
  await menu.waitForFunction('window.glimmoraEnded', {timeout: 10000});
  assert.equal((await status(menu)).ended, 1);
  await menu.context_.close();
});

test('a resized or turned page is laid out again at its new size', async () => {
  const page = await openGame({args: ['--record', '/turn.script']});
  await sleep(300);
  await page.mouse.click(385, 300);
  const before = await until(page, (s) => s.mode === 'shower', 'no game');
  await page.setViewport({width: 864, height: 480, deviceScaleFactor: 2});  // turned, and a sharper screen
  await page.waitForFunction(() => canvas.width === 1728 && canvas.height === 960, {timeout: 10000});
  const after = await until(page, (s) => s.frames > before.frames + 30, 'no frames after the turn');
  assert.equal(after.mode, 'shower');
  const script = await page.evaluate(() => FS.readFile('/turn.script', {encoding: 'utf8'}));
  assert.match(script, /^\d+ resize 1728 960$/m);
  // Drawn at the new size: the right half holds the game, not a blank strip.
  const painted = await page.evaluate(() => {
    const d = canvas.getContext('2d').getImageData(1300, 0, 400, 960).data;
    let lit = 0;
    for (let i = 0; i < d.length; i += 4) lit += d[i] + d[i + 1] + d[i + 2] > 60;
    return lit / (d.length / 4);
  });
  assert.ok(painted > 0.5, `right side painted ${painted}`);
  assert.deepEqual(page.lines.filter((l) => l.startsWith('pageerror')), []);
  await page.context_.close();
});

// The friends service on a free loopback port of its own: another origin
// than the site's, so every request of the page is a cross-origin one.
async function startFriendsServer() {
  const child = spawn(friendsServer, ['--port', '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  const root = await new Promise((resolve, reject) => {
    let out = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`friends-server ended (${code}) before serving`)));
    child.stdout.on('data', (d) => {
      out += d;
      const m = /--friends-url (\S+)/.exec(out);
      if (m) resolve(m[1]);
    });
  });
  const stats = async () => (await fetch(new URL('/stats', root))).json();
  return {root, stats, stop: () => child.kill()};
}

test('through the page\'s fetch, the invite panel fills with friends from another origin and an invitation arrives', async (t) => {
  const friends = await startFriendsServer();
  t.after(friends.stop);
  const page = await openGame({args: ['--friends-url', friends.root]});
  await sleep(300);
  assert.equal((await status(page)).friends, -1);
  await page.mouse.click(440, 830);  // the menu's invite button
  // Three pages of the 120 generated friends, one every two seconds.
  const filled = await until(page, (s) => s.friends === 120, 'the friends did not all arrive', 20000);
  assert.equal(filled.mode, 'menu');
  // Their pictures came from the service too.
  const before = await friends.stats();
  assert.ok(before.requests >= 3 + 6, `only ${before.requests} requests reached the service`);
  assert.equal(before.invitations, 0);
  await page.mouse.click(101, 182);  // the first friend's box
  await sleep(300);
  await page.mouse.click(240, 763);  // Invite
  const end = Date.now() + 10000;
  let after = before;
  while (after.invitations === 0 && Date.now() < end) {
    await sleep(200);
    after = await friends.stats();
  }
  assert.deepEqual([after.invitations, after.invitedFriends], [1, 1], page.lines.join('\n'));
  assert.deepEqual(page.lines.filter((l) => /libcurl|pageerror|Access-Control|CORS/.test(l)), []);
  await page.context_.close();
});

test('with the friends service gone, the invite panel stays empty and the page goes on', async (t) => {
  const friends = await startFriendsServer();
  const root = friends.root;
  friends.stop();
  await sleep(300);  // the port is closed now
  const page = await openGame({args: ['--friends-url', root]});
  await sleep(300);
  await page.mouse.click(440, 830);
  const open = await until(page, (s) => s.friends === 0, 'no invite panel');
  await sleep(2500);  // past the failed first page and the next try
  const later = await until(page, (s) => s.frames > open.frames + 60, 'no frames after the failed page');
  assert.deepEqual([later.friends, later.ended], [0, 0]);
  t.diagnostic(page.lines.filter((l) => /friend|network|fetch|ERR_/i.test(l)).join(' | '));
  assert.deepEqual(page.lines.filter((l) => /libcurl|pageerror/.test(l)), []);
  await page.context_.close();
});
