// The web build played in headless Chromium as a phone (844x390 landscape,
// touch): the front scenes come up, take the first tap (fullscreen) and PLAY;
// the Fox's game scene (from the page address) is played with the movement
// stick into the water nearest the spawn and DRINK is tapped there; a hidden
// page pauses the game; the page is reloaded and the progress the store wrote
// (through IndexedDB) is there again and is what the game goes on from; then
// the saved games (slots.mjs): the storage notice, a download, an upload;
// the phone's sizes (phone_ui.mjs); how the build is delivered and saves
// (delivery.mjs).
// Pictures: web-menu.png, web-game.png, web-reload.png in the folder given
// (scripts/web-test gives out/web-pictures, `make web-pictures` docs/).
//
//   node tests/web/web_test.mjs [build-web] [pictures]
import fs from 'node:fs';
import path from 'node:path';
import { serve, launchPhone, waitFor, state, object, fields, PHONE } from './harness.mjs';
import { centreOf } from './ui.mjs';
import { checkSlots, slotKeys } from './slots.mjs';
import { phoneChecks } from './phone_ui.mjs';
import { runDelivery } from './delivery.mjs';

const root = process.argv[2] || 'build-web';
const docs = process.argv[3] || path.join('..', '..', 'out', 'web-pictures');
const GAME_SCENE = process.env.WH_WEB_SCENE || 'Game';
let passed = 0, failed = 0;

function check(what, ok, detail = '') {
  if (ok) { passed++; console.log(`ok   ${what}${detail ? ' (' + detail + ')' : ''}`); }
  else { failed++; console.log(`FAIL ${what}${detail ? ' (' + detail + ')' : ''}`); }
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 })) });
}
async function tap(cdp, p, holdMs = 150) {
  await touch(cdp, 'touchStart', [p]);
  await sleep(holdMs);
  await touch(cdp, 'touchEnd', []);
}

// Heading of the object's forward (+z) about y, in radians.
function yaw(q) {
  const [x, y, z, w] = q;
  const fx = 2 * (x * z + w * y), fz = 1 - 2 * (x * x + y * y);
  return Math.atan2(fx, fz);
}
function wrap(a) { while (a > Math.PI) a -= 2 * Math.PI; while (a < -Math.PI) a += 2 * Math.PI; return a; }

// The button of a window open over the game (a ModalWindow: a task taken or
// done), if one is: its OK. The welcome of a new run is not modal but waits
// for a tap on it (the whole window is its button): it comes first.
function windowCloser(st) {
  const welcome = st.objects.find((o) => o.path === 'Canvas/TutorialWindow' && o.activeInHierarchy &&
    o.components.some((c) => c.type === 'Button' && c.fields.interactable));
  if (welcome) return welcome;
  const windows = st.objects.filter((o) => o.activeInHierarchy && o.components.some((c) => c.type === 'ModalWindow'));
  for (const w of windows) {
    const b = st.objects.find((o) => o.path.startsWith(w.path + '/') && o.activeInHierarchy &&
      o.components.some((c) => c.type === 'Button' && c.fields.interactable));
    if (b) return b;
  }
  return null;
}
async function closeWindow(cdp, st, page) {
  const closer = windowCloser(st);
  if (!closer) return false;
  const at = await centreOf(page, closer.path);
  if (!at) return false;
  await tap(cdp, at);
  return true;
}

// True once what the store had committed when `after` writes to IndexedDB
// had ended (or was being written) is in IndexedDB: a later write has ended,
// or none is running (nothing was left to write).
async function savedToBrowser(page, after) {
  return page.evaluate((n) => !!(Module.whSave && (Module.whSave.synced > n || !Module.whSave.busy)), after);
}

