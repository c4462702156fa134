// The browser build in a real headless Chromium (the system's, driven by
// puppeteer-core): a light first visit (bytes against the goal, the time at
// 10 Mbit/s and 100 ms, a loading bar in words and percent), sound running
// after a touch-only tap, odd addresses that all reach the menu, a message
// instead of a blank page when WebGL, the WebAssembly or storage is missing,
// the menu draws its play button, a piece dragged by touch lands on the
// board, a game hidden comes back under its pause dialog, a game saved when
// the page hides comes back after a reload or after the hidden tab is
// killed, two tabs share one game, and the page starts again with its
// server gone (service worker). Served by velmora-scores (started here on
// 127.0.0.1 with a fresh data folder) the page's HttpClient meets the real
// service, and a game from a ticket is played to its end, accepted and
// shown on the global board; from the static server the page keeps its
// local boards. A page error, a console error or a missing file fails the
// run at once (except where a failure is the point).
//
// The page is read through the DevTools protocol with userGesture: false
// (puppeteer's own evaluate grants the page a user activation, which would
// let sound start without a real gesture).
//
//   node browser_test.mjs SITE_DIR [SHOTS_DIR]
// (VELMORA_SCORES_SERVICE names velmora-scores, VELMORA_SCORES_LAUNCHER the
// launcher it checks games with; tools/test-web.sh sets both.)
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
// A first visit's goal: what the browser downloads before the menu.
const FIRST_VISIT_BYTES_GOAL = 2.5e6;

let browser = null;
let serverProcess = null;
let passed = 0;
const served = [];  // [path, bytes] of every body the server sent

function cleanUp() {
  if (serverProcess) serverProcess.kill('SIGTERM');
  serverProcess = null;
  stopScoresService();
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
  serverProcess = spawn('python3', [server, site, '127.0.0.1', String(port)],
    { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, VELMORA_WEB_SERVER_LOG_BYTES: '1' } });
  let rest = '';
  serverProcess.stderr.on('data', (chunk) => {  // the request log, and the bytes sent
    const lines = (rest + chunk).split('\n');
    rest = lines.pop();
    for (const line of lines) {
      const m = /^served (\S+) (\d+)$/.exec(line);
      if (m) served.push([m[1], Number(m[2])]);
    }
  });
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

// The page asks once whether the scores service answers at its address: a
// static server's 404 for it (or no answer offline) is no fault.
const SCORES_QUESTION = '/api/leaderboard/0?limit=1';
const isScoresQuestion = (url) => {
  try {
    const u = new URL(url);
    return u.pathname + u.search === SCORES_QUESTION;
  } catch (e) {
    return false;
  }
};

// Fails the run on anything a player would see go wrong; `expected(url)`
// names requests whose failure a case asks for.
function watch(page, phase, lines = null, expected = isScoresQuestion) {
  page.on('pageerror', (e) => fail(`${phase}: page error: ${e.message}`));
  page.on('console', (m) => {
    const text = m.text();
    if (lines) lines.push(text);
    // The browser's own line for a failed request names its address.
    if (m.type() === 'error' && /^Failed to load resource/.test(text) && expected(m.location()?.url || '')) return;
    if (m.type() === 'error') fail(`${phase}: console error: ${text}`);
    if (process.env.VELMORA_WEB_VERBOSE || /warning|cannot|missing|could not/i.test(text)) console.log(`web: page says: ${text}`);
  });
  page.on('response', (r) => {
    if (r.status() >= 400 && !expected(r.url())) fail(`${phase}: ${r.status()} for ${r.url()}`);
  });
  page.on('requestfailed', (r) => {
    // A reload cancels what was still on its way; that is no missing file.
    if (r.failure()?.errorText === 'net::ERR_ABORTED' || expected(r.url())) return;
    fail(`${phase}: request failed: ${r.url()} (${r.failure()?.errorText})`);
  });
}

