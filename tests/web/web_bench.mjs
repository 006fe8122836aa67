// The web build's frame time on the "Game" scene in headless Chromium at
// 844x390: the time each frame takes inside the game (the game's own
// read-out) and the page's frame interval, median and 95th percentile, and
// the median of each stage of the frame (the game's stage timers).
//
//   node tests/web/web_bench.mjs [build-web]
import { serve, launchPhone, waitFor, state } from './harness.mjs';

const root = process.argv[2] || 'build-web';
const scene = process.env.WH_BENCH_SCENE || 'Game';
const pct = (a, p) => { const s = [...a].sort((x, y) => x - y); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };

const { server, url } = await serve(root);
const { browser, page } = await launchPhone();
try {
  await page.goto(url + '?scene=' + encodeURIComponent(scene));
  await waitFor('the scene', async () => { const s = await state(page); return s && s.scene === scene && s.frame > 60; }, 180000);
  await page.evaluate(() => Module.ccall('wildhood_frame_times', 'string'));  // drop the warm-up frames
  const intervals = await page.evaluate(() => new Promise((resolve) => {
    const t = []; let last = performance.now();
    function f(now) { t.push(now - last); last = now; if (t.length < 300) requestAnimationFrame(f); else resolve(t); }
    requestAnimationFrame(f);
  }));
  const work = JSON.parse(await page.evaluate(() => Module.ccall('wildhood_frame_times', 'string')));
  const stages = JSON.parse(await page.evaluate(() => Module.ccall('wildhood_stage_times', 'string')));
  console.log(`web frame, scene ${scene} at 844x390 (headless Chromium, SwiftShader): ` +
    `median ${pct(work, 0.5).toFixed(2)} ms, p95 ${pct(work, 0.95).toFixed(2)} ms inside the game (${work.length} frames); ` +
    `page frame interval median ${pct(intervals, 0.5).toFixed(2)} ms, p95 ${pct(intervals, 0.95).toFixed(2)} ms`);
  if (stages.frames.length > 0)
    console.log('web frame stages (median ms):' + stages.stages.map((name, k) =>
      ` ${name} ${pct(stages.frames.map((f) => f[k]), 0.5).toFixed(2)}`).join(''));
} finally {
  await browser.close();
  server.close();
}
