// Figures of the web build in headless Chromium (software GL, loopback):
// navigation to the first menu frame (median of 5 fresh profiles), the bytes
// before the first frame (gzipped, as a static host would send them), and
// the browser's CPU per frame (DevTools TaskDuration over 300 frames) at
// menu rest and in a running game.
//   node bench/web/web_figures.js [SITE]   (default build-web/site)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const root = path.resolve(__dirname, '../..');
const {serveSite} = require(path.join(root, 'tests/web/site_server'));
const puppeteer = require(path.join(root, 'tests/web/node_modules/puppeteer-core'));
const site = process.argv[2] || path.join(root, 'build-web/site');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function cpuPerFrame(page, frames) {
  const frameCount = () => page.evaluate(() => Number(/frames=(\d+)/.exec(Module.ccall('glimmora_web_status', 'string', [], []))[1]));
  const m0 = await page.metrics(), f0 = await frameCount();
  while ((await frameCount()) < f0 + frames) await sleep(50);
  const m1 = await page.metrics(), f1 = await frameCount();
  return (1000 * (m1.TaskDuration - m0.TaskDuration)) / (f1 - f0);
}

(async () => {
  const first = ['index.html', 'glimmora.js', 'glimmora.wasm', 'content.js', 'content.data'];
  let gz = 0;
  for (const f of first) gz += zlib.gzipSync(fs.readFileSync(path.join(site, f)), {level: 6}).length;
  const later = zlib.gzipSync(fs.readFileSync(path.join(site, 'music.data'))).length;
  console.log(`before the first frame: ${(gz / 1e6).toFixed(2)} MB gzipped (${first.join(', ')}); music after it: ${(later / 1e6).toFixed(2)} MB`);

  const server = await serveSite(site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--headless=new', '--enable-unsafe-swiftshader', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: '/usr/lib/chromium/chromium', headless: 'new', args});
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.setViewport({width: 480, height: 864});
    await page.goto(base);
    await page.waitForFunction('window.glimmoraFirstFrame', {timeout: 30000});
    times.push(await page.evaluate('window.glimmoraFirstFrame'));
    await ctx.close();
  }
  times.sort((a, b) => a - b);
  console.log(`navigation to the first menu frame: median ${times[2].toFixed(0)} ms (of ${times.map((t) => t.toFixed(0)).join(', ')})`);

  for (const [label, viewport] of [['480x864, ratio 1', {width: 480, height: 864, deviceScaleFactor: 1}],
                                   ['390x844, ratio 3', {width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true}]]) {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.setViewport(viewport);
    await page.goto(base);
    await page.waitForFunction('window.glimmoraFirstFrame', {timeout: 30000});
    await sleep(2000);
    const rest = await cpuPerFrame(page, 300);
    if (viewport.hasTouch) await page.touchscreen.tap(301, 293); else await page.mouse.click(385, 300);
    await sleep(2500);
    const play = await cpuPerFrame(page, 300);
    console.log(`${label}: browser CPU per frame ${rest.toFixed(2)} ms at menu rest, ${play.toFixed(2)} ms in a game (the guided first game, piece falling)`);
    await ctx.close();
  }
  await browser.close();
  server.close();
})();
