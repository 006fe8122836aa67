// The phone checks of the web test: the game in headless Chromium as three
// iPhones (844x390 at 3 pixels a point with a notch, an SE's 667x375 at 2,
// and 390x844 held upright, then turned), with each one's safe-area insets
// emulated. On the
// menu, the animal choice, a help page, the welcome, the HUD and the pause
// menu it reads the game's own layout of what is shown (wildhood_ui: the
// rectangles the game draws and hit-tests, in CSS pixels) and checks that
// every text is big enough to read, every button big enough for a thumb and
// far enough from the next, the HUD's panels do not overlap, nothing a
// finger can press lies under a notch or
// a rounded corner, and the words name touch, not keys. Held upright, the
// game waits behind the turn prompt and goes on where it was once turned.
// Pictures of each screen go to a folder outside the checkout.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { waitFor, state } from './harness.mjs';
import { uiLayout as ui } from './ui.mjs';

// Body text and small labels in CSS pixels; a tap target's side and the gap
// between two targets.
export const MIN_BODY = 12, MIN_LABEL = 11, MIN_TARGET = 48, MIN_GAP = 8;
// An iPhone's insets in CSS pixels: notch and rounded corners on the sides
// and the home bar at the bottom when held sideways; held upright, the
// notch on top and the home bar below.
const LANDSCAPE_INSETS = { left: 47, right: 47, top: 0, bottom: 21 };
const PORTRAIT_INSETS = { left: 0, right: 0, top: 47, bottom: 34 };
// Words that name keys or gamepad buttons, which a phone player never reads.
const KEY_WORDS = /W A S D|\((E|F|R|Q|Space|Enter)[,)]|\bEsc\b|ENTER|\bF3\b|right-drag|gamepad/;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const pictures = path.join(os.tmpdir(), 'wildhood-web-phone');

async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 })) });
}
async function tap(cdp, p) {
  await touch(cdp, 'touchStart', [p]);
  await sleep(150);
  await touch(cdp, 'touchEnd', []);
}
const centre = (w) => ({ x: w.rect[0] + w.rect[2] / 2, y: w.rect[1] + w.rect[3] / 2 });
const widget = (layout, p) => layout.widgets.find((w) => w.path === p);

// Body text is a sentence (more than three words); the rest are labels.
function isBody(text) { return text.trim().split(/\s+/).length > 3; }

// Distance between two targets' edges: circles for round buttons.
function gap(a, b) {
  const [ax, ay, aw, ah] = a.rect, [bx, by, bw, bh] = b.rect;
  if (a.round && b.round) {
    const d = Math.hypot(ax + aw / 2 - bx - bw / 2, ay + ah / 2 - by - bh / 2);
    return d - Math.min(aw, ah) / 2 - Math.min(bw, bh) / 2;
  }
  const dx = Math.max(0, Math.max(ax, bx) - Math.min(ax + aw, bx + bw));
  const dy = Math.max(0, Math.max(ay, by) - Math.min(ay + ah, by + bh));
  return dx > 0 || dy > 0 ? Math.hypot(dx, dy) : -1;
}
const contains = (a, b) => b.rect[0] >= a.rect[0] && b.rect[1] >= a.rect[1] &&
  b.rect[0] + b.rect[2] <= a.rect[0] + a.rect[2] && b.rect[1] + b.rect[3] <= a.rect[1] + a.rect[3];

