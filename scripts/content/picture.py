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
    with open(path, "wb") as f:
        f.write(encode_png_stable(w, h, rows))


# ---- a PNG whose bytes depend on the pixels alone ----------------------------
# zlib's output may change between zlib builds (zlib-ng, a new release), so a
# picture drawn by a generator and checked in beside it is packed by this small
# deflate of our own instead: greedy LZ77 matches in one block of the fixed
# Huffman codes. The same rows always give the same file.

_LEN_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131,
             163, 195, 227, 258]
_LEN_EXTRA = [0] * 8 + [1] * 4 + [2] * 4 + [3] * 4 + [4] * 4 + [5] * 4 + [0]
_DIST_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049,
              3073, 4097, 6145, 8193, 12289, 16385, 24577]
_DIST_EXTRA = [0, 0, 0, 0] + [k for k in range(1, 14) for _ in (0, 1)]


class _Bits:
    def __init__(self):
        self.out, self.acc, self.n = bytearray(), 0, 0

    def put(self, value, count):  # least significant bit first
        self.acc |= value << self.n
        self.n += count
        while self.n >= 8:
            self.out.append(self.acc & 255)
            self.acc >>= 8
            self.n -= 8

    def code(self, value, count):  # a Huffman code goes most significant bit first
        rev = 0
        for _ in range(count):
            rev = (rev << 1) | (value & 1)
            value >>= 1
        self.put(rev, count)

    def flush(self):
        if self.n:
            self.out.append(self.acc & 255)
        self.acc = self.n = 0
        return bytes(self.out)


def _symbol(bits, s):
    if s < 144:
        bits.code(0x30 + s, 8)
    elif s < 256:
        bits.code(0x190 + s - 144, 9)
    elif s < 280:
        bits.code(s - 256, 7)
    else:
        bits.code(0xC0 + s - 280, 8)


def _table_index(base, value):
    i = len(base) - 1
    while base[i] > value:
        i -= 1
    return i


def deflate_stable(data):
    """A zlib stream of `data` that depends on `data` alone."""
    bits = _Bits()
    bits.put(1, 1)  # the last block
    bits.put(1, 2)  # fixed codes
    heads, n, i = {}, len(data), 0
    while i < n:
        best_len, best_dist = 0, 0
        if i + 3 <= n:
            key = data[i:i + 3]
            chain = heads.get(key)
            if chain:
                limit = min(258, n - i)
                for p in reversed(chain[-24:]):
                    if i - p > 32768:
                        break
                    length = 3
                    while length < limit and data[p + length] == data[i + length]:
                        length += 1
                    if length > best_len:
                        best_len, best_dist = length, i - p
                        if length == limit:
                            break
        step = best_len if best_len >= 3 else 1
        if best_len >= 3:
            li = _table_index(_LEN_BASE, best_len)
            _symbol(bits, 257 + li)
            bits.put(best_len - _LEN_BASE[li], _LEN_EXTRA[li])
            di = _table_index(_DIST_BASE, best_dist)
            bits.code(di, 5)
            bits.put(best_dist - _DIST_BASE[di], _DIST_EXTRA[di])
        else:
            _symbol(bits, data[i])
        for k in range(i, min(i + step, n - 2)):
            heads.setdefault(data[k:k + 3], []).append(k)
        i += step
    _symbol(bits, 256)
    body = bits.flush()
    a, b = 1, 0
    for byte in data:
        a = (a + byte) % 65521
        b = (b + a) % 65521
    return b"\x78\x01" + body + struct.pack(">I", (b << 16) | a)


def encode_png_stable(w, h, rows):
    """The bytes of an RGBA PNG of `rows` (each w * 4 bytes), packed by deflate_stable."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", deflate_stable(raw)) + chunk(b"IEND", b""))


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
