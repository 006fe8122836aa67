// How the web build reaches a phone and keeps its save, checked in headless
// Chromium against scripts/serve-web (the server `make serve-web` runs):
// - the first load on a throttled network (9 and 1.6 Mbit/s): bytes on the
//   wire before the menu, each file sent compressed, the time to the menu;
// - a start without a network after the first visit (the service worker),
//   and a new build's worker replacing the old build's cache;
// - the save: bytes written to IndexedDB over a minute of play, a milestone
//   in IndexedDB within a second, the time of day a killed tab leaves
//   behind, and everything written when the page is hidden;
// - a save of the build before (Emscripten's IDBFS) taken over;
// - where the Fullscreen API is missing, the page fills the visual viewport
//   and asks for nothing.
// web_test.mjs runs it: runDelivery(root, check).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn, execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { waitFor, state, object, PHONE } from './harness.mjs';
import { centreOf } from './ui.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const MB = 1e6;
// The goals of a phone's first load and of the save.
const FIRST_LOAD_BYTES = 3 * MB;
const SAVE_BYTES_PER_MINUTE = 20 * 1024;
const CLOCK_STALE_SECONDS = 10;

// A copy of the build (a later step writes a "new build" over it), served by
// scripts/serve-web on a free port.
async function serveCopy(root) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wh-web-delivery-'));
  fs.cpSync(root, dir, { recursive: true, preserveTimestamps: true });
  const child = spawn('python3', [path.join(ROOT, 'scripts', 'serve-web'), dir, '--port', '0', '--bind', '127.0.0.1', '--quiet'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /on (http:\/\/[^ \n]+\/)/.exec(out);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error(`serve-web ended (${code})`)));
  });
  return { dir, url, stop: () => { child.kill(); fs.rmSync(dir, { recursive: true, force: true }); } };
}

// Counts what the page hands to IndexedDB (record values and keys, in bytes)
// from before any of its scripts run.
function countIndexedDbWrites() {
  const count = { bytes: 0, records: 0 };
  window.whIdbWrites = count;
  const size = (v) => (v === undefined || v === null ? 0
    : ArrayBuffer.isView(v) || v instanceof ArrayBuffer ? v.byteLength : JSON.stringify(v).length);
  for (const m of ['put', 'add']) {
    const orig = IDBObjectStore.prototype[m];
    IDBObjectStore.prototype[m] = function (value, key) {
      count.bytes += size(value) + size(key);
      count.records++;
      return orig.apply(this, arguments);
    };
  }
}

async function phonePage(browser, { touch = true } = {}) {
  const context = await browser.newContext({
    viewport: PHONE, screen: PHONE, deviceScaleFactor: 1, isMobile: touch, hasTouch: touch,
  });
  await context.addInitScript(countIndexedDbWrites);
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(`[${m.type()}] ${m.text()}`));
  page.on('pageerror', (e) => log.push(`[pageerror] ${e.message}`));
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp, log };
}

async function tap(cdp, p) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
  await sleep(120);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

const inScene = (page, name) => async () => { const s = await state(page); return s && s.scene === name ? s : null; };

// The files of the save as IndexedDB holds them (not the game's copy in
// memory), read the way a new page would, as {name: Buffer}; null when there
// is no save. `readAt` gets the time (ms) the read had all of them.
async function savedFiles(page, readAt = {}) {
  const files = await page.evaluate(() => new Promise((resolve) => {
    const req = indexedDB.open('wildhood-save');
    req.onupgradeneeded = () => req.transaction.abort();
    req.onerror = () => resolve(null);
    req.onsuccess = () => {
      const db = req.result;
      if (!db.objectStoreNames.contains('files')) { db.close(); resolve(null); return; }
      const tx = db.transaction(['files', 'chunks']);
      const sizes = {}, parts = [];
      tx.objectStore('files').openCursor().onsuccess = (e) => {
        const c = e.target.result; if (!c) return;
        if (c.value && typeof c.value === 'object') sizes[c.key] = c.value.size;  // not the copies' count
        c.continue();
      };
      tx.objectStore('chunks').openCursor().onsuccess = (e) => {
        const c = e.target.result; if (!c) return; parts.push([c.key[0], c.key[1], c.value]); c.continue();
      };
      tx.oncomplete = () => {
        const out = {};
        for (const name of Object.keys(sizes)) {
          const d = new Uint8Array(sizes[name]);
          for (const [file, i, v] of parts) if (file === name && i * 512 < d.length) d.set(v.subarray(0, d.length - i * 512), i * 512);
          let text = '';
          for (let at = 0; at < d.length; at += 8192) text += String.fromCharCode.apply(null, d.subarray(at, at + 8192));
          out[name] = btoa(text);
        }
        db.close();
        resolve({ out, at: Date.now() });
      };
    };
  }));
  if (!files) return null;
  readAt.ms = files.at;
  return Object.fromEntries(Object.entries(files.out).map(([k, v]) => [k, Buffer.from(v, 'base64')]));
}