// Every check of one screen, each failure named; returns a summary.
export function sizeProblems(layout) {
  const problems = [];
  const [W, H] = layout.screen, ins = layout.insets;
  const safe = { x0: ins.left, y0: ins.top, x1: W - ins.right, y1: H - ins.bottom };
  const shown = layout.widgets.filter((w) => !w.covered && w.rect[2] > 0 && w.rect[3] > 0);
  const windowSized = (t) => t.rect[2] * t.rect[3] > 0.2 * W * H;
  let smallest = Infinity, texts = 0;
  for (const w of shown) {
    if (w.text === undefined || !w.text.trim()) continue;
    texts++;
    const need = isBody(w.text) ? MIN_BODY : MIN_LABEL;
    smallest = Math.min(smallest, w.fontSize);
    if (w.fontSize < need - 1e-3) problems.push(`text ${w.path} "${w.text}" is ${w.fontSize.toFixed(1)} px (< ${need})`);
  }
  // Every button shown counts, dimmed ones too (DRINK lights up in water).
  const targets = shown.filter((w) => w.button);
  for (const t of targets) {
    const side = Math.min(t.rect[2], t.rect[3]);
    if (side < MIN_TARGET - 1e-3) problems.push(`button ${t.path} is ${t.rect[2].toFixed(0)}x${t.rect[3].toFixed(0)} px (< ${MIN_TARGET})`);
    const [x, y, w, h] = t.rect;
    if (x < safe.x0 - 0.5 || y < safe.y0 - 0.5 || x + w > safe.x1 + 0.5 || y + h > safe.y1 + 0.5)
      problems.push(`button ${t.path} at ${t.rect.map((v) => v.toFixed(0))} reaches into the insets`);
  }
  // A window that is itself a button (the welcome: a tap anywhere on it
  // closes it) lies over the HUD by design; it counts for size and insets,
  // not for gaps.
  for (let i = 0; i < targets.length; i++)
    for (let j = i + 1; j < targets.length; j++) {
      const a = targets[i], b = targets[j];
      if (windowSized(a) || windowSized(b)) continue;
      if (contains(a, b) || contains(b, a)) continue;  // a button on a button's face: one target
      const g = gap(a, b);
      if (g < MIN_GAP - 1e-3) problems.push(`buttons ${a.path} and ${b.path} are ${g.toFixed(1)} px apart (< ${MIN_GAP})`);
    }
  // The HUD's own panels (the canvas's children that draw something: the
  // status, the minimap, the day, the task, the buttons) keep apart.
  const top = shown.filter((w) => w.panel && w.path.split('/').length === 2 && !windowSized(w) &&
    !(layout.modal && w.path === layout.modal));
  for (let i = 0; i < top.length; i++)
    for (let j = i + 1; j < top.length; j++)
      if (gap(top[i], top[j]) < 0) problems.push(`${top[i].path} and ${top[j].path} overlap`);
  for (const s of layout.sticks.filter((s) => s.visible && !layout.modal)) {
    const [cx, cy] = s.centre, r = s.radius;
    if (2 * r < MIN_TARGET) problems.push(`stick ${s.path} is ${(2 * r).toFixed(0)} px across`);
    if (cx - r < safe.x0 - 0.5 || cx + r > safe.x1 + 0.5 || cy - r < safe.y0 - 0.5 || cy + r > safe.y1 + 0.5)
      problems.push(`stick ${s.path} reaches into the insets`);
  }
  return { problems, texts, targets: targets.length, smallest };
}

function keyWords(layout, under) {
  return layout.widgets.filter((w) => !w.covered && w.text && (!under || w.path.startsWith(under)) && KEY_WORDS.test(w.text))
    .map((w) => `${w.path}: "${w.text}"`);
}