// Runs `expression` in the page as a script of its own would: no user
// activation comes with it.
const sessions = new WeakMap();
async function look(page, expression) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  const r = await sessions.get(page).send('Runtime.evaluate',
    { expression, userGesture: false, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
  return r.result.value;
}

async function probe(page) {
  const json = await look(page, `(() => {
    const m = window.Module;
    if (!m || !m.calledRun || !m._velmora_web_probe) return null;
    return m.UTF8ToString(m._velmora_web_probe());
  })()`);
  return json ? JSON.parse(json) : null;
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

// Plays the drop the probe offers on a ready turn (`what` names that turn)
// and answers the probe of the board it settled into.
async function playADrop(page, what) {
  const turn = await until(page, what, (p) => p.drop && p.turnReady);
  await drag(page, turn.drop.from, turn.drop.to);
  return until(page, 'the drop to settle', (p) => p.board !== turn.board && p.turnReady);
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

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page's message box: its reason, or null while hidden.
const messageShown = (page) => look(page, `(() => {
  const m = document.getElementById('message');
  return m && !m.hidden ? m.dataset.reason + '|' + document.getElementById('message-text').textContent : null;
})()`);

async function untilLook(page, what, expression, test = (v) => v) {
  const start = Date.now();
  for (;;) {
    const v = await look(page, expression);
    if (test(v)) return v;
    if (Date.now() - start > STEP_TIMEOUT_MS) fail(`timed out waiting for ${what} (last: ${JSON.stringify(v)})`);
    await sleep(50);
  }
}

// The page told it is hidden or shown, as the browser tells it.
async function setVisibility(page, state) {
  await look(page, `(() => {
    Object.defineProperty(document, 'visibilityState', { value: '${state}', configurable: true });
    Object.defineProperty(document, 'hidden', { value: ${state === 'hidden'}, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  })()`);
}

const audioState = (page) => look(page,
  `(() => { const c = window.Module && Module.SDL2 && Module.SDL2.audioContext; return c ? c.state : 'none'; })()`);

// A first visit in a fresh profile at 10 Mbit/s with 100 ms latency: what
// it downloads against the goal, how long the menu takes, the loading bar
// in words, and sound running after a tap (a touch, nothing else).
async function firstVisit(base, viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const lines = [];
  watch(page, 'throttled first visit', lines);
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 100, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
  served.length = 0;
  const t0 = Date.now();
  const texts = new Set();
  await page.goto(`${base}?seed=5`, { waitUntil: 'domcontentloaded' });
  for (;;) {
    const t = await look(page, `(() => { const e = document.getElementById('loading-text'); return e ? e.textContent : null; })()`);
    if (t) texts.add(t);
    if (shots && t && /^Loading [3-7]\d%$/.test(t) && !texts.has('shot')) {
      texts.add('shot');
      await page.screenshot({ path: path.join(shots, 'loading.png') });
    }
    const p = await probe(page);
    if (p && p.screen === 'menu' && p.buttons.btnplay) break;
    if (Date.now() - t0 > STEP_TIMEOUT_MS) fail(`the throttled first visit never reached the menu (${[...texts]})`);
    await sleep(40);
  }
  const menuMs = Date.now() - t0;
  const beforeMenu = served.map(([file]) => file);  // for a failure's message
  texts.delete('shot');
  const shares = [...texts].filter((t) => /^Loading \d+%$/.test(t));
  if (shares.length < 2 || [...texts].some((t) => /Downloading|\d{4,}/.test(t)))
    fail(`the loading bar does not read as a share: ${JSON.stringify([...texts])}`);
  ok(`the loading bar reads ${shares[0]} ... ${shares[shares.length - 1]}, then "${[...texts].pop()}"`);
  // The service worker's copies are part of the first visit.
  await untilLook(page, 'the service worker', `navigator.serviceWorker.ready.then(() => true)`);
  await sleep(1000);
  const perFile = {};
  for (const [file, bytes] of served) perFile[file] = (perFile[file] || 0) + bytes;
  const total = served.reduce((sum, [, bytes]) => sum + bytes, 0);
  // The big files go as their brotli copies, which the build gives their file's time.
  for (const file of ['/index.wasm', '/index.data']) {
    const brotli = fs.statSync(path.join(site, `${file}.br`)).size;
    const sent = served.filter(([f]) => f === file).map(([, bytes]) => bytes);
    if (!sent.length || sent.some((bytes) => bytes !== brotli))
      fail(`${file} was not sent as its brotli copy of ${brotli} bytes (sent ${sent})`);
  }
  console.log(`web: first visit transferred ${(total / 1e6).toFixed(2)} MB: ${Object.entries(perFile)
    .map(([f, b]) => `${f} ${(b / 1e3).toFixed(0)} kB`).join(', ')}`);
  console.log(`web: menu after ${menuMs} ms at 10 Mbit/s and 100 ms latency`);
  // The page asks for the music once the menu is up: after the first
  // download, never competing with it (read from the page's resource timing).
  const music = '/late/soundeffect/beijyinyinxiao.mp3';
  const timing = await look(page, `(() => {
    const at = (name) => performance.getEntriesByType('resource').filter((e) => new URL(e.name).pathname === name);
    const music = at('${music}')[0];
    const firstDone = Math.max(...['/index.data', '/index.wasm'].map((n) => Math.max(...at(n).map((e) => e.responseEnd))));
    return music ? { start: music.startTime, firstDone } : null;
  })()`);
  if (!perFile[music] || !timing || !Number.isFinite(timing.firstDone) || timing.start < timing.firstDone)
    fail(`the music did not come after the first download (${JSON.stringify(timing)}; ${beforeMenu})`);
  const kept = await untilLook(page, 'the offline copy of the music', `caches.keys()
    .then((names) => Promise.all(names.map((n) => caches.open(n).then((c) => c.match('late/soundeffect/beijyinyinxiao.mp3')))))
    .then((hits) => hits.some(Boolean))`);
  if (!kept) fail('the offline copy lacks the music');
  ok(`the music came ${Math.round(timing.start - timing.firstDone)} ms after the first download, and the offline copy keeps it`);
  if (total > FIRST_VISIT_BYTES_GOAL) fail(`the first visit takes ${total} bytes, above the goal of ${FIRST_VISIT_BYTES_GOAL}`);
  ok(`a first visit is ${(total / 1e6).toFixed(2)} MB, within ${FIRST_VISIT_BYTES_GOAL / 1e6} MB`);
  if (!lines.some((l) => /lasting storage/.test(l))) fail('the page did not ask for lasting storage');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

  // Sound: no gesture yet, so the browser holds it; one touch-only tap on
  // the water lets it run.
  const before = await untilLook(page, 'the page\'s audio', `(() => { const c = window.Module && Module.SDL2 && Module.SDL2.audioContext; return c ? c.state : null; })()`);
  if (before === 'running') console.log('web: note: this browser runs sound without a gesture; the tap proves little');
  await page.touchscreen.tap(12, 320);
  const start = Date.now();
  let state = await audioState(page);
  while (state !== 'running' && Date.now() - start < 10000) {
    await sleep(100);
    state = await audioState(page);
  }
  if (state !== 'running') fail(`the sound is still ${state} after a tap`);
  ok(`sound runs after one touch-only tap (it was ${before})`);
  await context.close();
}

// Addresses as links shared on social sites and in mailings carry them:
// each reaches the menu, saying in one console line what it ignored.
async function oddAddresses(base, viewport) {
  const long = `?${Array.from({ length: 200 }, (_, i) => `tag${i}=${'x'.repeat(36)}`).join('&')}`;
  const cases = [
    ['?fbclid=IwAR0abc', 1], ['?utm_source=newsletter&utm_medium=email', 1], ['?seed=abc', 1], ['?mode=99', 1],
    ['?lang=xx', 1], ['?mute=1', 0], ['?seed=', 1], ['?%', 1], ['?help', 1], ['?frames=1', 1],
    ['?headless&screenshot=menu.png', 2], [long, 1], ['?lang=zh&seed=2&gclid=x', 1],
  ];
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const lines = [];
  watch(page, 'odd addresses', lines);
  for (const [query, notes] of cases) {
    lines.length = 0;
    await page.goto(`${base}${query}`, { waitUntil: 'load' });
    await until(page, `the menu at ${query.slice(0, 40)}`, (p) => p.screen === 'menu' && p.buttons.btnplay);
    const said = lines.filter((l) => /^velmora: (ignoring|the page takes)/.test(l));
    if (said.length !== notes) fail(`${query.slice(0, 60)}: ${said.length} console lines, not ${notes}: ${said}`);
  }
  ok(`${cases.length} odd addresses all reach the menu, each saying what it ignored`);
  await page.close();
}

// The game cannot run: a message in the player's language with what to
// try, never a blank page. Storage blocked: the game runs and says its
// games will not be kept.
async function cannotStart(base, viewport) {
  const cases = [
    ['webgl', '?lang=zh', (page) => page.evaluateOnNewDocument(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return /webgl/.test(type) ? null : get.call(this, type, ...rest);
      };
    }), /WebGL/],
    ['wasm', '', async (page) => {
      await page.setRequestInterception(true);
      page.on('request', (r) => (r.url().includes('.wasm') ? r.abort() : r.continue()));
    }, /WebAssembly/],
    ['storage', '', (page) => page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = () => { throw new DOMException('The user denied permission', 'SecurityError'); };
    }), /will not be saved/],
  ];
  for (const [reason, query, block, words] of cases) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(viewport);
    await block(page);
    await page.goto(`${base}${query}`, { waitUntil: 'load' });
    const shown = await untilLook(page, `the ${reason} message`, `(() => {
      const m = document.getElementById('message');
      return m && !m.hidden ? m.dataset.reason + '|' + document.getElementById('message-text').textContent : null;
    })()`);
    const [said, text] = shown.split('|');
    if (said !== reason || !words.test(text)) fail(`${reason}: the page says ${shown}`);
    if (query === '?lang=zh' && !/[\u4e00-\u9fff]/.test(text)) fail(`${reason}: not in Chinese: ${text}`);
    if (reason === 'storage') {
      await until(page, 'the menu without storage', (p) => p.screen === 'menu');
      await page.click('#message-button');
      if (await messageShown(page)) fail('the storage note does not go away');
    }
    if (shots) await page.screenshot({ path: path.join(shots, `cannot-${reason}.png`) });
    await context.close();
    ok(`${reason} missing: the page says "${text.slice(0, 48)}..."`);
  }
}