async function main() {
  fs.mkdirSync(docs, { recursive: true });
  const { server, url } = await serve(root);
  const { browser, page, cdp, log } = await launchPhone();
  try {
    // --- the front scene, as a phone opens the bare address -------------------
    await page.goto(url);
    await waitFor('the game to start', () => state(page), 120000);
    const loaderHidden = await page.evaluate(() => getComputedStyle(document.getElementById('loader')).display === 'none');
    check('the loading screen gives way to the game', loaderHidden);
    const canvasBox = await page.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.width, r.height]; });
    check('the canvas fills the phone screen', canvasBox[0] === PHONE.width && canvasBox[1] === PHONE.height, canvasBox.join('x'));
    // The splash hands over to the menu by itself; picture the menu.
    const front = await waitFor('the menu', async () => { const s = await state(page); return s && s.scene === 'MenuScene' ? s : null; }, 60000)
      .catch(() => null);
    await sleep(1500);
    await page.screenshot({ path: path.join(docs, 'web-menu.png') });
    check('the front scenes lead to the menu', !!front, front ? front.scene : 'no menu');
    await tap(cdp, { x: PHONE.width / 10, y: PHONE.height / 10 });
    const askedFullscreen = await page.evaluate(() => window.wildhoodFullscreenAsked === true);
    check('the first tap is taken (fullscreen asked for)', askedFullscreen);
    // Tap through the front as a new player: PLAY opens the saved games,
    // NEW GAME in the empty slot 1 opens "Choose your animal", where a fresh
    // store may play the fox shown at once; its PLAY starts the fox's scene.
    let menu = await state(page);
    if (menu && menu.scene === 'MenuScene') {
      await tap(cdp, await centreOf(page, 'Canvas/MainPanel/PlayButton'));
      const slots = await waitFor('the saved games', async () => {
        const s = await state(page);
        const panel = s && object(s, 'Canvas/SlotsPanel');
        return panel && panel.activeInHierarchy ? s : null;
      }, 30000).catch(() => null);
      check('PLAY opens the saved games', !!slots);
      if (slots) {
        await sleep(300);
        await tap(cdp, await centreOf(page, 'Canvas/SlotsPanel/Slot1/NewButton'));
      }
      const choose = await waitFor('the animal choice', async () => {
        const s = await state(page);
        const panel = s && object(s, 'Canvas/CharacterSelectPanel');
        return panel && panel.activeInHierarchy ? s : null;
      }, 30000).catch(() => null);
      check('NEW GAME opens the animal choice', !!choose);
      if (choose) {
        await sleep(500);
        await tap(cdp, await centreOf(page, 'Canvas/CharacterSelectPanel/PlayButton'));
        const next = await waitFor('the fox\'s scene', async () => { const s = await state(page); return s && s.scene !== 'MenuScene' ? s : null; }, 30000)
          .catch(() => null);
        check('its PLAY starts the fox\'s scene', !!next && next.scene === GAME_SCENE, next ? next.scene : 'still on the menu');
      }
    }

    // --- an address whose scene names none: the first scene, never a black page
    for (const bad of ['10', '--store']) {
      await page.goto(url + '?scene=' + encodeURIComponent(bad));
      const first = await waitFor(`the first scene for ?scene=${bad}`, async () => {
        const s = await state(page);
        return s && s.frame > 5 ? s : null;
      }, 120000).catch(() => null);
      check(`?scene=${bad} starts the first scene`, !!first && (first.scene === 'Splash' || first.scene === 'MenuScene'),
        first ? first.scene : 'no scene runs');
    }

    // --- the Fox's game scene, by the page address ----------------------------
    await page.goto(url + '?scene=' + encodeURIComponent(GAME_SCENE));
    let st = await waitFor('the game scene', async () => { const s = await state(page); return s && s.scene === GAME_SCENE && s.frame > 30 ? s : null; }, 120000);
    check('?scene= opens the game scene', st.scene === GAME_SCENE);
    // Close whatever opens over a new run (the welcome, then the first task), as a player taps it.
    let closed = 0;
    const closeWindows = async () => { while (await closeWindow(cdp, st, page)) { ++closed; await sleep(700); st = await state(page); } };
    st = await state(page);
    await closeWindows();
    closed = 0;

    const t0 = Date.now();
    const player = object(st, 'Player');
    const waters = st.objects.filter((o) => o.tag === 'Water');
    const dist = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);
    waters.sort((a, b) => dist(a.position, player.position) - dist(b.position, player.position));
    check('there is water in the scene', waters.length > 0, waters.length ? `${waters[0].path} at ${dist(waters[0].position, player.position).toFixed(1)} m` : '');
    const goal = waters[0].position;

    // Drag the movement stick: hold a finger in its area, push up (forward)
    // and sideways to turn toward the water, until the fox stands in it.
    const stickCentre = { x: PHONE.width * 0.15, y: PHONE.height * 0.72 };
    await touch(cdp, 'touchStart', [stickCentre]);
    let inWater = false, moved = 0;
    const start = player.position;
    while (Date.now() - t0 < 90000) {
      st = await state(page);
      const p = object(st, 'Player');
      const mcm = fields(st, 'Player', 'MainCharacterMovement');
      moved = dist(p.position, start);
      if (mcm && mcm.inwater) { inWater = true; break; }
      // A task window (a drop collected, a task done) holds the fox: OK, then on.
      if (windowCloser(st)) {
        await touch(cdp, 'touchEnd', []);
        await closeWindow(cdp, st, page);
        await sleep(500);
        await touch(cdp, 'touchStart', [stickCentre]);
        continue;
      }
      const want = Math.atan2(goal[0] - p.position[0], goal[2] - p.position[2]);
      const err = wrap(want - yaw(p.rotation));
      const dx = Math.max(-60, Math.min(60, err * 60));
      const dy = Math.abs(err) > 1.2 ? -20 : -70;
      if (process.env.WH_WEB_TRACE)
        console.log(`     at ${p.position.map((v) => v.toFixed(1))} heading ${(yaw(p.rotation) * 57.3).toFixed(0)} want ${(want * 57.3).toFixed(0)} stick ${dx.toFixed(0)},${dy}`);
      await touch(cdp, 'touchMove', [{ x: stickCentre.x + dx, y: stickCentre.y + dy }]);
      await sleep(400);
    }
    await touch(cdp, 'touchEnd', []);
    check('dragging the stick moves the fox', moved > 1, `${moved.toFixed(1)} m`);
    check('the fox reaches the water', inWater, `${((Date.now() - t0) / 1000).toFixed(0)} s`);

    // DRINK, tapped where the button is drawn. A window may open over the game
    // just as the fox stops (the last drop of the first task collected on the
    // way): a player closes it with OK first, and taps again if one opened
    // over the taps.
    await sleep(500);
    st = await state(page);
    await closeWindows();
    const button = fields(st, 'Canvas/WaterButton', 'Button');
    check('DRINK can be pressed in the water', button && button.interactable);
    const waterBar = (s) => fields(s, 'Canvas', 'GameUI').WaterBar_Value;
    const before = waterBar(st);
    let after = before;
    for (let attempt = 0; attempt < 3 && !(after > before + 0.03); attempt++) {
      await closeWindows();
      const drink = await centreOf(page, 'Canvas/WaterButton');
      for (let i = 0; i < 3; i++) await tap(cdp, drink, 120);
      // Slow software rendering can take a while to show the taps' frames.
      const t1 = Date.now();
      do { await sleep(200); st = await state(page); after = waterBar(st); }
      while (!(after > before + 0.03) && Date.now() - t1 < 3000);
    }
    check('tapping DRINK raises the water bar', after > before + 0.03 || (before > 0.97 && after >= 0.99),
      `${before.toFixed(3)} -> ${after.toFixed(3)}${closed ? `, ${closed} window(s) closed first` : ''}`);
    await page.screenshot({ path: path.join(docs, 'web-game.png') });

    // The page goes to the background (another tab, the phone's home screen):
    // headless Chromium never hides a page by itself, so the page is told it
    // is hidden as a browser tells it (visibilityState + visibilitychange);
    // the game pauses (time scale 0) and stays paused when it comes back.
    const setHidden = (h) => page.evaluate((hidden) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, h);
    const scaleBefore = st.timeScale;
    await setHidden(true);
    await sleep(500);
    await setHidden(false);
    const frameThen = (await state(page)).frame;
    st = await waitFor('frames after the page came back', async () => { const s = await state(page); return s && s.frame > frameThen + 5 ? s : null; }, 20000);
    check('hiding the page pauses the game', scaleBefore > 0 && st.timeScale === 0, `time scale ${scaleBefore} -> ${st.timeScale}`);
    // --- progress survives a reload ------------------------------------------
    const synced = await page.evaluate(() => (Module.whSave ? Module.whSave.synced + (Module.whSave.busy ? 1 : 0) : 0));
    await waitFor('a save to IndexedDB', () => savedToBrowser(page, synced), 20000);
    // The drops picked up on the way count for the first task ("QUEST0COUNT"):
    // progress a fresh store would not have.
    const keysBefore = await slotKeys(page);
    const drops = keysBefore ? keysBefore.QUEST0COUNT || 0 : 0;
    check('the store holds the run (first start done, drops counted)',
      keysBefore && keysBefore.FIRSTPLAY === 1 && drops > 0, keysBefore ? JSON.stringify(keysBefore) : 'no store file');
    await page.reload();
    st = await waitFor('the game scene after the reload', async () => { const s = await state(page); return s && s.scene === GAME_SCENE && s.frame > 10 ? s : null; }, 120000);
    const keysAfter = await slotKeys(page);
    check('the reloaded page has the stored progress back',
      keysAfter && keysAfter.FIRSTPLAY === 1 && keysAfter.QUEST0COUNT >= drops && keysAfter.BUYUME_X === keysBefore.BUYUME_X,
      keysAfter ? `QUEST0COUNT=${keysAfter.QUEST0COUNT}` : 'no store file');
    // The animal grows with the tasks done ("BUYUME_*"): after the reload it
    // has the stored size, not a new run's.
    const grown = object(st, 'Player').localScale;
    check('the game goes on from the stored progress (the fox keeps its growth)',
      Math.abs(grown[0] - keysBefore.BUYUME_X) < 1e-3 && Math.abs(grown[1] - keysBefore.BUYUME_Y) < 1e-3,
      `scale ${grown.map((v) => v.toFixed(2))} stored ${keysBefore.BUYUME_X.toFixed(2)}`);
    await sleep(1000);
    await page.screenshot({ path: path.join(docs, 'web-reload.png') });

    await checkSlots({ page, cdp, url, check, tap, docs,
      desktop: process.env.WH_DESKTOP || path.join(path.dirname(path.resolve(root)), 'build', 'wildhood') });

    // --- phone sizes, safe areas, touch words and the turn prompt ------------
    await phoneChecks(browser, url, check);

    const errors = log.filter((l) => /pageerror|saving progress in the browser failed|could not be loaded/.test(l));
    check('no page errors', errors.length === 0, errors.slice(0, 3).join(' | '));
  } catch (e) {
    failed++;
    console.log(`FAIL ${e.message}`);
    console.log(log.slice(-30).join('\n'));
  } finally {
    await browser.close();
    server.close();
  }
  await runDelivery(root, check);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();
