#!/usr/bin/env python3
# Draws the task icons and the map's task markers as PNGs in content/textures:
#
#   task_water, task_straw, task_mushroom, task_baby, task_fight, task_calves
#       the quest window's pictures (128 x 128), one per task of the chain;
#   task_*_done   the same with a green tick, shown when the task is completed;
#   map_drop, map_straw, map_mushroom, map_calf
#       the minimap's and the map window's markers of each kind of task item
#       (48 x 48, bolder lines, fewer details).
#
# Every picture is a sticker: coloured parts with a dark outline and a white
# rim around the whole, on a clear ground, so it reads on the dark quest
# window and on the green map alike, down to the size of a thumb on a phone.
# Shapes are signed distance fields in picture units (0..1, y down, negative
# inside); a pixel takes a shape's colour by how much of it the shape covers.
# The PNGs are packed by picture.encode_png_stable: the same script always
# writes the same bytes, and --check says whether the checked-in files match.
#
#   gen_icons.py content/textures          # (re)write the pictures
#   gen_icons.py --check content/textures  # exit 1 if any file differs
import math
import os
import sys

import picture

DARK = (0.12, 0.08, 0.07)
RIM = (1.0, 1.0, 1.0)


# ---- distance fields ---------------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry, turn=0.0):
    """Close to the true distance near the edge, which is all the cover needs."""
    c, s = math.cos(turn), math.sin(turn)

    def d(x, y):
        px, py = x - cx, y - cy
        u, v = px * c + py * s, -px * s + py * c
        return (math.hypot(u / rx, v / ry) - 1) * min(rx, ry)
    return d


def round_rect(x0, y0, x1, y1, r):
    hx, hy = (x1 - x0) * 0.5 - r, (y1 - y0) * 0.5 - r
    cx, cy = (x0 + x1) * 0.5, (y0 + y1) * 0.5

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def stroke(ax, ay, bx, by, r):
    """A round-ended line from a to b, r thick on each side."""
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy

    def d(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - r
    return d


def polygon(points):
    """The exact distance to a simple polygon (the sign by crossings)."""
    pts = list(points)

    def d(x, y):
        best, inside = float("inf"), False
        j = len(pts) - 1
        for i in range(len(pts)):
            (ax, ay), (bx, by) = pts[i], pts[j]
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(x - ax - ex * t, y - ay - ey * t))
            if (ay > y) != (by > y) and x < ex * (y - ay) / (by - ay) + ax:
                inside = not inside
            j = i
        return -best if inside else best
    return d


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def cut(f, g):
    """f with g taken out."""
    return lambda x, y: max(f(x, y), -g(x, y))


def inside_of(f, g):
    """f where it lies inside g."""
    return lambda x, y: max(f(x, y), g(x, y))


def grow(f, w):
    return lambda x, y: f(x, y) - w


# ---- painting ----------------------------------------------------------------

