// What the web test and the web benchmark share: a static server for the web
// build on 127.0.0.1, Debian's Chromium (never a downloaded one) with WebGL 2
// on SwiftShader, a phone-sized touch page, and reads of the game's state.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
};

// Serves `root` on 127.0.0.1 (a free port); only files inside it.
export function serve(root) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    let rel;
    try { rel = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch { rel = ''; }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(base, '.' + rel);
    if (!file.startsWith(base + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404); res.end('not found'); return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () =>
    resolve({ server, url: `http://127.0.0.1:${server.address().port}/` })));
}

export const PHONE = { width: 844, height: 390 };

export async function launchPhone() {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required'],
  });
  const context = await browser.newContext({
    viewport: PHONE, screen: PHONE, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(`[${m.type()}] ${m.text()}`));
  page.on('pageerror', (e) => log.push(`[pageerror] ${e.message}`));
  const cdp = await context.newCDPSession(page);
  return { browser, context, page, cdp, log };
}

export async function waitFor(what, fn, timeoutMs, stepMs = 250) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, stepMs));
  }
}

// The game's own state dump (every object and described field), or null
// before the game runs.
export async function state(page) {
  const text = await page.evaluate(() =>
    (window.wildhoodReady && window.Module && Module.ccall) ? Module.ccall('wildhood_state', 'string') : null);
  if (!text) return null;
  const j = JSON.parse(text);
  return j.scene ? j : null;
}

export function object(st, p) { return st.objects.find((o) => o.path === p); }
export function component(obj, type) { return obj && obj.components.find((c) => c.type === type); }
export function fields(st, p, type) { const c = component(object(st, p), type); return c ? c.fields : null; }
