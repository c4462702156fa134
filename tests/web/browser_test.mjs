// The browser build in a real headless Chromium (the system's, driven by
// puppeteer-core): the menu draws its play button, a piece dragged by touch
// lands on the board, a game saved when the page hides comes back after a
// reload, and the page starts again with its server gone (service worker).
// A page error, a console error or a missing file fails the run at once.
//
//   node browser_test.mjs SITE_DIR [SHOTS_DIR]
// Prints a few figures (start-up time, frame rate) as "web: ..." lines.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, '../../build/web/site'));
const shots = process.argv[3] ? path.resolve(process.argv[3]) : null;
const chromium = process.env.VELMORA_CHROMIUM || '/usr/bin/chromium';
const server = path.join(here, '../../tools/web_server.py');
const STEP_TIMEOUT_MS = 60000;

let browser = null;
let serverProcess = null;
let passed = 0;

function cleanUp() {
  if (serverProcess) serverProcess.kill('SIGTERM');
  serverProcess = null;
  if (browser) browser.process()?.kill('SIGKILL');
}

function fail(message) {
  console.error(`web: FAILED: ${message}`);
  console.log(`${passed} passed, 1 failed`);
  cleanUp();
  process.exit(1);
}

function ok(what) {
  passed += 1;
  console.log(`web: ok: ${what}`);
}

async function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
    s.on('error', reject);
  });
}