class Canvas:
    def __init__(self, size):
        self.n = size
        self.px = 1.0 / size
        self.c = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def paint(self, f, colour, alpha=1.0):
        """Lays `colour` over the canvas by the cover of shape f."""
        n, px = self.n, self.px
        r, g, b = colour
        # Blocks of 8 x 8 pixels whose centre lies well outside the shape are
        # skipped (a distance field bounds how near the shape can come).
        blocks = (n + 7) // 8
        reach = 8 * px * 0.75 + 2 * px
        near = [[f((bi * 8 + 4) * px, (bj * 8 + 4) * px) < reach for bi in range(blocks)] for bj in range(blocks)]
        for j in range(n):
            y = (j + 0.5) * px
            row = j * n
            line = near[j // 8]
            for i in range(n):
                if not line[i // 8]:
                    continue
                a = 0.5 - f((i + 0.5) * px, y) / px
                if a <= 0:
                    continue
                a = alpha if a >= 1 else a * alpha
                p = self.c[row + i]
                p[0] += (r - p[0]) * a
                p[1] += (g - p[1]) * a
                p[2] += (b - p[2]) * a
                p[3] += (1 - p[3]) * a

    def rows(self):
        out = []
        for j in range(self.n):
            line = bytearray()
            for p in self.c[j * self.n:(j + 1) * self.n]:
                line += bytes(int(max(0.0, min(1.0, v)) * 255 + 0.5) for v in p)
            out.append(line)
        return out


class Icon:
    """One picture: `line` is the outline's width, `rim` the white rim's."""

    def __init__(self, size, line, rim):
        self.canvas = Canvas(size)
        self.line, self.rim = line, rim

    def sticker(self, silhouette):
        """The white rim and the dark outline around the whole picture."""
        self.canvas.paint(grow(silhouette, self.line + self.rim), RIM)
        self.canvas.paint(grow(silhouette, self.line), DARK)

    def part(self, f, colour, outline=True):
        if outline:
            self.canvas.paint(grow(f, self.line), DARK)
        self.canvas.paint(f, colour)

    def fill(self, f, colour, alpha=1.0):
        self.canvas.paint(f, colour, alpha)


# ---- the pictures ------------------------------------------------------------
# Each draws into an Icon; `bold` is the map marker's cut: thicker parts and
# only the details that survive at 20 pixels.

def drop_shape(cx=0.5, top=0.08, cy=0.62, r=0.29):
    # The tangents from the tip to the round belly make the drop's point.
    d = cy - top
    a = math.asin(r / d)
    tx, ty = r * math.cos(a), r * math.sin(a)
    return union(circle(cx, cy, r), polygon([(cx, top), (cx + tx, cy - ty), (cx - tx, cy - ty)]))


def draw_water(ic, bold):
    drop = drop_shape() if not bold else drop_shape(top=0.04, cy=0.6, r=0.33)
    ic.sticker(drop)
    ic.fill(drop, (0.22, 0.56, 0.98))
    # Deeper blue low on the right, a bright glint high on the left.
    ic.fill(inside_of(circle(0.62, 0.72, 0.3), grow(drop, -0.04)), (0.12, 0.4, 0.86))
    if bold:
        ic.fill(ellipse(0.38, 0.52, 0.06, 0.12, 0.35), (0.9, 0.97, 1.0))
    else:
        ic.fill(stroke(0.36, 0.5, 0.4, 0.72, 0.035), (0.88, 0.96, 1.0))
        ic.fill(circle(0.47, 0.4, 0.03), (0.88, 0.96, 1.0))


def straw_stalks(bold):
    n = 5 if bold else 7
    parts = []
    top, bottom, w = (0.14, 0.92, 0.055) if bold else (0.16, 0.9, 0.032)
    for k in range(n):
        s = (k - (n - 1) * 0.5) / ((n - 1) * 0.5)
        x = 0.5 + s * 0.04
        parts.append((stroke(x + s * 0.22, top + abs(s) * 0.05, x - s * 0.15, bottom - abs(s) * 0.03, w), k))
    return parts, top


def draw_straw(ic, bold):
    stalks, top = straw_stalks(bold)
    n = len(stalks)
    heads = []
    for k in range(n):
        s = (k - (n - 1) * 0.5) / ((n - 1) * 0.5)
        x = 0.5 + s * 0.26
        heads.append(ellipse(x, top + abs(s) * 0.05 - 0.01, 0.05 if bold else 0.035, 0.08 if bold else 0.06))
    band = round_rect(0.34, 0.52, 0.66, 0.64, 0.03) if bold else round_rect(0.36, 0.53, 0.64, 0.63, 0.02)
    ic.sticker(union(*[f for f, _ in stalks], *heads, band))
    for f, _ in stalks:  # every outline first, so the stalks lie side by side
        ic.fill(grow(f, ic.line), DARK)
    for f, k in stalks:
        shade = 0.86 + 0.14 * ((k % 3) / 2.0)
        ic.fill(f, (0.98 * shade, 0.8 * shade, 0.32 * shade))
    for h in heads:
        ic.part(h, (0.86, 0.62, 0.22))
    ic.part(band, (0.6, 0.36, 0.14))


def draw_mushroom(ic, bold):
    stem = polygon([(0.39, 0.48), (0.61, 0.48), (0.65, 0.9), (0.35, 0.9)])
    stem = grow(stem, 0.02)
    dome = ellipse(0.5, 0.5, 0.45, 0.38) if not bold else ellipse(0.5, 0.52, 0.47, 0.42)
    cap = lambda x, y: max(dome(x, y), y - 0.52 - 0.05 * (1 - abs(x - 0.5) * 2))
    ic.sticker(union(stem, cap))
    ic.part(stem, (0.97, 0.93, 0.84))
    ic.fill(inside_of(lambda x, y: 0.54 - x, grow(stem, -0.01)), (0.85, 0.79, 0.69))
    ic.part(cap, (0.86, 0.14, 0.1))
    ic.fill(inside_of(ellipse(0.42, 0.3, 0.24, 0.1), grow(cap, -0.02)), (0.96, 0.32, 0.25))
    spots = [(0.5, 0.26, 0.075), (0.28, 0.4, 0.065), (0.72, 0.38, 0.07)]
    if not bold:
        spots.append((0.63, 0.2, 0.045))
    for sx, sy, sr in spots:
        ic.fill(inside_of(circle(sx, sy, sr), grow(cap, -0.015)), (0.99, 0.97, 0.93))


def heart_shape(cx=0.5, cy=0.58, h=0.3):
    # A diamond with two round lobes on its upper edges.
    m = h * 0.5
    r = h / math.sqrt(2)
    return union(polygon([(cx, cy - h), (cx + h, cy), (cx, cy + h), (cx - h, cy)]),
                 circle(cx - m, cy - m, r), circle(cx + m, cy - m, r))


def draw_baby(ic, bold):
    # A heart with a little paw on it: a family's first little one.
    heart = heart_shape()
    ic.sticker(heart)
    ic.fill(heart, (0.95, 0.32, 0.52))
    ic.fill(inside_of(circle(0.36, 0.36, 0.13), grow(heart, -0.04)), (1.0, 0.55, 0.7))
    paw = (0.98, 0.95, 0.9)
    ic.part(ellipse(0.5, 0.64, 0.11, 0.085), paw)
    for tx, ty in ((0.36, 0.5), (0.44, 0.43), (0.56, 0.43), (0.64, 0.5)):
        ic.part(ellipse(tx, ty, 0.042, 0.052), paw)


def draw_fight(ic, bold):
    # A black cat's head (with the lighter muzzle the foes have) raked by
    # three red claw marks.
    head = ellipse(0.5, 0.58, 0.34, 0.3)
    ears = [polygon([(0.2, 0.5), (0.22, 0.12), (0.46, 0.34)]), polygon([(0.8, 0.5), (0.78, 0.12), (0.54, 0.34)])]
    # The marks rake the lower right, clear of the eyes.
    marks = [stroke(0.6 + o, 0.62 - o * 0.4, 0.74 + o, 0.9 - o * 0.4, 0.024) for o in (0, 0.085, 0.17)]
    silhouette = union(head, *ears)
    ic.sticker(union(silhouette, *marks))
    fur = (0.2, 0.2, 0.25)
    ic.fill(silhouette, fur)
    ic.fill(polygon([(0.26, 0.4), (0.26, 0.22), (0.38, 0.36)]), (0.6, 0.4, 0.45))
    ic.fill(polygon([(0.74, 0.4), (0.74, 0.22), (0.62, 0.36)]), (0.6, 0.4, 0.45))
    ic.fill(ellipse(0.5, 0.72, 0.15, 0.1), (0.55, 0.55, 0.6))
    ic.fill(polygon([(0.45, 0.65), (0.55, 0.65), (0.5, 0.7)]), (0.9, 0.5, 0.55))
    for ex in (0.36, 0.64):
        ic.fill(ellipse(ex, 0.54, 0.075, 0.055), (1.0, 0.84, 0.2))
        ic.fill(ellipse(ex, 0.54, 0.018, 0.05), DARK)
    for mark in marks:
        ic.part(mark, (0.93, 0.13, 0.1))


def draw_calf(ic, bold):
    # A white calf's face with a dark patch and a pink muzzle, ears out.
    ears = [ellipse(0.17, 0.36, 0.15, 0.07, 0.35), ellipse(0.83, 0.36, 0.15, 0.07, -0.35)]
    head = round_rect(0.26, 0.16, 0.74, 0.8, 0.2)
    muzzle = ellipse(0.5, 0.78, 0.24, 0.15)
    ic.sticker(union(head, muzzle, *ears))
    white, dark = (0.97, 0.96, 0.94), (0.2, 0.16, 0.15)
    for e in ears:
        ic.part(e, white)
        ic.fill(grow(e, -0.035), (0.95, 0.7, 0.72))
    ic.part(head, white)
    ic.fill(inside_of(ellipse(0.62, 0.3, 0.2, 0.17, 0.4), head), dark)
    ic.fill(inside_of(ellipse(0.3, 0.55, 0.08, 0.12), head), dark)
    for ex in (0.4, 0.6):
        ic.fill(circle(ex, 0.47, 0.05), DARK)
        ic.fill(circle(ex - 0.015, 0.455, 0.015), (1, 1, 1))
    ic.part(muzzle, (0.96, 0.68, 0.68))
    for nx in (0.42, 0.58):
        ic.fill(ellipse(nx, 0.78, 0.035, 0.045), (0.55, 0.28, 0.3))


def tick_badge(ic):
    """The green tick of a completed task, in the lower right corner."""
    badge = circle(0.78, 0.78, 0.19)
    ic.sticker(badge)
    ic.fill(badge, (0.2, 0.72, 0.3))
    tick = union(stroke(0.69, 0.78, 0.76, 0.86, 0.032), stroke(0.76, 0.86, 0.88, 0.7, 0.032))
    ic.fill(tick, (1, 1, 1))


TASKS = {"water": draw_water, "straw": draw_straw, "mushroom": draw_mushroom, "baby": draw_baby,
         "fight": draw_fight, "calves": draw_calf}
MARKERS = {"drop": draw_water, "straw": draw_straw, "mushroom": draw_mushroom, "calf": draw_calf}


def pictures():
    """Every picture this script makes, as file name -> PNG bytes."""
    out = {}
    for name, draw in TASKS.items():
        for done in (False, True):
            ic = Icon(128, 0.028, 0.03)
            draw(ic, False)
            if done:
                tick_badge(ic)
            out["task_%s%s.png" % (name, "_done" if done else "")] = ic
    for name, draw in MARKERS.items():
        ic = Icon(48, 0.05, 0.045)
        draw(ic, True)
        out["map_%s.png" % name] = ic
    return {k: picture.encode_png_stable(ic.canvas.n, ic.canvas.n, ic.canvas.rows()) for k, ic in out.items()}


def main(args):
    check = args[:1] == ["--check"]
    if check:
        args = args[1:]
    if len(args) != 1:
        sys.exit("usage: gen_icons.py [--check] TEXTURES_DIR")
    folder = args[0]
    stale = []
    for name, data in sorted(pictures().items()):
        path = os.path.join(folder, name)
        if check:
            try:
                same = open(path, "rb").read() == data
            except OSError:
                same = False
            if not same:
                stale.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
    if stale:
        print("out of date with scripts/content/gen_icons.py (run it on %s): %s" % (folder, " ".join(stale)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