// The keys of a saved store, read by Python's sqlite3 from the files as they
// lie (the database and its write-ahead log).
function keysOf(files) {
  if (!files || !files['progress.db']) return null;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wh-web-saved-'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  const py = 'import sqlite3,sys,json\n' +
    'c=sqlite3.connect(sys.argv[1])\n' +
    'print(json.dumps({k:v for k,v in c.execute("SELECT key,value FROM progress")}))';
  try {
    return JSON.parse(execFileSync('python3', ['-c', py, path.join(dir, 'progress.db')]).toString());
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
const savedKeys = async (page, readAt) => keysOf(await savedFiles(page, readAt));

// The game's clock: the day-and-night controller's time of day (a fraction
// of the day) and the length of its day in seconds.
function clockOf(st) {
  for (const o of st.objects) {
    const c = o.components.find((k) => k.type === 'DayAndNightControl');
    if (c) return { time: c.fields.currentTime, day: c.fields.SecondsInAFullDay };
  }
  return null;
}

// ---- the first load ---------------------------------------------------------

// Loads the bare address in a fresh browser profile over a network of
// `mbit` Mbit/s: the bytes received (headers and bodies, as sent) until the
// menu runs, each game file's coding, and the seconds to the menu.
async function firstLoad(browser, url, mbit) {
  const p = await phonePage(browser);
  const { cdp, page } = p;
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 20, downloadThroughput: (mbit * 1e6) / 8, uploadThroughput: (mbit * 1e6) / 8,
  });
  const urls = new Map(), codings = {}, perFile = {};
  let bytes = 0, menuShown = false;
  cdp.on('Network.responseReceived', (e) => {
    urls.set(e.requestId, e.response.url);
    const name = new URL(e.response.url).pathname.split('/').pop() || 'index.html';
    const h = Object.fromEntries(Object.entries(e.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
    codings[name] = h['content-encoding'] || 'none';
  });
  cdp.on('Network.loadingFinished', (e) => {
    if (menuShown) return;
    bytes += e.encodedDataLength;
    const u = urls.get(e.requestId);
    if (u) perFile[new URL(u).pathname.split('/').pop() || 'index.html'] = e.encodedDataLength;
  });
  const t0 = Date.now();
  await page.goto(url);
  await waitFor(`the game to start at ${mbit} Mbit/s`, () => page.evaluate(() => window.wildhoodReady === true), 180000, 100)
    .catch(() => null);
  const started = (Date.now() - t0) / 1000;
  const menu = await waitFor(`the menu at ${mbit} Mbit/s`, inScene(page, 'MenuScene'), 180000, 100).catch(() => null);
  menuShown = true;
  const seconds = (Date.now() - t0) / 1000;
  return { ...p, menu: !!menu, bytes, seconds, started, codings, perFile };
}

async function loadChecks(browser, url, dir, check, figures) {
  const fast = await firstLoad(browser, url, 9);
  try {
    check('the menu comes up on a 9 Mbit/s network', fast.menu, `${fast.seconds.toFixed(1)} s`);
    check(`at most ${FIRST_LOAD_BYTES / MB} MB cross the network before the menu`, fast.bytes <= FIRST_LOAD_BYTES,
      `${(fast.bytes / MB).toFixed(2)} MB: ` + Object.entries(fast.perFile).map(([n, b]) => `${n} ${(b / 1024).toFixed(0)} KB`).join(', '));
    const game = ['wildhood.js', 'wildhood.wasm', 'wildhood.data'];
    check('the game\'s files come compressed', game.every((n) => fast.codings[n] === 'br' || fast.codings[n] === 'gzip'),
      game.map((n) => `${n}: ${fast.codings[n]}`).join(', '));
    // The loading bar counts every file: the page knows each one's size.
    const sizes = await fast.page.evaluate(() => BUILD.sizes);
    check('the loading bar counts every file of the game',
      game.every((n) => sizes[n] === fs.statSync(path.join(dir, n)).size), JSON.stringify(sizes));
    figures.push(`time to the menu at 9 Mbit/s: ${fast.seconds.toFixed(1)} s (goal 5 s; the game ran after ${fast.started.toFixed(1)} s, ` +
      `then the 2.5 s splash); ${(fast.bytes / MB).toFixed(2)} MB before the menu`);

    // --- offline after the first visit ---------------------------------------
    const page = fast.page;
    const ready = await waitFor('the service worker to keep the build', () => page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      if (!reg || !reg.active) return false;
      const cache = await caches.open('wildhood-' + BUILD.version);
      return (await cache.keys()).length >= 7;
    }), 60000).catch(() => false);
    check('a service worker keeps the build after the first visit', ready);
    await fast.cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await fast.context.setOffline(true);
    await page.reload();
    const offline = await waitFor('the menu offline', inScene(page, 'MenuScene'), 120000).catch(() => null);
    check('without a network the game starts again (to the menu)', !!offline);
    await page.goto(url + '?scene=Game');
    const offlineGame = await waitFor('the game scene offline', inScene(page, 'Game'), 120000).catch(() => null);
    check('without a network an address with ?scene= starts that scene', !!offlineGame);
    await fast.context.setOffline(false);

    // --- a new build replaces the old one ----------------------------------------
    const oldVersion = await page.evaluate(() => BUILD.version);
    const newVersion = 'newbuild' + Date.now();
    for (const name of ['index.html', 'sw.js']) {
      const file = path.join(dir, name);
      fs.writeFileSync(file, fs.readFileSync(file, 'utf8').split(oldVersion).join(newVersion));
      for (const ext of ['.br', '.gz']) fs.rmSync(file + ext, { force: true });
    }
    await page.goto(url);
    const replaced = await waitFor('the new build\'s cache', () => page.evaluate(async (v) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === 'wildhood-' + v ? names : null;
    }, newVersion), 150000, 1000).catch(() => null);  // Chromium may hold the update check for a minute
    const workers = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      const v = (w) => (w ? w.state : '-');
      return reg ? `workers: installing ${v(reg.installing)}, waiting ${v(reg.waiting)}, active ${v(reg.active)}` : 'no worker';
    });
    check('a new build\'s worker replaces the old build\'s cache', !!replaced,
      (replaced || await page.evaluate(() => caches.keys())).join(', ') + '; ' + workers);
    await page.reload();
    const newPage = await waitFor('the new build\'s page', () => page.evaluate((v) => window.BUILD && BUILD.version === v, newVersion), 60000)
      .catch(() => false);
    check('the next start runs the new build', newPage);
  } finally {
    await fast.context.close();
  }
  const slow = await firstLoad(browser, url, 1.6);
  check('the menu comes up on a 1.6 Mbit/s network', slow.menu, `${slow.seconds.toFixed(1)} s`);
  figures.push(`time to the menu at 1.6 Mbit/s: ${slow.seconds.toFixed(1)} s (the game ran after ${slow.started.toFixed(1)} s); ` +
    `${(slow.bytes / MB).toFixed(2)} MB before the menu`);
  await slow.context.close();
}