async function startServer(port) {
  serverProcess = spawn('python3', [server, site, '127.0.0.1', String(port)], { stdio: ['ignore', 'ignore', 'pipe'] });
  serverProcess.stderr.on('data', () => {});  // request log
  for (let i = 0; i < 100; i += 1) {
    const up = await new Promise((resolve) => {
      const c = net.connect(port, '127.0.0.1', () => { c.end(); resolve(true); });
      c.on('error', () => resolve(false));
    });
    if (up) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  fail('the web server did not start');
}

function stopServer() {
  serverProcess.kill('SIGTERM');
  serverProcess = null;
}

// Fails the run on anything a player would see go wrong.
function watch(page, phase) {
  page.on('pageerror', (e) => fail(`${phase}: page error: ${e.message}`));
  page.on('console', (m) => {
    const text = m.text();
    if (m.type() === 'error') fail(`${phase}: console error: ${text}`);
    if (process.env.VELMORA_WEB_VERBOSE || /warning|cannot|missing|could not/i.test(text)) console.log(`web: page says: ${text}`);
  });
  page.on('response', (r) => {
    if (r.status() >= 400) fail(`${phase}: ${r.status()} for ${r.url()}`);
  });
  page.on('requestfailed', (r) => {
    // A reload cancels what was still on its way; that is no missing file.
    if (r.failure()?.errorText === 'net::ERR_ABORTED') return;
    fail(`${phase}: request failed: ${r.url()} (${r.failure()?.errorText})`);
  });
}

async function probe(page) {
  return page.evaluate(() => {
    const m = window.Module;
    if (!m || !m.calledRun || !m._velmora_web_probe) return null;
    return JSON.parse(m.UTF8ToString ? m.UTF8ToString(m._velmora_web_probe()) : '{}');
  });
}

async function until(page, what, test) {
  const start = Date.now();
  for (;;) {
    const p = await probe(page);
    if (p && test(p)) return p;
    if (Date.now() - start > STEP_TIMEOUT_MS) fail(`timed out waiting for ${what} (last probe: ${JSON.stringify(p)})`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

async function tap(page, [x, y]) {
  await page.touchscreen.tap(x, y);
}

async function drag(page, from, to) {
  await page.touchscreen.touchStart(from[0], from[1]);
  const moves = 8;
  for (let i = 1; i <= moves; i += 1) {
    await page.touchscreen.touchMove(from[0] + ((to[0] - from[0]) * i) / moves, from[1] + ((to[1] - from[1]) * i) / moves);
    await new Promise((r) => setTimeout(r, 20));
  }
  await page.touchscreen.touchEnd();
}

const blocks = (board) => (board.match(/[a-l*]/g) || []).length;

// Average colour of a square around a CSS point of a page screenshot.
async function colourAt(page, [x, y], half = 6) {
  return page.evaluate(async (png, x, y, half) => {
    const img = new Image();
    img.src = `data:image/png;base64,${png}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const scale = img.width / window.innerWidth;
    const d = g.getImageData(Math.round((x - half) * scale), Math.round((y - half) * scale),
      Math.round(2 * half * scale), Math.round(2 * half * scale)).data;
    const sum = [0, 0, 0];
    for (let i = 0; i < d.length; i += 4) for (let k = 0; k < 3; k += 1) sum[k] += d[i + k];
    return sum.map((v) => v / (d.length / 4));
  }, await page.screenshot({ encoding: 'base64' }), x, y, half);
}

const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);

async function openGame(page) {
  const menu = await until(page, 'the main menu', (p) => p.screen === 'menu' && p.buttons.btnplay && p.buttons.classic);
  await tap(page, menu.buttons.classic);
  await new Promise((r) => setTimeout(r, 300));
  await tap(page, (await probe(page)).buttons.btnplay || menu.buttons.btnplay);
  return until(page, 'the classic game screen', (p) => p.screen === 'game' && p.mode === 0);
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) fail(`no ${site}/index.html: run tools/build-web.sh`);
  if (shots) fs.mkdirSync(shots, { recursive: true });
  const port = await freePort();
  await startServer(port);
  const base = `http://127.0.0.1:${port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-chromium-'));
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--no-first-run',
      '--autoplay-policy=no-user-gesture-required', '--mute-audio', '--disable-background-timer-throttling'],
  });
  const viewport = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
  let page = await browser.newPage();
  await page.setViewport(viewport);
  watch(page, 'first visit');

  // --- the menu and its play button
  await page.goto(`${base}?seed=5`, { waitUntil: 'load' });
  const menu = await until(page, 'the main menu', (p) => p.screen === 'menu' && p.buttons.btnplay);
  const startMs = await page.evaluate(() => performance.now());
  console.log(`web: first interactive menu frame ${Math.round(startMs)} ms after the page was asked for`);
  await new Promise((r) => setTimeout(r, 500));  // the entry animation settles
  const button = await colourAt(page, menu.buttons.btnplay);
  const water = await colourAt(page, [12, 320], 4);
  if (distance(button, water) < 40) fail(`the play button is not drawn: ${button} against the background ${water}`);
  if (shots) await page.screenshot({ path: path.join(shots, 'menu.png') });
  ok(`the menu draws its play button (${button.map(Math.round)} over ${water.map(Math.round)})`);

  // --- a piece dragged by touch lands on the board
  let game = await openGame(page);
  if (game.tutorial) {
    const skip = await until(page, 'the tutorial skip button', (p) => p.buttons.btn_jump);
    await tap(page, skip.buttons.btn_jump);
  }
  game = await until(page, 'a turn ready for a drop', (p) => p.screen === 'game' && !p.tutorial && p.drop);
  const before = blocks(game.board);
  await drag(page, game.drop.from, game.drop.to);
  game = await until(page, 'the dragged piece on the board', (p) => p.board && p.board !== game.board);
  if (blocks(game.board) <= before && game.score === 0) fail(`the board did not take the piece:\n${game.board}`);
  ok(`a piece dragged by touch landed (${before} -> ${blocks(game.board)} blocks, score ${game.score})`);

  // A busy classic board: a few more drops, then the frame rate.
  for (let i = 0; i < 4; i += 1) {
    const p = await until(page, 'the next turn', (q) => q.drop && q.turnReady);
    await drag(page, p.drop.from, p.drop.to);
    await until(page, 'the drop to land', (q) => q.board !== p.board);
  }
  const rate = await page.evaluate(() => new Promise((resolve) => {
    const m = window.Module;
    const steps0 = JSON.parse(m.UTF8ToString(m._velmora_web_probe())).frames;
    let callbacks = 0;
    const t0 = performance.now();
    const count = () => {
      callbacks += 1;
      if (performance.now() - t0 < 3000) requestAnimationFrame(count);
      else {
        const s = (performance.now() - t0) / 1000;
        const steps = JSON.parse(m.UTF8ToString(m._velmora_web_probe())).frames - steps0;
        resolve({ fps: callbacks / s, steps: steps / s });
      }
    };
    requestAnimationFrame(count);
  }));
  console.log(`web: busy classic frame: ${rate.fps.toFixed(1)} browser frames/s, ${rate.steps.toFixed(1)} game steps/s`);
  const saved = await until(page, 'a settled board', (p) => p.turnReady);
  if (shots) await page.screenshot({ path: path.join(shots, 'classic.png') });

  // --- hiding the page saves the game; a reload brings it back
  const syncedBefore = await page.evaluate(() => window.Module.velmoraStorage.synced);
  const other = await browser.newPage();
  await other.bringToFront();
  let hidden = await page.evaluate(() => document.visibilityState);
  if (hidden !== 'hidden') {
    // Some headless builds keep every tab visible: the page is told the
    // way the browser would tell it.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    hidden = 'hidden (told)';
  }
  await page.waitForFunction((n) => {
    const s = window.Module.velmoraStorage;
    return s.synced > n && !s.busy;
  }, { timeout: STEP_TIMEOUT_MS }, syncedBefore).catch(() => fail('hiding the page did not save to IndexedDB'));
  await other.close();
  await page.bringToFront();
  await page.reload({ waitUntil: 'load' });
  game = await openGame(page);
  game = await until(page, 'the restored game', (p) => p.board && !p.tutorial);
  if (game.board !== saved.board) fail(`the game did not come back after a reload:\nsaved\n${saved.board}\nshown\n${game.board}`);
  ok(`the game saved when the page was ${hidden} came back after a reload (score ${game.score})`);

  // --- a tab closed before IndexedDB has the last save still keeps it
  game = await until(page, 'a turn after the reload', (p) => p.drop && p.turnReady);
  await drag(page, game.drop.from, game.drop.to);
  const last = await until(page, 'the drop to settle', (p) => p.board !== game.board && p.turnReady);
  // IndexedDB never finishes from here on, as when the tab goes at once.
  await page.evaluate(() => { window.Module.FS.syncfs = () => {}; });
  await page.reload({ waitUntil: 'load' });  // the page closes: pagehide
  game = await openGame(page);
  game = await until(page, 'the game kept by the closing page', (p) => p.board && !p.tutorial);
  if (game.board !== last.board) fail(`a save made while the page closed was lost:\nsaved\n${last.board}\nshown\n${game.board}`);
  ok('a save made while the page closed came back, though IndexedDB never got it in time');

  // --- offline: the worker serves everything once the server is gone
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: STEP_TIMEOUT_MS })
    .catch(() => fail('the service worker never took the page'));
  stopServer();
  await page.close();
  page = await browser.newPage();
  await page.setViewport(viewport);
  watch(page, 'offline');
  await page.goto(`${base}?seed=7&lang=zh`, { waitUntil: 'load' });
  await until(page, 'the main menu offline', (p) => p.screen === 'menu' && p.buttons.btnplay);
  ok('the page starts with its server gone (in Chinese)');

  // --- installable: the manifest's icons are there (from the cache) at their sizes
  const manifest = await page.evaluate(async () => {
    const m = await (await fetch('manifest.webmanifest')).json();
    const icons = [];
    for (const icon of m.icons) {
      const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
      icons.push({ said: icon.sizes, is: `${bitmap.width}x${bitmap.height}`, purpose: icon.purpose });
    }
    return { name: m.name, display: m.display, start: m.start_url, icons };
  });
  const sizes = manifest.icons.map((i) => i.is);
  if (manifest.icons.some((i) => i.said !== i.is)) fail(`icon sizes differ from the manifest: ${JSON.stringify(manifest.icons)}`);
  if (!sizes.includes('192x192') || !sizes.includes('512x512') || manifest.display !== 'standalone' || !manifest.start)
    fail(`the manifest does not make the page installable: ${JSON.stringify(manifest)}`);
  ok(`the manifest names ${manifest.name}, ${manifest.display}, icons ${sizes.join(' ')}`);

  console.log(`${passed} passed, 0 failed`);
  await browser.close();
  browser = null;
  fs.rmSync(profile, { recursive: true, force: true });
}

main().catch((e) => fail(e.stack || String(e)));