// The machine's ceiling: a page of the same size that only clears WebGL.
async function blankWebglRate(viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.setContent('<canvas id="c" style="width:100vw;height:100vh;display:block"></canvas>');
  const fps = await page.evaluate(() => new Promise((resolve) => {
    const c = document.getElementById('c');
    c.width = innerWidth * devicePixelRatio;
    c.height = innerHeight * devicePixelRatio;
    const gl = c.getContext('webgl');
    let frames = 0;
    const t0 = performance.now();
    const draw = () => {
      gl.clearColor(frames % 2, 0.3, 0.4, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      frames += 1;
      if (performance.now() - t0 < 3000) requestAnimationFrame(draw);
      else resolve(frames / ((performance.now() - t0) / 1000));
    };
    requestAnimationFrame(draw);
  }));
  await page.close();
  return fps;
}

// --- the daily challenge, a challenge code and records played back

const MASK64 = (1n << 64n) - 1n;
function splitmix64(x) {
  let z = (x + 0x9E3779B97F4A7C15n) & MASK64;
  z = ((z ^ (z >> 30n)) * 0xBF58476D1CE4E5B9n) & MASK64;
  z = ((z ^ (z >> 27n)) * 0x94D049BB133111EBn) & MASK64;
  return z ^ (z >> 31n);
}
// docs/records.md: the daily seed of a UTC day and a mode.
function dailySeed(date, mode) {
  const d = BigInt(date.getUTCFullYear() * 10000 + (date.getUTCMonth() + 1) * 100 + date.getUTCDate());
  return splitmix64(d * 16n + BigInt(mode));
}
const utcDay = (date) => date.toISOString().slice(0, 10);

// docs/records.md: a challenge code, written here on its own so the page's reader is checked.
function challengeCode(mode, seed, score) {
  const format = 1n;
  let z = 0x56454C4D4F524131n ^ (format << 60n) ^ (BigInt(mode) << 56n) ^ BigInt(score);
  z ^= (seed * 0x9E3779B97F4A7C15n) & MASK64;
  z = ((z ^ (z >> 31n)) * 0xBF58476D1CE4E5B9n) & MASK64;
  z ^= z >> 29n;
  const bits = [[format, 4], [BigInt(mode), 3], [seed, 64], [BigInt(score), 24], [z & 0x7FFFn, 15]]
    .map(([v, n]) => v.toString(2).padStart(n, '0')).join('');
  const alphabet = '0123456789ABCDEFGHJKMNPQRSTVWXYZ';
  let out = '';
  for (let i = 0; i < 22; i += 1) {
    if (i > 0 && i % 6 === 0) out += '-';
    out += alphabet[parseInt(bits.slice(i * 5, i * 5 + 5), 2)];
  }
  return out;
}

// A classic game begun from the menu (past the first game's tutorial): the probe of its first ready turn.
async function classicGameBegun(page) {
  const game = await openGame(page);
  if (game.tutorial) {
    const skip = await until(page, 'the tutorial skip button', (p) => p.buttons.btn_jump);
    await tap(page, skip.buttons.btn_jump);
  }
  return until(page, 'the game\'s first turn', (p) => p.screen === 'game' && !p.tutorial && p.turnReady && p.seed);
}

async function dailyAndChallenge(base, viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const lines = [];
  watch(page, 'daily and challenge', lines);

  const before = new Date();
  await page.goto(`${base}?daily&mute`, { waitUntil: 'load' });
  let game = await classicGameBegun(page);
  const after = new Date();
  const day = utcDay(after);
  if (utcDay(before) !== day) console.log('web: note: the daily case crossed midnight (UTC)');
  else if (game.seed !== String(dailySeed(after, 0)) || game.daily !== day)
    fail(`?daily: the game's seed ${game.seed} (${game.daily}) is not ${day}'s daily seed ${dailySeed(after, 0)}`);
  ok(`?daily deals ${day}'s daily classic game (seed ${game.seed})`);

  const seed = 987654321987654321n;
  const code = challengeCode(0, seed, 4321);
  await page.goto(`${base}?challenge=${code.toLowerCase()}&mute`, { waitUntil: 'load' });
  game = await classicGameBegun(page);
  if (game.seed !== String(seed) || game.toBeat !== 4321)
    fail(`?challenge=${code}: seed ${game.seed}, score to beat ${game.toBeat}`);
  ok(`?challenge=${code} deals the code's seed with 4321 to beat`);

  const bad = `${code.slice(0, -1)}${code.endsWith('0') ? '1' : '0'}`;
  lines.length = 0;
  await page.goto(`${base}?challenge=${bad}&mute`, { waitUntil: 'load' });
  await until(page, 'the menu after a bad code', (p) => p.screen === 'menu' && p.buttons.btnplay);
  await sleep(500);
  const said = lines.filter((l) => /challenge/i.test(l));
  if (said.length !== 1) fail(`a mistyped code gives ${said.length} console lines, not 1: ${said}`);
  game = await classicGameBegun(page);
  if (game.seed === String(seed) || game.toBeat !== undefined) fail(`a mistyped code still dealt its game: ${JSON.stringify(game)}`);
  ok(`a mistyped code gives one line (${said[0]}) and the ordinary game`);
  await context.close();
}

// The event lines a watched game must repeat: drops, clears, scores and
// the game over (its "best" is the device's history, not the game's).
function gameLines(text) {
  return text.split('\n').filter((l) => l.trim()).map((l) => JSON.parse(l))
    .filter((e) => ['drop', 'clear', 'score', 'gameover'].includes(e.ev))
    .map(({ frame, best, ...rest }) => JSON.stringify(rest));
}

const base64url = (text) => Buffer.from(text, 'utf8').toString('base64url');

// Records the desktop launcher made at 720x1280 (tools/test-web.sh), played
// fast-forward in a landscape page and in a phone's taller than 16:9 (1080 x
// 2340 pixels), each laid out another way; then addresses that carry no record.
const WATCH_SPEED = 100;
const WATCH_SHAPES = [{ width: 1280, height: 720, deviceScaleFactor: 1 }, { width: 540, height: 1170, deviceScaleFactor: 2 }];
async function watchRecords(base) {
  const dir = process.env.VELMORA_WEB_RECORDS;
  if (!dir) {
    console.log('web: note: no VELMORA_WEB_RECORDS (run tools/test-web.sh): no record is played back');
    return;
  }
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const lines = [];
  watch(page, 'watching records', lines);
  const records = fs.readdirSync(dir).filter((f) => f.endsWith('.vrec')).sort();
  if (!records.length) fail(`no records in ${dir}`);
  for (const viewport of WATCH_SHAPES) {
    await page.setViewport(viewport);
    const shape = `${viewport.width * viewport.deviceScaleFactor}x${viewport.height * viewport.deviceScaleFactor}`;
    for (const name of records) {
      const text = fs.readFileSync(path.join(dir, name), 'utf8');
      const desktop = gameLines(fs.readFileSync(path.join(dir, name.replace(/\.vrec$/, '.events')), 'utf8'));
      lines.length = 0;
      // In the fragment: a long record is more than a server takes in a query.
      await page.goto('about:blank');
      await page.goto(`${base}?mute&watch-speed=${WATCH_SPEED}#watch=${base64url(text)}`, { waitUntil: 'load' });
      const start = Date.now();
      let verdict = null;
      while (!verdict) {
        verdict = lines.find((l) => /^velmora: (watch|--watch):/.test(l));
        if (!verdict && Date.now() - start > 5 * STEP_TIMEOUT_MS) fail(`${name} at ${shape}: the watched game did not end`);
        await sleep(200);
      }
      if (!/matches the record/.test(verdict)) fail(`${name} at ${shape}: ${verdict}`);
      if (shots) await page.screenshot({ path: path.join(shots, `watched-${name.replace(/\.vrec$/, '')}-${shape}.png`) });
      const web = gameLines(await look(page, 'Module.UTF8ToString(Module._velmora_web_watch_events())'));
      if (web.length !== desktop.length || web.some((l, i) => l !== desktop[i])) {
        const at = web.findIndex((l, i) => l !== desktop[i]);
        fail(`${name} at ${shape}: the page's events differ from the desktop's at line ${at}: ${web[at]} against ${desktop[at]}`);
      }
      const drops = web.filter((l) => l.startsWith('{"ev":"drop"')).length;
      ok(`${name} (720x1280 on the desktop) plays back at ${shape} in the page: ${web.length} equal event lines, ${drops} drops`);
    }
  }

  const refused = [['?watch=not*base64', 'a character'], [`#watch=${base64url('velmora-record 2\n')}`, 'not a game record'], [`?watch=${base64url('velmora-record 1\nmode 9\n')}`, 'not a game record'],
    ['?watch=..%2F..%2Fetc%2Fpasswd', 'a character'], ['?watch=', 'needs a record']];
  for (const [query, why] of refused) {
    lines.length = 0;
    await page.goto('about:blank');
    await page.goto(query.startsWith('#') ? `${base}?mute${query}` : `${base}${query}&mute`, { waitUntil: 'load' });
    await until(page, `the menu at ${query}`, (p) => p.screen === 'menu' && p.buttons.btnplay);
    const said = lines.filter((l) => /watch/.test(l));
    if (said.length !== 1 || !said[0].includes(why)) fail(`${query}: ${said.length} lines, not one saying "${why}": ${said}`);
  }
  ok(`${refused.length} addresses with no good record give one line each and the menu`);
  await context.close();
}

// --- the scores service: velmora-scores serving the site and its API

let scoresProcess = null;
let scoresData = null;

// velmora-scores (VELMORA_SCORES_SERVICE) on 127.0.0.1 with a fresh data
// folder, serving the site; its address comes from its first line.
async function startScoresService() {
  const program = process.env.VELMORA_SCORES_SERVICE;
  scoresData = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-scores-web-'));
  const launcher = process.env.VELMORA_SCORES_LAUNCHER ? ['--launcher', process.env.VELMORA_SCORES_LAUNCHER] : [];
  scoresProcess = spawn(program, ['--data', scoresData, '--site', site, '--listen', '127.0.0.1:0', '--workers', '2', ...launcher],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let said = '';
  scoresProcess.stderr.on('data', (chunk) => { said += chunk; });
  return new Promise((resolve) => {
    let rest = '';
    const timer = setTimeout(() => fail(`velmora-scores did not start: ${said}`), STEP_TIMEOUT_MS);
    scoresProcess.on('exit', (code) => fail(`velmora-scores ended (${code}): ${said}`));
    scoresProcess.stdout.on('data', (chunk) => {
      rest += chunk;
      const m = /listening on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(rest);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
  });
}

// Answers once the service has ended (SIGKILL after 10 s) and its data folder is gone.
async function stopScoresService() {
  const proc = scoresProcess;
  const data = scoresData;
  scoresProcess = null;
  scoresData = null;
  if (proc) {
    proc.removeAllListeners('exit');
    const ended = proc.exitCode !== null || proc.signalCode !== null ? Promise.resolve()
      : new Promise((resolve) => proc.once('exit', resolve));
    proc.kill('SIGTERM');
    const killer = setTimeout(() => proc.kill('SIGKILL'), 10000);
    await ended;
    clearTimeout(killer);
  }
  if (data) fs.rmSync(data, { recursive: true, force: true });
}

const scoresState = (page) => untilLook(page, 'the page to learn whether the scores service is there',
  'Module.calledRun && Module._velmora_web_scores_state ? JSON.parse(Module.UTF8ToString(Module._velmora_web_scores_state())).state : "unknown"',
  (v) => v !== 'unknown');

// A request through the page's own HttpClient; its answer (handed out by
// the client's poll on the game's frame) as {status, body, retryAfter, error}.
async function pageRequest(page, method, where, body = '') {
  const n = await look(page, `(() => {
    const text = (t) => { const n = Module.lengthBytesUTF8(t) + 1; const p = Module._malloc(n); Module.stringToUTF8(t, p, n); return p; };
    const args = [${JSON.stringify(method)}, ${JSON.stringify(where)}, ${JSON.stringify(body)}].map(text);
    const id = Module._velmora_web_http_send(args[0], args[1], args[2]);
    args.forEach((p) => Module._free(p));
    return id;
  })()`);
  return JSON.parse(await untilLook(page, `the answer to ${method} ${where}`,
    `Module.UTF8ToString(Module._velmora_web_http_answer(${n}))`));
}

// The page served by velmora-scores: its HttpClient against the real
// service (a board, a ticket, an error answer) and against answers the
// service gives only under load or when it is gone (429 and 503 with
// Retry-After as seconds or as a date, a refused connection); a path to
// another address is refused without a request.
async function scoresService(base, viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const lines = [];
  const made = (pathname) => (url) => new URL(url).pathname === pathname;
  const expectedFailures = ['/api/scores/1', '/api/busy', '/api/later', '/api/gone'].map(made);
  watch(page, 'scores service', lines, (url) => expectedFailures.some((f) => f(url)));
  await page.goto(`${base}?mute`, { waitUntil: 'load' });
  await until(page, 'the menu served by velmora-scores', (p) => p.screen === 'menu' && p.buttons.btnplay);
  const state = await scoresState(page);
  if (state !== 'on' || !lines.some((l) => /scores service answers at this address/.test(l)))
    fail(`served by velmora-scores the scores client is ${state}: ${lines.filter((l) => /scores/.test(l))}`);
  ok('served by velmora-scores, the page finds the service at its own address and turns its scores client on');

  const board = await pageRequest(page, 'GET', '/api/leaderboard/0?limit=5');
  if (board.status !== 200 || !Array.isArray(JSON.parse(board.body).entries) || board.retryAfter !== -1 || board.error)
    fail(`GET a board through the page's client: ${JSON.stringify(board)}`);
  const ticket = await pageRequest(page, 'POST', '/api/tickets', '{"mode": 0}');
  const t = ticket.status === 200 ? JSON.parse(ticket.body) : {};
  if (!t.ticket || !/^\d+$/.test(t.seed || '') || t.mode !== 0) fail(`POST a ticket through the page's client: ${JSON.stringify(ticket)}`);
  const missing = await pageRequest(page, 'GET', '/api/scores/1');
  if (missing.status !== 404 || !JSON.parse(missing.body).error) fail(`an unknown submission: ${JSON.stringify(missing)}`);
  ok(`the page's HttpClient reads a board, gets a ticket (seed ${t.seed}) and passes a 404 with its reason`);

  const inAMinute = new Date(Date.now() + 60000).toUTCString();
  await page.setRequestInterception(true);
  const asked = [];
  page.on('request', (r) => {
    const u = new URL(r.url());
    asked.push(u.href);
    if (u.pathname === '/api/busy') r.respond({ status: 429, headers: { 'Retry-After': '7' }, contentType: 'application/json', body: '{"error":"slow down"}' });
    else if (u.pathname === '/api/later') r.respond({ status: 503, headers: { 'Retry-After': inAMinute }, contentType: 'application/json', body: '{"error":"queue full"}' });
    else if (u.pathname === '/api/gone') r.abort('connectionrefused');
    else r.continue();
  });
  const busy = await pageRequest(page, 'POST', '/api/busy', '{}');
  const later = await pageRequest(page, 'GET', '/api/later');
  const gone = await pageRequest(page, 'GET', '/api/gone');
  const away = await pageRequest(page, 'GET', '//127.0.0.1:9/api/tickets');
  if (busy.status !== 429 || busy.retryAfter !== 7 || !/slow down/.test(busy.body)) fail(`a 429: ${JSON.stringify(busy)}`);
  if (later.status !== 503 || later.retryAfter < 50 || later.retryAfter > 61) fail(`a 503 with a date: ${JSON.stringify(later)}`);
  if (gone.status !== 0 || !gone.error) fail(`a refused connection: ${JSON.stringify(gone)}`);
  if (away.status !== 0 || !/own address/.test(away.error) || asked.some((u) => u.includes(':9/'))) fail(`another address: ${JSON.stringify(away)}`);
  ok(`429 and 503 come with Retry-After (${busy.retryAfter} s, a date: ${later.retryAfter} s), a refused connection is status 0 (${gone.error}), another address is never asked`);
  await page.setRequestInterception(false);
  await context.close();
}

// A classic game played to its end by a careless player (the probe's
// drop that clears nothing and leaves the least room: quick to lose); answers the game-over probe and the
// number of drops.
async function playToTheEnd(page) {
  let drops = 0;
  for (;;) {
    const p = await until(page, `turn ${drops + 1} or the game-over screen`, (q) => (q.careless && q.turnReady) || (q.over && q.buttons.btnreplay));
    if (p.over) return { over: p, drops };
    await drag(page, p.careless.from, p.careless.to);
    drops += 1;
    await until(page, 'the drop to land', (q) => q.board !== p.board || q.over);
  }
}

const scoresOf = (page) => look(page, 'Module.UTF8ToString(Module._velmora_web_scores_state())').then(JSON.parse);

// Opens the leaderboard dialog (the screen's leaderboard button; on the
// menu it sits in the panel the settings button shows, and answers once
// fully shown, so it is tapped again until the dialog is up), shows its
// global view and answers the probe once `shown` holds for the global board.
async function openGlobalBoard(page, shown) {
  const start = Date.now();
  let p = await probe(page);
  let panel = false;
  while (!(p && p.leaderboard)) {
    if (Date.now() - start > STEP_TIMEOUT_MS) fail(`the leaderboard dialog did not open (${JSON.stringify(p)})`);
    if (p && p.screen === 'menu' && p.buttons.btnset && !panel) {
      panel = true;
      await tap(page, p.buttons.btnset);
      await sleep(800);
    } else if (p && p.buttons && p.buttons.btnleaderboard) {
      await tap(page, p.buttons.btnleaderboard);
      await sleep(400);
    } else {
      await sleep(100);
    }
    p = await probe(page);
  }
  const dialog = await until(page, 'the global view button', (q) => q.leaderboard && q.buttons.viewglobal);
  await tap(page, dialog.buttons.viewglobal);
  return until(page, 'the global board', (q) => q.leaderboard && q.leaderboard.view === 'global' && shown(q.leaderboard));
}

async function closeBoard(page) {
  const p = await until(page, 'the dialog\'s close button', (q) => q.leaderboard && q.buttons.btnclose);
  await tap(page, p.buttons.btnclose);
  await until(page, 'the dialog to close', (q) => !q.leaderboard);
}

const NAME = 'WebTester';

// Served by velmora-scores, a game takes its seed from a ticket fetched
// ahead, is played to its end, submitted under the player's name, played
// again by the service with the launcher and accepted: on the service's
// board and on the page's global board (the game-over screen's
// leaderboard), at a phone's size, and in landscape in Chinese.
async function scoredGame(base, viewport) {
  const context = await browser.createBrowserContext();
  let page = await context.newPage();
  await page.setViewport(viewport);
  watch(page, 'a scored game');
  await page.goto(`${base}?mute&player-name=${NAME}`, { waitUntil: 'load' });
  await untilLook(page, 'a classic ticket in hand',
    'Module.calledRun && Module._velmora_web_scores_state ? Module.UTF8ToString(Module._velmora_web_scores_state()) : "{}"',
    (v) => { const st = JSON.parse(v); return st.tickets && st.tickets['0']; });
  const begun = await classicGameBegun(page);
  const t0 = Date.now();
  const { over, drops } = await playToTheEnd(page);
  const playMs = Date.now() - t0;
  let st = await scoresOf(page);
  const start = Date.now();
  while (!(st.sent && st.sent[0] && ['accepted', 'refused'].includes(st.sent[0].status))) {
    if (Date.now() - start > STEP_TIMEOUT_MS) fail(`the game's submission did not settle: ${JSON.stringify(st)}`);
    await sleep(200);
    st = await scoresOf(page);
  }
  if (st.sent[0].status !== 'accepted' || st.sent[0].score !== over.score || st.outbox !== 0)
    fail(`the game (score ${over.score}) was not accepted: ${JSON.stringify(st)}`);
  const board = await (await fetch(`${base}api/leaderboard/0?limit=100`)).json();
  const entry = board.entries.find((e) => e.name === NAME);
  if (!entry || entry.score !== over.score) fail(`the game is not on GET /api/leaderboard/0: ${JSON.stringify(board)}`);
  ok(`a careless classic game (seed ${begun.seed} from a ticket, ${drops} drops in ${(playMs / 1000).toFixed(1)} s, `
    + `score ${over.score}) was submitted, accepted and is on GET /api/leaderboard/0 as ${entry.id}`);

  const row = `1.  ${NAME}   ${over.score}   ${entry.date.slice(0, 10)}`;
  await openGlobalBoard(page, (b) => b.rows.includes(row));
  await sleep(300);  // the rows fade in
  if (shots) await page.screenshot({ path: path.join(shots, 'leaderboard-global-phone.png') });
  ok(`the game-over screen's leaderboard shows the global board with "${row}"`);

  // Landscape, in Chinese, from the menu.
  await page.close();
  page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
  watch(page, 'the global board in landscape');
  await page.goto(`${base}?mute&lang=zh`, { waitUntil: 'load' });
  await until(page, 'the menu in landscape', (p) => p.screen === 'menu' && p.buttons.btnset);
  await openGlobalBoard(page, (b) => b.rows.includes(row));
  await sleep(300);
  if (shots) await page.screenshot({ path: path.join(shots, 'leaderboard-global-landscape-zh.png') });
  ok('the menu\'s leaderboard shows the same global board in landscape (in Chinese)');

  // The service gone, the page starts from its offline copy and keeps what
  // its last visit found: the client stays on, so games wait in the outbox.
  await untilLook(page, 'the service worker to hold the page', 'navigator.serviceWorker.controller !== null');
  await stopScoresService();
  await page.close();
  page = await context.newPage();
  await page.setViewport(viewport);
  const lines = [];
  // Its requests to the service fail, as they must.
  watch(page, 'offline after velmora-scores', lines, (url) => new URL(url).pathname.startsWith('/api/'));
  await page.goto(`${base}?mute`, { waitUntil: 'load' });
  await until(page, 'the menu offline', (p) => p.screen === 'menu' && p.buttons.btnplay);
  const offline = await scoresState(page);
  const said = lines.find((l) => /scores service did not answer/.test(l));
  if (offline !== 'on' || !/records wait in the outbox/.test(said || '') || await messageShown(page))
    fail(`offline, the page served by velmora-scores before has its client ${offline}: ${said}`);
  ok(`offline, the page keeps its scores client on as its last visit found ("${said}")`);
  await context.close();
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
      '--mute-audio', '--disable-background-timer-throttling'],
  });
  const viewport = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
  await firstVisit(base, viewport);
  await cannotStart(base, viewport);
  await oddAddresses(base, viewport);
  await dailyAndChallenge(base, viewport);
  await watchRecords(base);
  if (process.env.VELMORA_SCORES_SERVICE) {
    const scoresBase = await startScoresService();
    await scoresService(scoresBase, viewport);
    await scoredGame(scoresBase, viewport);
    await stopScoresService();
  } else {
    console.log('web: note: no VELMORA_SCORES_SERVICE (run tools/test-web.sh): the page is not tested with the scores service');
  }
  // Measured before the game's tab opens: another tab in front would hide it.
  const blankRate = await blankWebglRate(viewport);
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
  // A plain static server: the page keeps its local boards and shows nothing of it.
  if (await scoresState(page) !== 'off' || await messageShown(page)) fail(`from a static server the scores client is ${await scoresState(page)}, the page shows ${await messageShown(page)}`);
  const local = await openGlobalBoard(page, (b) => b.line !== '');
  if (!/no scores service/.test(local.leaderboard.line) || await messageShown(page)) fail(`from a static server the global view says ${JSON.stringify(local.leaderboard)}`);
  if (shots) await page.screenshot({ path: path.join(shots, 'leaderboard-global-static.png') });
  await closeBoard(page);
  ok(`from a plain static server the page keeps its local boards: no scores client, nothing shown, the global view says "${local.leaderboard.line}"`);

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
  console.log(`web: a blank WebGL page of the same size: ${blankRate.toFixed(1)} frames/s`);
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

  // --- a game hidden comes back under its pause dialog; the player resumes it
  await setVisibility(page, 'hidden');
  await setVisibility(page, 'visible');
  game = await until(page, 'the pause dialog after coming back', (p) => p.screen === 'game' && p.paused && p.buttons.btnplay);
  if (shots) await page.screenshot({ path: path.join(shots, 'paused-after-hiding.png') });
  await tap(page, game.buttons.btnplay);
  await until(page, 'the game resumed', (p) => p.screen === 'game' && !p.paused && p.drop && p.turnReady);
  ok('a game hidden came back under its pause dialog and played on after resume');

  // --- a tab closed before IndexedDB has the last save still keeps it
  const last = await playADrop(page, 'a turn after the reload');
  // IndexedDB never finishes from here on, as when the tab goes at once.
  await page.evaluate(() => { window.Module.FS.syncfs = () => {}; });
  await page.reload({ waitUntil: 'load' });  // the page closes: pagehide
  game = await openGame(page);
  game = await until(page, 'the game kept by the closing page', (p) => p.board && !p.tutorial);
  if (game.board !== last.board) fail(`a save made while the page closed was lost:\nsaved\n${last.board}\nshown\n${game.board}`);
  ok('a save made while the page closed came back, though IndexedDB never got it in time');

  // --- a hidden tab the phone kills keeps what IndexedDB had not finished
  const beforeKill = await playADrop(page, 'a turn before hiding');
  await look(page, 'window.Module.FS.syncfs = () => {}, true');
  await setVisibility(page, 'hidden');
  await sleep(300);
  const crashed = new Promise((resolve) => page.once('error', resolve));
  (await page.createCDPSession()).send('Page.crash').catch(() => {});
  await crashed;
  page = await browser.newPage();
  await page.setViewport(viewport);
  watch(page, 'after a killed tab');
  await page.goto(base, { waitUntil: 'load' });
  game = await openGame(page);
  game = await until(page, 'the game kept by the killed tab', (p) => p.board && !p.tutorial);
  if (game.board !== beforeKill.board) fail(`a hidden tab that was killed lost its save:\nsaved\n${beforeKill.board}\nshown\n${game.board}`);
  ok('a hidden tab killed before IndexedDB had its save kept it');

  // --- two tabs: the second offers to play here, the first hands the game
  // over and saves nothing more
  const firstBoard = await playADrop(page, 'a turn in the first tab');
  const second = await browser.newPage();
  await second.setViewport(viewport);
  watch(second, 'second tab');
  await second.goto(base, { waitUntil: 'load' });
  const offer = await untilLook(second, 'the second tab to offer to play here', `(() => {
    const m = document.getElementById('message');
    return m && !m.hidden ? m.dataset.reason : null;
  })()`);
  if (offer !== 'elsewhere') fail(`the second tab says ${offer}`);
  if (shots) await second.screenshot({ path: path.join(shots, 'open-elsewhere.png') });
  await second.click('#message-button');
  await untilLook(page, 'the first tab to stop', 'window.velmoraPage.retired && window.Module.velmoraStorage.retired');
  if (!(await messageShown(page)).startsWith('moved|')) fail(`the first tab says ${await messageShown(page)}`);
  // Shown and hidden again, the first tab would save its game again: it must not.
  const quiet = 'JSON.stringify([Module.velmoraStorage.requested, localStorage.getItem("velmora-unsynced-saves")])';
  const quietBefore = await look(page, quiet);
  await setVisibility(page, 'visible');
  await sleep(100);
  await setVisibility(page, 'hidden');
  await sleep(300);
  if (await look(page, quiet) !== quietBefore) fail('the first tab saved after handing the game over');
  game = await openGame(second);
  game = await until(second, 'the handed-over game', (p) => p.board && !p.tutorial);
  if (game.board !== firstBoard.board) fail(`the second tab did not get the first tab's game:\n${firstBoard.board}\nshown\n${game.board}`);
  const secondBoard = await playADrop(second, 'a turn in the second tab');
  await setVisibility(second, 'hidden');
  await untilLook(second, 'the second tab to save', '!Module.velmoraStorage.busy && Module.velmoraStorage.done >= Module.velmoraStorage.requested');
  await setVisibility(second, 'visible');
  await page.close({ runBeforeUnload: true });  // the first tab goes: it must not save its older game
  await sleep(500);
  page = second;
  await page.reload({ waitUntil: 'load' });
  game = await openGame(page);
  game = await until(page, 'the game after the first tab closed', (p) => p.board && !p.tutorial);
  if (game.board !== secondBoard.board) fail(`the first tab saved over the second tab's game:\n${secondBoard.board}\nshown\n${game.board}`);
  ok('a second tab took the game over; the first stopped and saved nothing more');

  // --- the stopped tab takes the game back with one click
  const third = await browser.newPage();
  await third.setViewport(viewport);
  watch(third, 'third tab');
  await third.goto(base, { waitUntil: 'load' });
  await untilLook(third, 'the third tab to offer to play here', `(() => {
    const m = document.getElementById('message');
    return m && !m.hidden && m.dataset.reason === 'elsewhere';
  })()`);
  await third.click('#message-button');
  await untilLook(page, 'the second tab to stop', 'window.velmoraPage.retired');
  await page.bringToFront();
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#message-button')]);
  await until(page, 'the menu in the tab that took the game back', (p) => p.screen === 'menu' && p.buttons.btnplay);
  await untilLook(third, 'the third tab to stop', 'window.velmoraPage.retired');
  await third.close();
  ok('a stopped tab took the game back with one click');

  // --- a tab that cannot answer (a phone froze it) loses the game after a while
  const fourth = await browser.newPage();
  await fourth.setViewport(viewport);
  watch(fourth, 'fourth tab');
  await fourth.evaluateOnNewDocument(() => { BroadcastChannel.prototype.postMessage = () => {}; });
  await fourth.goto(base, { waitUntil: 'load' });
  await untilLook(fourth, 'the fourth tab to offer to play here', `(() => {
    const m = document.getElementById('message');
    return m && !m.hidden && m.dataset.reason === 'elsewhere';
  })()`);
  await fourth.click('#message-button');
  await until(fourth, 'the menu in the tab that took the game', (p) => p.screen === 'menu' && p.buttons.btnplay);
  await untilLook(page, 'the silent tab to stop', 'window.velmoraPage.retired && window.Module.velmoraStorage.retired');
  await page.close();
  page = fourth;
  ok('a tab that did not answer lost the game to the one that asked, and stopped');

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
