#!/usr/bin/env python3
# Generates the game world template (terrain, lake, streams, meadows, bushes,
# rocks, trees and the water and food zones) for content/templates/GameWorld.json.
import json, math, re, sys

SIZE = 256.0        # world extent in x and z
N = 65              # samples per side (4-unit cells: the low-poly look)
MAXH = 32.0         # render terrain height scale
WATER_Y = 1.8       # lake and stream surface
LAKE = (0.0, 42.0, 19.0)   # centre x, z, radius
# The stream leaves the lake to the east and bends north-east.
STREAM = [(17.0, 46.0), (34.0, 52.0), (50.0, 62.0), (66.0, 68.0), (82.0, 80.0), (98.0, 92.0)]
STREAM_W = 4.0
# The valley ends at EDGE on every side: the ground beyond rises too steeply to
# climb up to the terrain's border, and an invisible wall stands at EDGE, so an
# animal (even one jumping) never leaves the world and the camera kept inside
# the wall sees the rising ground and the sky, never the void past the border.
EDGE = 116.0
EDGE_RISE = 16.0
WALL_H = 80.0
# No ground inside the valley is steeper than this (the animals' movers stand
# on up to 45 degrees): a grid of 4-unit cells turns a narrow, curving stream
# bed into a staircase of steep banks whose inner corners would box an animal
# in, so the steep spots are cut back to this slope.
VALLEY_SLOPE = 40.0


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def seg_dist(px, pz, a, b):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    t = ((px - ax) * dx + (pz - az) * dz) / (dx * dx + dz * dz)
    t = max(0.0, min(1.0, t))
    cx, cz = ax + t * dx, az + t * dz
    return math.hypot(px - cx, pz - cz)


def height(x, z):
    r = math.hypot(x, z)
    # Gentle rolling ground, rising into hills and ridges towards the edges.
    rolling = 0.6 * math.sin(x * 0.07 + 1.3) * math.cos(z * 0.06 - 0.4) + 0.4 * math.sin((x + z) * 0.11)
    edge = smooth((r - 55.0) / 60.0)
    hills = (math.sin(x * 0.045 + 0.7) * math.cos(z * 0.05 + 2.1) * 0.5 + 0.5) * 14.0
    hills += (math.sin(x * 0.11 - z * 0.07) * 0.5 + 0.5) * 5.0
    rim = smooth((max(abs(x), abs(z)) - 95.0) / 30.0) * 10.0
    rim += smooth((max(abs(x), abs(z)) - EDGE) / 12.0) * EDGE_RISE
    h = 3.0 + rolling + edge * hills + rim
    # Two round hills near the play area.
    for hx, hz, hr, hh in ((-48.0, -38.0, 22.0, 9.0), (52.0, -30.0, 18.0, 7.0)):
        d = math.hypot(x - hx, z - hz)
        h += hh * smooth(1.0 - d / hr)
    # The lake: a shallow bowl whose floor lies below the water surface.
    lx, lz, lr = LAKE
    d = math.hypot(x - lx, z - lz)
    bowl = smooth(1.0 - (d - lr * 0.55) / (lr * 0.75))
    h = h * (1 - bowl) + 1.4 * bowl
    # The stream bed.
    sd = min(seg_dist(x, z, STREAM[i], STREAM[i + 1]) for i in range(len(STREAM) - 1))
    bed = smooth(1.0 - (sd - STREAM_W * 0.3) / (STREAM_W * 1.2))
    h = h * (1 - bed) + 1.45 * bed
    return max(0.0, min(MAXH, h))


CELL = SIZE / (N - 1)


def raw_grid():
    return [height(-SIZE / 2 + ix * CELL, -SIZE / 2 + iz * CELL) for iz in range(N) for ix in range(N)]


def triangles():
    """The grid's triangles as the physics splits them (corner, then the two
    sides along x and z): (ix, iz), (ix+1, iz), (ix, iz+1) and (ix+1, iz+1),
    (ix, iz+1), (ix+1, iz), as sample indices."""
    for iz in range(N - 1):
        for ix in range(N - 1):
            i = iz * N + ix
            yield i, i + 1, i + N
            yield i + N + 1, i + N, i + 1


