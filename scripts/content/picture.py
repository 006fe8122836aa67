#!/usr/bin/env python3
# Small picture tool for content/textures (no imaging library needed): reads
# an 8-bit PNG (as the game's --screenshot writes them), crops and scales it
# with a box filter, and writes an RGBA PNG. Also writes plain colour tiles.
#
#   picture.py crop IN.png OUT.png X Y W H OUT_W OUT_H   # crop box in pixels, top-left origin
#   picture.py solid OUT.png R G B A                     # a 4x4 tile of one colour (0-255)
import struct, sys, zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and interlace == 0 and ctype in (2, 6), "only 8-bit RGB/RGBA, not interlaced"
            bpp = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    if bpp == 3:
        rows = [bytearray(b for i in range(w) for b in (r[3 * i], r[3 * i + 1], r[3 * i + 2], 255)) for r in rows]
    return w, h, rows


def write_png(path, w, h, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def crop_scale(rows, x0, y0, cw, ch, ow, oh):
    out = []
    for oy in range(oh):
        ya, yb = y0 + oy * ch // oh, max(y0 + (oy + 1) * ch // oh, y0 + oy * ch // oh + 1)
        line = bytearray()
        for ox in range(ow):
            xa, xb = x0 + ox * cw // ow, max(x0 + (ox + 1) * cw // ow, x0 + ox * cw // ow + 1)
            acc, n = [0, 0, 0, 0], 0
            for y in range(ya, yb):
                r = rows[y]
                for x in range(xa, xb):
                    for k in range(4):
                        acc[k] += r[4 * x + k]
                    n += 1
            line += bytes(v // n for v in acc)
        out.append(line)
    return out


def main(args):
    if args[0] == "crop":
        w, h, rows = read_png(args[1])
        x, y, cw, ch, ow, oh = map(int, args[3:9])
        assert x + cw <= w and y + ch <= h, "crop box outside the picture (%dx%d)" % (w, h)
        write_png(args[2], ow, oh, crop_scale(rows, x, y, cw, ch, ow, oh))
    elif args[0] == "solid":
        r, g, b, a = map(int, args[2:6])
        write_png(args[1], 4, 4, [bytearray([r, g, b, a] * 4) for _ in range(4)])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
