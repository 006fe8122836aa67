#!/usr/bin/env python3
"""Draws the game's icon (a fox's face on a meadow-green disc) as wildhood.png.

Plain Python only: polygons are filled with 4x4 supersampling and written as an
RGBA PNG by scripts/content/picture.py, so the icon can be rebuilt on any
machine and comes out the same bytes.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "content"))
import picture  # noqa: E402

SIZE = 256
SS = 4  # samples per pixel side

# Shapes in a 0..1 square, drawn in order (later ones on top).
DISC = ((0.5, 0.5), 0.48, (92, 160, 72))
SHAPES = [
    # ears: outer orange, inner dark
    ([(0.16, 0.14), (0.40, 0.36), (0.22, 0.50)], (226, 112, 36)),
    ([(0.84, 0.14), (0.60, 0.36), (0.78, 0.50)], (226, 112, 36)),
    ([(0.20, 0.22), (0.34, 0.37), (0.24, 0.44)], (70, 38, 24)),
    ([(0.80, 0.22), (0.66, 0.37), (0.76, 0.44)], (70, 38, 24)),
    # head
    ([(0.18, 0.42), (0.34, 0.30), (0.66, 0.30), (0.82, 0.42), (0.50, 0.86)], (232, 120, 40)),
    # white cheeks down to the muzzle
    ([(0.18, 0.42), (0.36, 0.58), (0.50, 0.86)], (246, 240, 228)),
    ([(0.82, 0.42), (0.64, 0.58), (0.50, 0.86)], (246, 240, 228)),
    # eyes and nose
    ([(0.33, 0.47), (0.41, 0.44), (0.40, 0.51)], (30, 22, 18)),
    ([(0.67, 0.47), (0.59, 0.44), (0.60, 0.51)], (30, 22, 18)),
    ([(0.45, 0.78), (0.55, 0.78), (0.50, 0.86)], (30, 22, 18)),
]


def inside(poly, x, y):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def colour_at(x, y):
    (cx, cy), r, disc = DISC
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return None
    c = disc
    for poly, col in SHAPES:
        if inside(poly, x, y):
            c = col
    return c


def main():
    # make_icon.py [OUT [SIZE]]: other sizes (the web build's 192 and 512 px
    # home-screen icons) keep about as many samples per icon as 256 px.
    size = int(sys.argv[2]) if len(sys.argv) > 2 else SIZE
    ss = max(1, SS * SIZE // size)
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            acc = [0, 0, 0]
            n = 0
            for sy in range(ss):
                for sx in range(ss):
                    c = colour_at((px + (sx + 0.5) / ss) / size, (py + (sy + 0.5) / ss) / size)
                    if c:
                        n += 1
                        for k in range(3):
                            acc[k] += c[k]
            if n:
                row += bytes([acc[0] // n, acc[1] // n, acc[2] // n, 255 * n // (ss * ss)])
            else:
                row += bytes(4)
        rows.append(bytes(row))

    png = picture.encode_png_stable(size, size, [r[1:] for r in rows])
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "wildhood.png")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