async function openPhone(browser, viewport, dpr) {
  const context = await browser.newContext({ viewport, screen: viewport, deviceScaleFactor: dpr, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp };
}
async function setInsets(cdp, insets) {
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
}
// Waits for a layout in which `ready` holds (the game runs the scene and a
// few frames have settled), then a little more for the frame to be drawn.
async function layoutWhen(page, what, ready, timeoutMs = 60000) {
  const l = await waitFor(what, async () => { const u = await ui(page); return u && ready(u) ? u : null; }, timeoutMs);
  await sleep(400);
  return (await ui(page)) || l;
}
const shownPath = (u, p) => { const w = widget(u, p); return !!w && !w.covered; };

export async function phoneChecks(browser, url, check) {
  fs.mkdirSync(pictures, { recursive: true });
  const phones = [
    { name: '844x390 at DPR 3', viewport: { width: 844, height: 390 }, dpr: 3, insets: LANDSCAPE_INSETS },
    // The iPhone SE: no notch, no home bar, no insets.
    { name: '667x375 at DPR 2', viewport: { width: 667, height: 375 }, dpr: 2, insets: { left: 0, right: 0, top: 0, bottom: 0 } },
  ];
  for (const phone of phones) {
    const { context, page, cdp } = await openPhone(browser, phone.viewport, phone.dpr);
    try {
      await setInsets(cdp, phone.insets);
      const screens = [];
      const look = async (what, u) => {
        const r = sizeProblems(u);
        screens.push(what);
        check(`${phone.name}, ${what}: texts, buttons and gaps fit a thumb, clear of the insets`, r.problems.length === 0,
          r.problems.length ? r.problems.slice(0, 4).join('; ') + (r.problems.length > 4 ? ` (+${r.problems.length - 4})` : '')
            : `${r.texts} texts from ${r.smallest.toFixed(1)} px, ${r.targets} buttons`);
        await page.screenshot({ path: path.join(pictures, `${phone.viewport.width}x${phone.viewport.height}-${screens.length}.png`) });
      };

      // --- the menu: the front panel, the animal choice, a help page ---------
      await page.goto(url + '?scene=MenuScene');
      let u = await layoutWhen(page, 'the menu', (l) => l.scene === 'MenuScene' && shownPath(l, 'Canvas/MainPanel/PlayButton'), 120000);
      check(`${phone.name}: the game reads the page's insets and pixel ratio`,
        u.insets.left === phone.insets.left && u.insets.bottom === phone.insets.bottom && u.pixelRatio === phone.dpr &&
        u.screen[0] === phone.viewport.width,
        `insets ${JSON.stringify(u.insets)}, ${u.pixelRatio} pixels a point, ${u.screen.map((v) => v.toFixed(0)).join('x')} points`);
      await look('the main menu', u);
      await tap(cdp, centre(widget(u, 'Canvas/MainPanel/HowToPlayButton')));
      u = await layoutWhen(page, 'a help page', (l) => shownPath(l, 'Canvas/HowToPlay0/NextButton'));
      await tap(cdp, centre(widget(u, 'Canvas/HowToPlay0/NextButton')));
      u = await layoutWhen(page, 'the second help page', (l) => shownPath(l, 'Canvas/HowToPlay1/CloseButton'));
      await look('the help page on drinking', u);
      const helpKeys = keyWords(u, 'Canvas/HowToPlay1');
      check(`${phone.name}: the help page names touch, not keys`, helpKeys.length === 0 && u.lastDevice === 'touch',
        helpKeys.join(' | ') || widget(u, 'Canvas/HowToPlay1/Line1').text);
      await tap(cdp, centre(widget(u, 'Canvas/HowToPlay1/CloseButton')));
      u = await layoutWhen(page, 'the main menu again', (l) => shownPath(l, 'Canvas/MainPanel/PlayButton'));
      await tap(cdp, centre(widget(u, 'Canvas/MainPanel/PlayButton')));
      u = await layoutWhen(page, 'the saved games', (l) => shownPath(l, 'Canvas/SlotsPanel/Slot1/NewButton'));
      await look('the saved games', u);
      await tap(cdp, centre(widget(u, 'Canvas/SlotsPanel/Slot1/NewButton')));
      u = await layoutWhen(page, 'the animal choice', (l) => shownPath(l, 'Canvas/CharacterSelectPanel/PlusButton'));
      await look('the animal choice', u);

      // --- the game: the welcome, the HUD, the pause menu ---------------------
      await page.goto(url + '?scene=Game');
      u = await layoutWhen(page, 'the welcome', (l) => l.scene === 'Game' && shownPath(l, 'Canvas/TutorialWindow'), 120000);
      await look('the welcome', u);
      const welcomeKeys = keyWords(u, 'Canvas/TutorialWindow');
      const hint = widget(u, 'Canvas/TutorialWindow/TapHint');
      check(`${phone.name}: the welcome names touch, not keys`, welcomeKeys.length === 0 && hint && hint.text === 'TAP HERE TO PLAY',
        welcomeKeys.join(' | ') || (hint ? hint.text : 'no hint'));
      // The welcome, then whatever task window follows, closed as a player would.
      for (let i = 0; i < 4; i++) {
        u = await ui(page);
        const closer = u.widgets.find((w) => w.path === 'Canvas/TutorialWindow') ||
          u.widgets.find((w) => u.modal && w.path.startsWith(u.modal + '/') && w.button && w.interactable);
        if (!closer) break;
        if (u.modal) await look('a task window', u);
        await tap(cdp, centre(closer));
        await sleep(900);
      }
      u = await layoutWhen(page, 'the HUD', (l) => !l.modal && !shownPath(l, 'Canvas/TutorialWindow') && shownPath(l, 'Canvas/PauseButton'));
      await look('the game HUD', u);
      // The world's render scale and the frame time it settles at here
      // (software rendering: far slower than a phone's GPU).
      await page.evaluate(() => Module.ccall('wildhood_frame_times', 'string'));
      await sleep(4000);
      const figures = await page.evaluate(() => ({
        scale: Module.ccall('wildhood_render_scale', 'number'),
        ms: JSON.parse(Module.ccall('wildhood_frame_times', 'string')),
        buffer: [document.getElementById('canvas').width, document.getElementById('canvas').height],
      }));
      const avg = figures.ms.reduce((a, b) => a + b, 0) / Math.max(1, figures.ms.length);
      check(`${phone.name}: the world is drawn at most 2 pixels a point`,
        figures.scale > 0 && figures.scale * phone.dpr <= 2 + 1e-6,
        `render scale ${figures.scale.toFixed(3)} of a ${figures.buffer.join('x')} buffer ` +
        `(${(figures.scale * phone.dpr).toFixed(2)} pixels a point), ${avg.toFixed(1)} ms a frame in the game`);
      await tap(cdp, centre(widget(u, 'Canvas/PauseButton')));
      u = await layoutWhen(page, 'the pause menu', (l) => shownPath(l, 'Canvas/PauseWindow/ResumeButton'));
      await look('the pause menu', u);
      const fps = widget(u, 'Canvas/PauseWindow/FpsButton/Label');
      check(`${phone.name}: the pause menu's labels name no keys`, fps && fps.text === 'FPS' && keyWords(u, 'Canvas/PauseWindow').length === 0,
        fps ? fps.text : 'no FPS button');
      console.log(`     pictures of ${phone.name} in ${pictures}`);
    } finally {
      await context.close();
    }
  }

  // --- held upright, then turned ---------------------------------------------
  const { context, page, cdp } = await openPhone(browser, { width: 390, height: 844 }, 3);
  try {
    await setInsets(cdp, PORTRAIT_INSETS);
    await page.goto(url + '?scene=Game');
    // The game starts behind the prompt: it loads, and then waits.
    await waitFor('the game to load upright', () => page.evaluate(() => !!window.wildhoodReady), 120000);
    const prompt = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
    check('390x844 upright: the page asks to turn the phone', prompt);
    // Let the game run its first frames, then hold it upright for 4 s.
    await setInsets(cdp, LANDSCAPE_INSETS);
    await page.setViewportSize({ width: 844, height: 390 });
    let st = await waitFor('the game scene', async () => { const s = await state(page); return s && s.scene === 'Game' && s.frame > 30 ? s : null; }, 120000);
    // Close the welcome so the needs drain in play.
    const welcome = await ui(page);
    const tw = widget(welcome, 'Canvas/TutorialWindow');
    if (tw) { await tap(cdp, centre(tw)); await sleep(800); }
    await page.setViewportSize({ width: 390, height: 844 });
    await setInsets(cdp, PORTRAIT_INSETS);
    await sleep(600);
    const before = await state(page);
    await sleep(4000);
    const held = await state(page);
    const water = (s) => s.objects.find((o) => o.path === 'Canvas').components.find((c) => c.type === 'GameUI').fields.WaterBar_Value;
    check('upright, the game waits behind the turn prompt (no game time, no water drained)',
      held.time === before.time && held.frame === before.frame && water(held) === water(before),
      `${(held.time - before.time).toFixed(2)} s of game time in 4 s upright, water ${water(before).toFixed(4)} -> ${water(held).toFixed(4)}`);
    // Turned, it goes on where it was: the same run, time moving again.
    await setInsets(cdp, LANDSCAPE_INSETS);
    await page.setViewportSize({ width: 844, height: 390 });
    st = await waitFor('frames after the turn', async () => { const s = await state(page); return s && s.frame > held.frame + 20 ? s : null; }, 30000)
      .catch(() => null);
    const gone = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display === 'none');
    check('turned sideways, the prompt goes and the game goes on where it was',
      gone && !!st && st.scene === 'Game' && st.time > held.time && st.time - held.time < 5 && st.timeScale > 0,
      st ? `time ${held.time.toFixed(2)} -> ${st.time.toFixed(2)}, time scale ${st.timeScale}` : 'no frames');
    const u = await layoutWhen(page, 'the HUD after the turn', (l) => l.screen[0] > l.screen[1]);
    const r = sizeProblems(u);
    check('after the turn the HUD fits the landscape screen and its insets', r.problems.length === 0,
      r.problems.slice(0, 4).join('; ') || `${r.targets} buttons`);
  } finally {
    await context.close();
  }
}
