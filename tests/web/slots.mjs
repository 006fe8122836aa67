// The saved games in the browser: the page asked to keep its storage, and
// where the browser did not promise, the first pause says so; the backup of
// a game scene's start is kept in IndexedDB beside the store; a slot
// exported from the menu arrives as a download that the desktop build
// imports and exports again unchanged; a file the desktop build exported is
// uploaded into another slot, and a changed one is refused with the slot
// left empty. Called by web_test.mjs with its page on a game scene.
//
//   import { checkSlots } from './slots.mjs';
//   await checkSlots({ page, cdp, url, check, tap, desktop, docs });
// Screenshots: docs/web-pause-notice.png, docs/web-slots.png.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { waitFor, state, object, fields, PHONE } from './harness.mjs';
import { centreOf } from './ui.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The keys of one slot (no slot: the one in play) as the page's store holds
// them (the database and its WAL), read with Python's sqlite3.
export async function slotKeys(page, slot) {
  const files = await page.evaluate(() => {
    const out = {};
    for (const name of ['progress.db', 'progress.db-wal']) {
      try { out[name] = Array.from(Module.FS.readFile('/save/' + name)); } catch (e) {}
    }
    return out;
  });
  if (!files['progress.db']) return null;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wh-web-slot-'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), Buffer.from(bytes));
  const py = 'import sqlite3,sys,json\n' +
    'c=sqlite3.connect(sys.argv[1])\n' +
    'slot=int(sys.argv[2]) if sys.argv[2] else c.execute("SELECT value FROM meta WHERE name=\'slot\'").fetchone()[0]\n' +
    'print(json.dumps({k:v for k,v in c.execute("SELECT key,value FROM progress WHERE slot=?", (slot,))}))';
  const out = execFileSync('python3', ['-c', py, path.join(dir, 'progress.db'), slot ? String(slot) : '']).toString();
  fs.rmSync(dir, { recursive: true, force: true });
  return JSON.parse(out);
}

function text(st, p) {
  const f = fields(st, p, 'Text');
  return f ? f.text : null;
}

function shown(st, p) {
  const o = object(st, p);
  return !!o && o.activeInHierarchy;
}

// The keys of a saved-game file, or null when it is not one.
function fileKeys(body) {
  try {
    const j = JSON.parse(body);
    return j.format === 'Wildhood saved game' ? j.keys : null;
  } catch (e) {
    return null;
  }
}

// Whether two key sets hold the same values (floats to a float's precision).
function sameKeys(a, b) {
  if (!a || !b) return false;
  const ka = Object.keys(a).sort(), kb = Object.keys(b).sort();
  if (ka.join() !== kb.join()) return false;
  return ka.every((k) => Math.abs(a[k] - b[k]) <= 1e-6 * Math.max(1, Math.abs(a[k])));
}

