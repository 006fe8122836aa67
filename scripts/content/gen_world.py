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


def grid():
    heights = []
    for iz in range(N):
        for ix in range(N):
            x = -SIZE / 2 + ix * SIZE / (N - 1)
            z = -SIZE / 2 + iz * SIZE / (N - 1)
            heights.append(round(height(x, z), 3))
    return heights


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
    return height(x, z)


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