// ---- the save -----------------------------------------------------------------

// Closes what opens over a new run (the welcome, a task's window) as a
// player taps it; the time of the last tap, or 0 when nothing was open.
async function closeWindows(cdp, page) {
  let last = 0;
  for (let i = 0; i < 6; i++) {
    const st = await state(page);
    const welcome = st.objects.find((o) => o.path === 'Canvas/TutorialWindow' && o.activeInHierarchy &&
      o.components.some((c) => c.type === 'Button' && c.fields.interactable));
    let button = welcome;
    if (!button) {
      for (const w of st.objects.filter((o) => o.activeInHierarchy && o.components.some((c) => c.type === 'ModalWindow'))) {
        button = st.objects.find((o) => o.path.startsWith(w.path + '/') && o.activeInHierarchy &&
          o.components.some((c) => c.type === 'Button' && c.fields.interactable));
        if (button) break;
      }
    }
    if (!button) return last;
    await tap(cdp, await centreOf(page, button.path));
    last = Date.now();
    await sleep(600);
  }
  return last;
}

async function saveChecks(browser, url, check, figures) {
  const { context, page, cdp } = await phonePage(browser);
  try {
    // IndexedDB is read from a page of its own (the game's page is busy
    // drawing frames), as a new start would find it.
    const reader = await context.newPage();
    await reader.goto(url + 'manifest.webmanifest');
    await page.bringToFront();
    await page.goto(url + '?scene=Game');
    await waitFor('the game scene', async () => { const s = await state(page); return s && s.scene === 'Game' && s.frame > 30 ? s : null; }, 120000);
    // The first tap of a new run closes its welcome: a milestone (the
    // tutorial seen). It is in IndexedDB within a second: read (in full) a
    // little before the second is over.
    const before = await savedKeys(reader);
    const st0 = await state(page);
    const welcome = object(st0, 'Canvas/TutorialWindow');
    let after = null, readAt = {}, tapped = 0;
    if (welcome && welcome.activeInHierarchy) {
      await tap(cdp, await centreOf(page, welcome.path));
      tapped = Date.now();
      await sleep(850);
      after = await savedKeys(reader, readAt);
    }
    const readAfter = tapped && readAt.ms ? ((readAt.ms - tapped) / 1000).toFixed(2) : '?';
    check('a milestone (the welcome closed) is in IndexedDB within a second',
      tapped > 0 && before && !before.TUTORIALSHOWED && after && after.TUTORIALSHOWED === 1 && readAt.ms - tapped <= 1000,
      `TUTORIALSHOWED ${before ? before.TUTORIALSHOWED : 'no save'} -> ${after ? after.TUTORIALSHOWED : 'no save'}, read ${readAfter} s after the tap`);

    // --- a minute of play: the fox runs in wide circles, windows closed as
    // they open ---------------------------------------------------------------
    await closeWindows(cdp, page);
    const startBytes = await page.evaluate(() => window.whIdbWrites.bytes);
    const startOwn = await page.evaluate(() => Module.whSave.bytesWritten);
    const stick = { x: PHONE.width * 0.15, y: PHONE.height * 0.72 };
    const t0 = Date.now();
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...stick, id: 1 }] });
    let windows = 0;
    for (let i = 0; Date.now() - t0 < 60000; i++) {
      const a = i * 0.35;
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove',
        touchPoints: [{ x: stick.x + 45 * Math.sin(a), y: stick.y - 60 - 10 * Math.cos(a), id: 1 }] });
      await sleep(400);
      if (i % 5 === 4) {
        const st = await state(page);
        if (st.objects.some((o) => o.activeInHierarchy && o.components.some((c) => c.type === 'ModalWindow'))) {
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
          if (await closeWindows(cdp, page)) windows++;
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...stick, id: 1 }] });
        }
      }
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const minutes = (Date.now() - t0) / 60000;
    const bytes = (await page.evaluate(() => window.whIdbWrites.bytes)) - startBytes;
    const own = (await page.evaluate(() => Module.whSave.bytesWritten)) - startOwn;
    const perMinute = bytes / minutes;
    check(`at most ${SAVE_BYTES_PER_MINUTE / 1024} KB a minute of play go to IndexedDB`, perMinute <= SAVE_BYTES_PER_MINUTE,
      `${(perMinute / 1024).toFixed(1)} KB a minute (${(own / minutes / 1024).toFixed(1)} KB of file pieces), ${windows} window(s) closed on the way`);
    figures.push(`written to IndexedDB: ${(perMinute / 1024).toFixed(1)} KB a minute of play`);

    // --- the tab killed: no pagehide, no last write ----------------------------------
    const st = await state(page);
    const clock = clockOf(st);
    // The renderer ends at once (no pagehide, no unload); the command's
    // answer may never come.
    const crashed = new Promise((r) => page.once('crash', r));
    cdp.send('Page.crash').catch(() => {});
    await Promise.race([crashed, sleep(5000)]);
    await sleep(300);
    const kept = await savedKeys(reader);
    const behind = kept && clock ? (clock.time - kept.CURRENTTIME) * clock.day : NaN;
    check(`after a killed tab the saved time of day is at most ${CLOCK_STALE_SECONDS} s old`,
      behind >= 0 && behind <= CLOCK_STALE_SECONDS, `${behind.toFixed(1)} s behind the game`);

    // --- the page hidden: everything is written at once ----------------------------
    await reader.goto(url + '?scene=Game');
    await waitFor('the game scene again', async () => { const s = await state(reader); return s && s.scene === 'Game' && s.frame > 30 ? s : null; }, 120000);
    await sleep(3000);
    await reader.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const hiddenClock = clockOf(await state(reader));
    await sleep(300);
    const hiddenKeys = await savedKeys(reader);
    const gap = hiddenKeys && hiddenClock ? Math.abs(hiddenClock.time - hiddenKeys.CURRENTTIME) * hiddenClock.day : NaN;
    check('hiding the page writes the time of day at once', gap <= 0.5, `${gap.toFixed(2)} s apart`);
  } finally {
    await context.close();
  }
}