export async function checkSlots({ page, cdp, url, check, tap, desktop, docs }) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'wh-web-slots-'));
  try {
    // --- the browser's word on keeping the storage, and the pause menu ------
    const kept = await waitFor('the browser\'s answer on keeping the storage',
      () => page.evaluate(() => (Module.whStorageKept === undefined ? null : { kept: Module.whStorageKept })), 20000)
      .catch(() => null);
    check('the page asked the browser to keep its storage', !!kept, kept ? `kept: ${kept.kept}` : 'no answer');
    // A window open over the game (a task taken) is closed first: the pause
    // button waits under it.
    let st = await state(page);
    for (let i = 0; i < 5 && st; i++) {
      const modal = st.objects.find((o) => o.activeInHierarchy && o.components.some((c) => c.type === 'ModalWindow'));
      const ok = modal && st.objects.find((o) => o.path.startsWith(modal.path + '/') && o.activeInHierarchy &&
        o.components.some((c) => c.type === 'Button' && c.fields.interactable));
      if (!ok) break;
      await tap(cdp, await centreOf(page, ok.path));
      await sleep(700);
      st = await state(page);
    }
    await tap(cdp, await centreOf(page, 'Canvas/PauseButton'));
    st = await waitFor('the pause menu', async () => {
      const s = await state(page);
      return s && shown(s, 'Canvas/PauseWindow') ? s : null;
    }, 20000).catch(() => null);
    const notice = st && fields(st, 'Canvas/PauseWindow', 'StorageNotice');
    await sleep(500);
    await page.screenshot({ path: path.join(docs, 'web-pause-notice.png') });
    if (kept && kept.kept === false)
      check('the pause menu says the browser may clear the saved games', !!notice && notice.showing === true);
    else
      check('the pause menu keeps quiet where the browser keeps the storage', !!notice && notice.showing === false);

    // --- the menu's saved games: export slot 1 as a download ----------------
    await page.goto(url + '?scene=MenuScene');
    st = await waitFor('the menu', async () => {
      const s = await state(page);
      return s && s.scene === 'MenuScene' && s.frame > 10 ? s : null;
    }, 120000);
    const slot1 = await slotKeys(page, 1);
    // The menu keeps no backup of its own: one here came back from
    // IndexedDB, kept by the game scene's start before the page was left.
    const saved = await page.evaluate(() => Module.FS.readdir('/save'));
    check('the backup is kept as a second record in the browser\'s storage', saved.includes('progress.db.backup-1'),
      saved.filter((n) => n[0] !== '.').join(', '));
    await tap(cdp, await centreOf(page, 'Canvas/MainPanel/PlayButton'));
    st = await waitFor('the saved games', async () => {
      const s = await state(page);
      return s && shown(s, 'Canvas/SlotsPanel') ? s : null;
    }, 20000);
    check('the saved games show slot 1\'s run', /^Fox, level \d+/.test(text(st, 'Canvas/SlotsPanel/Slot1/Summary') || ''),
      text(st, 'Canvas/SlotsPanel/Slot1/Summary'));
    check('each slot can be imported in the browser', shown(st, 'Canvas/SlotsPanel/Slot3/ImportButton'));
    await sleep(500);
    await page.screenshot({ path: path.join(docs, 'web-slots.png') });
    const downloading = page.waitForEvent('download', { timeout: 20000 }).catch(() => null);
    await tap(cdp, await centreOf(page, 'Canvas/SlotsPanel/Slot1/ExportButton'));
    const download = await downloading;
    let webFile = null;
    if (download) {
      webFile = path.join(work, 'web-slot1.json');
      await download.saveAs(webFile);
    }
    const webBody = webFile ? fs.readFileSync(webFile, 'utf8') : '';
    check('EXPORT downloads slot 1 as a saved-game file', sameKeys(fileKeys(webBody), slot1),
      download ? download.suggestedFilename() : 'no download');

    // --- the desktop build takes the browser's file, and gives one back -----
    let deskFile = null;
    if (!desktop || !fs.existsSync(desktop)) {
      console.log(`skip the desktop half of the round trip: no desktop build at ${desktop}`);
    } else if (webFile) {
      const store = path.join(work, 'desk', 'progress.db');
      fs.mkdirSync(path.dirname(store));
      execFileSync(desktop, ['--import-save', webFile, '2', '--store', store]);
      const back = path.join(work, 'desk-slot2.json');
      execFileSync(desktop, ['--export-save', '2', back, '--store', store]);
      const again = fs.readFileSync(back, 'utf8');
      check('the desktop imports the browser\'s file and exports the same run',
        sameKeys(fileKeys(again), fileKeys(webBody)) && JSON.parse(again).checksum === JSON.parse(webBody).checksum);
      deskFile = back;
    }

    // --- an upload of the desktop's file into slot 3 ------------------------
    const upload = async (slot, file) => {
      const s = await state(page);
      const choosing = page.waitForEvent('filechooser', { timeout: 20000 }).catch(() => null);
      await tap(cdp, await centreOf(page, `Canvas/SlotsPanel/Slot${slot}/ImportButton`));
      const chooser = await choosing;
      if (!chooser) return null;
      await chooser.setFiles(file);
      return waitFor(`the import into slot ${slot}`, async () => {
        const t = await state(page);
        const said = t && text(t, 'Canvas/SlotsPanel/Status');
        return said && /mport/.test(said) && !/^Choose/.test(said) ? { st: t, said } : null;
      }, 20000).catch(() => null);
    };
    if (deskFile) {
      const got = await upload(3, deskFile);
      check('a file the desktop exported uploads into slot 3', !!got && /^Imported/.test(got.said) &&
        sameKeys(await slotKeys(page, 3), fileKeys(fs.readFileSync(deskFile, 'utf8'))), got ? got.said : 'no file chooser');
      check('slot 3 shows the run it received', !!got && text(got.st, 'Canvas/SlotsPanel/Slot3/Summary') !== 'Empty');
    }
    if (webFile) {
      const changed = path.join(work, 'changed.json');
      fs.writeFileSync(changed, webBody.replace(/"CHARACTERLEVEL": \d+/, '"CHARACTERLEVEL": 77'));
      const got = await upload(2, changed);
      check('a changed file is refused and slot 2 stays empty', !!got && /^Not imported/.test(got.said) &&
        Object.keys((await slotKeys(page, 2)) || {}).length === 0, got ? got.said : 'no file chooser');
    }
    await sleep(500);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}
