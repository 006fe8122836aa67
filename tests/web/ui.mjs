// Where the game's retained UI lies on the page, from the state dump: the
// same layout the game computes (canvas scale between width and height on a
// log scale, anchors, pivot, size and offset in canvas units, y up), turned
// into page pixels (y down) for taps.
import { object, component } from './harness.mjs';

function parentPath(p) { const i = p.lastIndexOf('/'); return i < 0 ? null : p.slice(0, i); }

function layout(st, p, screen) {
  if (p === null) return { rect: { x: 0, y: 0, w: screen.width, h: screen.height }, scale: 1 };
  const o = object(st, p);
  const canvas = component(o, 'Canvas');
  if (canvas) {
    const f = canvas.fields, ref = f.referenceResolution;
    let scale = 1;
    if (ref[0] > 0 && ref[1] > 0) {
      const lw = Math.log2(screen.width / ref[0]), lh = Math.log2(screen.height / ref[1]);
      const m = Math.min(1, Math.max(0, f.matchWidthOrHeight));
      scale = 2 ** (lw + (lh - lw) * m);
    }
    return { rect: { x: 0, y: 0, w: screen.width / scale, h: screen.height / scale }, scale };
  }
  const up = layout(st, parentPath(p), screen);
  const rt = component(o, 'RectTransform');
  if (!rt) return up;
  const { anchorMin: a0, anchorMax: a1, pivot: pv, anchoredPosition: ap, sizeDelta: sd } = rt.fields;
  const P = up.rect;
  let w = P.w * (a1[0] - a0[0]) + sd[0], h = P.h * (a1[1] - a0[1]) + sd[1];
  const ax = P.x + P.w * (a0[0] + (a1[0] - a0[0]) * pv[0]);
  const ay = P.y + P.h * (a0[1] + (a1[1] - a0[1]) * pv[1]);
  w *= o.localScale[0]; h *= o.localScale[1];
  return { rect: { x: ax + ap[0] - pv[0] * w, y: ay + ap[1] - pv[1] * h, w, h }, scale: up.scale };
}

// The centre of a UI object in page pixels.
export function centreOnPage(st, p, screen) {
  const { rect: r, scale } = layout(st, p, screen);
  return { x: (r.x + r.w / 2) * scale, y: screen.height - (r.y + r.h / 2) * scale };
}