// ---- the save of the build before (IDBFS) ------------------------------------------

// A store file of ours with `keys` (all ints), made by Python's sqlite3.
function storeFile(keys) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wh-web-old-'));
  const file = path.join(dir, 'progress.db');
  const py = 'import sqlite3,sys,json\n' +
    'c=sqlite3.connect(sys.argv[1])\n' +
    'c.execute("PRAGMA application_id=%d" % 0x57485053)\n' +
    'c.execute("CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID")\n' +
    'c.executemany("INSERT INTO progress VALUES(?,0,?)", json.loads(sys.argv[2]).items())\n' +
    'c.commit()';
  execFileSync('python3', ['-c', py, file, JSON.stringify(keys)]);
  const bytes = fs.readFileSync(file);
  fs.rmSync(dir, { recursive: true, force: true });
  return bytes;
}

// A player of the build before has a save in Emscripten's IDBFS database
// ("/save", object store FILE_DATA, one record per file): the new build
// starts from it, keeps it in its own store, and removes the old database.
async function takeOverChecks(browser, url, check) {
  const { context, page } = await phonePage(browser);
  try {
    const reader = await context.newPage();
    await reader.goto(url + 'manifest.webmanifest');
    const old = storeFile({ CHARACTERLEVEL: 7, QUEST0COUNT: 3, FIRSTPLAY: 1, TUTORIALSHOWED: 1 });
    await reader.evaluate((bytes) => new Promise((resolve, reject) => {
      const req = indexedDB.open('/save', 21);
      req.onupgradeneeded = () => req.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
      req.onerror = () => reject(req.error);
      req.onsuccess = () => {
        const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 16877 }, '/save');
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33188, contents: new Uint8Array(bytes) }, '/save/progress.db');
        tx.oncomplete = () => { req.result.close(); resolve(); };
      };
    }), Array.from(old));
    await page.bringToFront();
    await page.goto(url + '?scene=Game');
    await waitFor('the game scene', async () => { const s = await state(page); return s && s.scene === 'Game' && s.frame > 30 ? s : null; }, 120000);
    const kept = await waitFor('the taken-over save in the new store', async () => {
      const k = await savedKeys(reader);
      return k && k.CHARACTERLEVEL === 7 ? k : null;
    }, 20000).catch(() => null);
    const dbs = await reader.evaluate(async () => (indexedDB.databases ? (await indexedDB.databases()).map((d) => d.name) : null));
    check('a save of the build before (IDBFS) is taken over whole, and its old database removed',
      kept && kept.QUEST0COUNT === 3 && dbs && !dbs.includes('/save'),
      `${kept ? `level ${kept.CHARACTERLEVEL}, QUEST0COUNT ${kept.QUEST0COUNT}` : 'not in the new store'}; databases ${dbs ? dbs.join(', ') : '?'}`);
  } finally {
    await context.close();
  }
}