def in_valley(i):
    x, z = -SIZE / 2 + (i % N) * CELL, -SIZE / 2 + (i // N) * CELL
    return max(abs(x), abs(z)) <= EDGE


def slope2(hs, t):
    """The square of a triangle's rise per cell (corner k, sides along x and z)."""
    k, p, q = t
    return (hs[p] - hs[k]) ** 2 + (hs[q] - hs[k]) ** 2


def limit_slopes(hs):
    """Lowers the highest sample of every valley triangle steeper than
    VALLEY_SLOPE, just enough (or as far as lowering it alone helps), until
    none is: a steep bank is cut back to the slope, and the stream and lake
    beds (the low samples) stay as they are."""
    hs = list(hs)
    top2 = (CELL * math.tan(math.radians(VALLEY_SLOPE))) ** 2
    tris = [t for t in triangles() if all(in_valley(i) for i in t)]
    for _ in range(1000):
        changed = False
        for t in tris:
            if slope2(hs, t) <= top2:
                continue
            k, p, q = t
            gx, gz = hs[p] - hs[k], hs[q] - hs[k]
            # How the rise (gx, gz) changes as the highest sample comes down.
            v = max(t, key=lambda i: hs[i])
            e = {k: (-1.0, -1.0), p: (1.0, 0.0), q: (0.0, 1.0)}[v]
            ge, ee = gx * e[0] + gz * e[1], e[0] ** 2 + e[1] ** 2
            disc = ge * ge - ee * (gx * gx + gz * gz - top2)
            step = (-ge + math.sqrt(disc)) / ee if disc >= 0 else -ge / ee
            if step < -1e-9:
                hs[v] += step
                changed = True
        if not changed:
            break
    steep = [t for t in tris if slope2(hs, t) > top2 * 1.001]
    if steep:
        raise SystemExit("gen_world: %d valley triangles stay steeper than %g degrees" % (len(steep), VALLEY_SLOPE))
    return hs


RAW = raw_grid()
HEIGHTS = limit_slopes(RAW)


def sample(hs, x, z):
    """The height of the grid `hs` at (x, z) on the physics' triangles."""
    gx = min(max((x + SIZE / 2) / CELL, 0.0), N - 1.0)
    gz = min(max((z + SIZE / 2) / CELL, 0.0), N - 1.0)
    ix, iz = min(int(gx), N - 2), min(int(gz), N - 2)
    fx, fz = gx - ix, gz - iz
    i = iz * N + ix
    h00, h10, h01, h11 = hs[i], hs[i + 1], hs[i + N], hs[i + N + 1]
    if fx + fz <= 1:
        return h00 + fx * (h10 - h00) + fz * (h01 - h00)
    return h11 + (1 - fx) * (h01 - h11) + (1 - fz) * (h10 - h11)


def grid():
    return [round(h, 3) for h in HEIGHTS]


def obj(name, pos=None, comps=None, children=None, **kw):
    o = {"name": name}
    if pos is not None:
        o["position"] = [round(v, 3) for v in pos]
    o.update(kw)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def mesh(kind, color, segments=None, **m):
    mat = {"color": color}
    mat.update(m)
    r = {"type": "MeshRenderer", "mesh": kind, "material": mat}
    if segments:
        r["segments"] = segments
    return r


def radar(marker):
    """The map's and the radar's icon for a zone."""
    return {"type": "BinnacleTrackedObjectScript", "radarMarkerImage": {"template": marker}}


def ground(x, z):
    """Where a prop stands: the shaped ground, lowered by as much as the
    terrain under it was cut back (nothing, away from the steep spots)."""
    return height(x, z) + sample(HEIGHTS, x, z) - sample(RAW, x, z)


def bush(name, x, z, s=1.0):
    y = ground(x, z)
    # The camera sees through bushes that stand between it and the animal.
    return obj(name, (x, y + 0.5 * s, z), [{"type": "SeeThrough"}, mesh("sphere", [0.12, 0.36, 0.16, 1], segments=7)],
               scale=[1.8 * s, 1.2 * s, 1.6 * s])


def berry_bush(name, x, z):
    b = bush(name, x, z, 1.0)
    b["children"] = [
        obj("Berry%d" % i, (0.45 * math.cos(a), 0.25 + 0.1 * i % 2, 0.45 * math.sin(a)),
            [mesh("sphere", [0.85, 0.12, 0.2, 1], segments=6)], scale=0.16)
        for i, a in enumerate((0.3, 1.9, 3.4, 4.8))]
    return b


def tree(name, x, z, s=1.0):
    y = ground(x, z)
    return obj(name, (x, y, z), children=[
        obj("Trunk", (0, 1.2 * s, 0), [mesh("cylinder", [0.42, 0.28, 0.17, 1], segments=6),
                                        {"type": "CapsuleCollider", "radius": 0.5, "height": 2.0}],
            scale=[0.45 * s, 2.4 * s, 0.45 * s]),
        obj("Crown", (0, 3.4 * s, 0), [mesh("cone", [0.16, 0.45, 0.2, 1], segments=7)],
            scale=[2.6 * s, 3.2 * s, 2.6 * s]),
        obj("Crown2", (0, 4.8 * s, 0), [mesh("cone", [0.2, 0.52, 0.24, 1], segments=7)],
            scale=[1.9 * s, 2.4 * s, 1.9 * s])])


def rock(name, x, z, s=1.0, rot=0):
    y = ground(x, z)
    # A sphere collider takes the largest axis of the object's scale, which
    # would stand well above this flattened stone; a box of the stone's own
    # extents fits it (the collider's size is scaled with the object).
    return obj(name, (x, y + 0.3 * s, z), [mesh("sphere", [0.5, 0.5, 0.48, 1], segments=5),
                                           {"type": "BoxCollider", "size": [1, 1, 1]}],
               scale=[1.6 * s, 1.0 * s, 1.3 * s], euler=[0, rot, 0])


def world():
    hs = grid()
    world = []
    # Terrain: the collider's grid (corner at the object) is also what is drawn.
    world.append(obj("Terrain", (-SIZE / 2, 0, -SIZE / 2), [
        {"type": "TerrainCollider", "width": N, "depth": N, "size": [SIZE, SIZE], "heights": hs},
        {"type": "Terrain", "size": [SIZE, MAXH, SIZE], "resolution": N, "waterLevel": WATER_Y + 0.25},
        {"type": "MeshRenderer", "mesh": "terrain"}], tag="Ground"))

    # The invisible walls at the valley's edge, on the rising ground: thick and
    # tall enough that neither a run nor a jump takes an animal past them.
    thick, bottom = 4.0, -10.0
    walls = []
    for name, (cx, cz), (sx, sz) in (("North", (0.0, EDGE + thick / 2), (2 * (EDGE + thick), thick)),
                                     ("South", (0.0, -EDGE - thick / 2), (2 * (EDGE + thick), thick)),
                                     ("East", (EDGE + thick / 2, 0.0), (thick, 2 * (EDGE + thick))),
                                     ("West", (-EDGE - thick / 2, 0.0), (thick, 2 * (EDGE + thick)))):
        walls.append(obj(name, (cx, bottom + WALL_H / 2, cz),
                         [{"type": "BoxCollider", "size": [sx, WALL_H, sz]}]))
    world.append(obj("WorldEdge", children=walls))

    lx, lz, lr = LAKE
    water_mat = {"mainTexture": "water", "transparent": True, "mainTextureScale": [6, 6]}
    world.append(obj("Lake", (lx, WATER_Y, lz), children=[
        obj("Surface", (0, 0, 0), [mesh("cylinder", [0.2, 0.55, 0.85, 0.78], segments=16, **water_mat),
                                   {"type": "AnimationUV2", "speed": 0.03}],
            scale=[lr * 2.05, 0.02, lr * 2.05]),
        obj("WaterZone", (0, 0, 0), [{"type": "SphereCollider", "isTrigger": True, "radius": lr},
                                     radar("MarkerWater")],
            tag="Water")]))

    streams = []
    for i in range(len(STREAM) - 1):
        (ax, az), (bx, bz) = STREAM[i], STREAM[i + 1]
        length = math.hypot(bx - ax, bz - az)
        yaw = math.degrees(math.atan2(bx - ax, bz - az))
        cx, cz = (ax + bx) / 2, (az + bz) / 2
        # Segments leave a small gap so that walking along the stream leaves
        # one water volume before it enters the next.
        streams.append(obj("Segment%d" % i, (cx, WATER_Y, cz), euler=[0, round(yaw, 2), 0], children=[
            # The surface turned a quarter, so that its water flows along the stream.
            obj("Surface", (0, 0, 0), [mesh("box", [0.22, 0.58, 0.88, 0.78], **water_mat),
                                       {"type": "AnimationUV2", "speed": 0.12}],
                euler=[0, 90, 0], scale=[length + 1.0, 0.02, STREAM_W * 1.3]),
            obj("WaterZone", (0, 0, 0), [{"type": "BoxCollider", "isTrigger": True,
                                          "size": [STREAM_W * 1.6, 4, max(1.0, length - 0.6)]},
                                         radar("MarkerWater")],
                tag="Water")]))
    world.append(obj("Streams", children=streams))

    # Meadows with berry bushes: the food zones.
    meadows = []
    for mi, (mx, mz, w, d) in enumerate(((-34.0, 12.0, 18.0, 14.0), (0.0, -30.0, 16.0, 12.0),
                                         (30.0, -16.0, 14.0, 14.0))):
        y = ground(mx, mz)
        kids = [obj("FoodZone", (0, 1.5, 0), [{"type": "BoxCollider", "isTrigger": True, "size": [w, 4, d]},
                                              radar("MarkerMeadow")],
                    tag="Food")]
        for bi, (bx, bz) in enumerate(((-0.3, -0.25), (0.25, -0.3), (0.3, 0.28), (-0.28, 0.3), (0.0, 0.0))):
            px, pz = mx + bx * w, mz + bz * d
            b = berry_bush("Bush%d" % bi, 0, 0)
            b["position"] = [round(bx * w, 3), round(ground(px, pz) - y + 0.5, 3), round(bz * d, 3)]
            kids.append(b)
        meadows.append(obj("Meadow%d" % mi, (mx, y, mz), children=kids))
    world.append(obj("Meadows", children=meadows))

    # Loose bushes, trees and rocks for shape and cover.
    deco = []
    for i, (x, z, s) in enumerate(((-14, -18, 1.0), (12, 18, 0.8), (-60, 30, 1.2), (70, 20, 1.0),
                                   (-8, 70, 0.9), (40, 10, 0.7), (-70, -10, 1.1), (20, -60, 1.0))):
        deco.append(bush("Bush%d" % i, x, z, s))
    for i, (x, z, s) in enumerate(((-25, -12, 1.0), (-30, 30, 1.2), (22, 28, 1.1), (-18, 60, 1.0),
                                   (25, 70, 1.3), (46, -8, 1.0), (-50, -60, 1.2), (60, 45, 1.0),
                                   (-65, 50, 1.1), (8, -40, 0.9), (-40, -25, 1.0), (75, -55, 1.3))):
        deco.append(tree("Tree%d" % i, x, z, s))
    for i, (x, z, s, r) in enumerate(((16, -8, 1.0, 20), (-22, 40, 1.3, 70), (35, 35, 0.8, 10),
                                      (-45, 0, 1.5, 40), (55, -45, 1.2, 80), (-10, -45, 0.9, 15),
                                      (18, 58, 1.1, 60))):
        deco.append(rock("Rock%d" % i, x, z, s, r))
    world.append(obj("Decoration", children=deco))

    return obj("World", children=world)


def dump(o, path):
    text = json.dumps(o, indent=2, ensure_ascii=False)
    # Lists of numbers on one line.
    text = re.sub(r"\[\s*(-?[0-9.e+-]+(?:,\s*-?[0-9.e+-]+)*)\s*\]",
                  lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text)
    with open(path, "w") as f:
        f.write(text + "\n")