// ---- no Fullscreen API (an iPhone) -------------------------------------------------

async function noFullscreenChecks(browser, url, check) {
  const { context, page, cdp, log } = await phonePage(browser);
  await context.addInitScript(() => {
    window.whFullscreenCalls = 0;
    for (const name of ['requestFullscreen', 'webkitRequestFullscreen']) {
      Object.defineProperty(Element.prototype, name, { configurable: true, get: () => undefined });
    }
    Object.defineProperty(Document.prototype, 'fullscreenEnabled', { configurable: true, get: () => false });
  });
  try {
    await page.goto(url);
    await waitFor('the menu without fullscreen', inScene(page, 'MenuScene'), 120000);
    await tap(cdp, { x: PHONE.width / 10, y: PHONE.height / 10 });
    await sleep(500);
    const fit = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { w: r.width, h: r.height, vw: visualViewport.width, vh: visualViewport.height, fs: !!document.fullscreenElement };
    });
    const errors = log.filter((l) => /pageerror/.test(l));
    check('without the Fullscreen API the page fills the visual viewport and asks for nothing',
      Math.abs(fit.w - fit.vw) < 1 && Math.abs(fit.h - fit.vh) < 1 && !fit.fs && errors.length === 0,
      `canvas ${fit.w}x${fit.h}, visual viewport ${fit.vw}x${fit.vh}${errors.length ? ', ' + errors[0] : ''}`);
  } finally {
    await context.close();
  }
}

export async function runDelivery(root, check, steps = ['load', 'save', 'takeover', 'fullscreen']) {
  const figures = [];
  const server = await serveCopy(root);
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    const all = {
      load: () => loadChecks(browser, server.url, server.dir, check, figures),
      save: () => saveChecks(browser, server.url, check, figures),
      takeover: () => takeOverChecks(browser, server.url, check),
      fullscreen: () => noFullscreenChecks(browser, server.url, check),
    };
    for (const name of steps) {
      try { await all[name](); } catch (e) { check(`delivery (${name}): ${e.message}`, false); }
    }
  } finally {
    await browser.close();
    server.stop();
  }
  for (const f of figures) console.log(`     ${f}`);
}
