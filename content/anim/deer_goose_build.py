#!/usr/bin/env python3
"""Builds the deer and the goose: their templates (content/templates/Deer*.json,
Goose*.json: the animal, its corpse, its mate, its baby and the goose's egg) and
their keyframe clips (content/anim/deer_*.json, goose_*.json).

The deer is a slender brown doe on long thin legs, with big ears, a tan belly,
a white rump and a short white-backed tail that flags up when it runs; its
mate is a stag with antlers, its baby a small spotted fawn. The goose is a
grey-brown bird with a long black neck, a white cheek patch, an orange bill and
orange webbed feet, and folded wings that open when it flaps, runs or is hit;
its baby is a yellow gosling that hatches from an egg in a straw nest.

Each animal and its corpse share one bone tree, so the corpse can take the
animal's pose bone by bone at death. Every clip keys every bone of its animal.
It also paints their HUD portraits (content/textures/icon_deer.png and
icon_goose.png): a doe's face and a goose's head on a clear ground.
Run it from the repository root:  python3 content/anim/deer_goose_build.py
"""
import importlib.util
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_found = importlib.util.spec_from_file_location("fox_wolf_build", os.path.join(HERE, "fox_wolf_build.py"))
fw = importlib.util.module_from_spec(_found)
_found.loader.exec_module(fw)
# The PNG writer of the content scripts, whose bytes depend on the pixels alone.
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts", "content"))
import picture  # noqa: E402

mesh, bone, ramp, write = fw.mesh, fw.bone, fw.ramp, fw.write
S = math.sin
TW = 2 * math.pi

# ---- the deer ----------------------------------------------------------------------------

DEER_COAT = (0.58, 0.37, 0.2, 1)
DEER_DARK_COAT = (0.45, 0.28, 0.15, 1)
DEER_TAN = (0.86, 0.74, 0.56, 1)
WHITE = (0.96, 0.95, 0.92, 1)
DARK = (0.08, 0.06, 0.05, 1)
HOOF = (0.16, 0.12, 0.09, 1)
ANTLER = (0.88, 0.8, 0.64, 1)

DEER_Y = 0.86  # Body bone height: the legs reach the ground from there
DEER_LEG = 0.74


def deer_bones(coat=DEER_COAT, antlers=False, spots=False):
    """The bone tree of a deer, facing +z, about 1.5 units from nose to tail."""
    def ear(side):
        s = -1 if side == "L" else 1
        return bone("Ear" + side, (0.08 * s, 0.08, -0.07), [
            mesh("EarMesh", "sphere", (0.06 * s, 0.06, 0), (0.09, 0.2, 0.035), coat, euler=(0, 0, -55 * s)),
            mesh("EarInner", "sphere", (0.062 * s, 0.06, 0.012), (0.055, 0.14, 0.02), DEER_TAN, euler=(0, 0, -55 * s)),
        ])

    head_parts = [
        mesh("HeadMesh", "box", (0, 0, 0.0), (0.2, 0.19, 0.25), coat),
        mesh("Muzzle", "box", (0, -0.045, 0.18), (0.13, 0.12, 0.2), coat),
        mesh("Chin", "box", (0, -0.09, 0.14), (0.11, 0.04, 0.2), DEER_TAN),
        mesh("Nose", "box", (0, -0.02, 0.285), (0.09, 0.07, 0.03), DARK),
        mesh("EyeL", "box", (-0.101, 0.03, 0.05), (0.02, 0.05, 0.05), DARK),
        mesh("EyeR", "box", (0.101, 0.03, 0.05), (0.02, 0.05, 0.05), DARK),
        ear("L"), ear("R"),
    ]
    if antlers:
        head_parts.append(bone("Antlers", (0, 0.09, -0.04), antler_parts()))
    head = bone("Head", (0, 0.5, 0.21), head_parts)
    neck = bone("Neck", (0, 0.08, 0.4), [
        mesh("NeckMesh", "box", (0, 0.24, 0.1), (0.16, 0.56, 0.2), coat, euler=(28, 0, 0)),
        mesh("Throat", "box", (0, 0.18, 0.17), (0.12, 0.36, 0.08), DEER_TAN, euler=(28, 0, 0)),
        head,
    ])

    def leg(name, x, z, hind):
        top = (mesh("Haunch", "box", (0, -0.08, -0.01), (0.15, 0.34, 0.26), coat) if hind
               else mesh("Shoulder", "box", (0, -0.08, 0), (0.12, 0.3, 0.17), coat))
        return bone(name, (x, -0.12, z), [
            top,
            mesh("LegMesh", "box", (0, -0.4, 0), (0.055, 0.58, 0.065), coat),
            mesh("Hoof", "box", (0, -DEER_LEG + 0.035, 0.01), (0.07, 0.07, 0.09), HOOF),
        ])

    tail = bone("Tail", (0, 0.13, -0.5), [
        mesh("TailMesh", "box", (0, 0.0, -0.07), (0.11, 0.05, 0.16), coat),
        mesh("TailWhite", "box", (0, -0.03, -0.07), (0.12, 0.03, 0.17), WHITE),
    ], euler=DEER_TAIL_REST)
    body_parts = [
        mesh("BodyMesh", "capsule", (0, 0, 0), (0.36, 0.5, 0.42), coat, euler=(90, 0, 0)),
        mesh("Chest", "sphere", (0, -0.02, 0.33), (0.32, 0.38, 0.3), coat),
        mesh("Belly", "box", (0, -0.17, 0.0), (0.26, 0.1, 0.7), DEER_TAN),
        mesh("Rump", "sphere", (0, 0.0, -0.46), (0.26, 0.3, 0.12), WHITE),
        neck,
        leg("LegFL", -0.1, 0.33, False), leg("LegFR", 0.1, 0.33, False),
        leg("LegBL", -0.11, -0.33, True), leg("LegBR", 0.11, -0.33, True),
        tail,
    ]
    if spots:  # a fawn's white dapples along its back
        for i, (x, z) in enumerate(((-0.1, 0.2), (0.1, 0.12), (-0.09, -0.02), (0.11, -0.12), (-0.1, -0.26),
                                    (0.08, -0.32), (0.0, 0.05), (0.0, -0.2))):
            body_parts.append(mesh("Spot%d" % i, "sphere", (x, 0.19, z), (0.07, 0.04, 0.07), WHITE))
    return bone("Body", (0, DEER_Y, 0), body_parts)


def antler_parts():
    """A stag's antlers: two beams sweeping up and back, each with three tines."""
    parts = []
    for side, s in (("L", -1), ("R", 1)):
        parts += [
            mesh("Beam" + side, "cylinder", (0.09 * s, 0.12, -0.04), (0.035, 0.14, 0.035), ANTLER,
                 euler=(-25, 0, -35 * s)),
            mesh("Beam" + side + "2", "cylinder", (0.2 * s, 0.3, -0.08), (0.03, 0.1, 0.03), ANTLER,
                 euler=(-15, 0, -12 * s)),
            mesh("Brow" + side, "cylinder", (0.1 * s, 0.16, 0.06), (0.025, 0.07, 0.025), ANTLER, euler=(50, 0, -10 * s)),
            mesh("Tine" + side, "cylinder", (0.18 * s, 0.28, 0.02), (0.022, 0.08, 0.022), ANTLER, euler=(35, 0, -20 * s)),
            mesh("Top" + side, "cylinder", (0.27 * s, 0.4, -0.07), (0.02, 0.07, 0.02), ANTLER, euler=(-5, 0, -40 * s)),
        ]
    return parts


DEER_TAIL_REST = (-35, 0, 0)
DEER_REST = {
    "Body": ((0, DEER_Y, 0), (0, 0, 0)),
    "Body/Neck": ((0, 0.08, 0.4), (0, 0, 0)),
    "Body/Neck/Head": ((0, 0.5, 0.21), (0, 0, 0)),
    "Body/Neck/Head/EarL": ((-0.08, 0.08, -0.07), (0, 0, 0)),
    "Body/Neck/Head/EarR": ((0.08, 0.08, -0.07), (0, 0, 0)),
    "Body/LegFL": ((-0.1, -0.12, 0.33), (0, 0, 0)),
    "Body/LegFR": ((0.1, -0.12, 0.33), (0, 0, 0)),
    "Body/LegBL": ((-0.11, -0.12, -0.33), (0, 0, 0)),
    "Body/LegBR": ((0.11, -0.12, -0.33), (0, 0, 0)),
    "Body/Tail": ((0, 0.13, -0.5), DEER_TAIL_REST),
}

# ---- the goose ---------------------------------------------------------------------------

GOOSE_COAT = (0.72, 0.65, 0.54, 1)
GOOSE_WING = (0.66, 0.58, 0.47, 1)
GOOSE_TIP = (0.4, 0.34, 0.28, 1)
GOOSE_BELLY = (0.84, 0.81, 0.75, 1)
BLACK = (0.06, 0.06, 0.06, 1)
ORANGE = (0.98, 0.52, 0.1, 1)
GOSLING = (0.9, 0.8, 0.36, 1)
GOSLING_BACK = (0.66, 0.6, 0.34, 1)
GOSLING_BILL = (0.3, 0.28, 0.24, 1)

# The goose is drawn a quarter larger than life, so that on a phone's screen
# it reads as well as the fox and the deer: the Body bone carries the scale
# and stands that much higher.
GOOSE_SCALE = 1.25
GOOSE_Y = 0.42 * GOOSE_SCALE


def goose_bones(coat=GOOSE_COAT, wing=GOOSE_WING, tip=GOOSE_TIP, belly=GOOSE_BELLY, neck_col=BLACK,
                cheek=WHITE, bill=ORANGE, feet=ORANGE):
    """The bone tree of a goose, facing +z, about 1.1 units from bill to tail."""
    head = bone("Head", (0, 0.46, 0.07), [
        mesh("HeadMesh", "sphere", (0, 0, 0.02), (0.14, 0.13, 0.2), neck_col),
        mesh("CheekL", "sphere", (-0.062, -0.02, 0.0), (0.025, 0.085, 0.11), cheek),
        mesh("CheekR", "sphere", (0.062, -0.02, 0.0), (0.025, 0.085, 0.11), cheek),
        mesh("Bill", "box", (0, -0.015, 0.15), (0.065, 0.05, 0.13), bill),
        mesh("BillTip", "box", (0, -0.02, 0.215), (0.05, 0.035, 0.02), (0.3, 0.2, 0.12, 1)),
        mesh("EyeL", "box", (-0.065, 0.03, 0.06), (0.012, 0.025, 0.025), (0.9, 0.85, 0.7, 1)),
        mesh("EyeR", "box", (0.065, 0.03, 0.06), (0.012, 0.025, 0.025), (0.9, 0.85, 0.7, 1)),
    ])
    neck = bone("Neck", (0, 0.1, 0.3), [
        mesh("NeckBase", "sphere", (0, 0.02, 0.0), (0.18, 0.2, 0.18), neck_col),
        mesh("NeckMesh", "capsule", (0, 0.23, 0.035), (0.095, 0.22, 0.095), neck_col, euler=(8, 0, 0)),
        head,
    ])

    def wing_bone(side):
        s = -1 if side == "L" else 1
        return bone("Wing" + side, (0.19 * s, 0.09, 0.02), [
            mesh("WingMesh", "sphere", (0.0, -0.08, -0.06), (0.07, 0.25, 0.6), wing),
            mesh("WingTip", "sphere", (0.005 * s, -0.05, -0.33), (0.06, 0.15, 0.3), tip),
        ])

    def leg(side):
        s = -1 if side == "L" else 1
        return bone("Leg" + side, (0.09 * s, -0.22, 0.02), [
            mesh("LegMesh", "cylinder", (0, -0.09, 0), (0.045, 0.1, 0.045), feet),
            mesh("Foot", "box", (0, -0.42 + 0.22 + 0.0125, 0.045), (0.11, 0.025, 0.14), feet),
        ])

    tail = bone("Tail", (0, 0.06, -0.38), [
        mesh("TailMesh", "box", (0, 0.0, -0.07), (0.18, 0.07, 0.16), tip),
        mesh("TailWhite", "box", (0, -0.045, -0.04), (0.2, 0.04, 0.14), cheek),
    ], euler=GOOSE_TAIL_REST)
    body = bone("Body", (0, GOOSE_Y, 0), [
        mesh("BodyMesh", "sphere", (0, 0, 0), (0.44, 0.38, 0.8), coat),
        mesh("Belly", "sphere", (0, -0.07, 0.02), (0.38, 0.26, 0.62), belly),
        mesh("Breast", "sphere", (0, 0.0, 0.24), (0.34, 0.32, 0.3), coat),
        neck, wing_bone("L"), wing_bone("R"), leg("L"), leg("R"), tail,
    ])
    body["scale"] = [GOOSE_SCALE] * 3
    return body


GOOSE_TAIL_REST = (20, 0, 0)
GOOSE_REST = {
    "Body": ((0, GOOSE_Y, 0), (0, 0, 0)),
    "Body/Neck": ((0, 0.1, 0.3), (0, 0, 0)),
    "Body/Neck/Head": ((0, 0.46, 0.07), (0, 0, 0)),
    "Body/WingL": ((-0.19, 0.09, 0.02), (0, 0, 0)),
    "Body/WingR": ((0.19, 0.09, 0.02), (0, 0, 0)),
    "Body/LegL": ((-0.09, -0.22, 0.02), (0, 0, 0)),
    "Body/LegR": ((0.09, -0.22, 0.02), (0, 0, 0)),
    "Body/Tail": ((0, 0.06, -0.38), GOOSE_TAIL_REST),
}

# ---- clips -------------------------------------------------------------------------------


def clip(rest, name, length, wrap, pose, samples=12):
    """pose(t) -> {bone: (ex, ey, ez) added to its rest turn, bone + ".pos": offset}."""
    tracks = {}
    for i in range(samples + 1):
        t = length * i / samples
        p = pose(t)
        for b, (pos, rot) in rest.items():
            r = p.get(b, (0, 0, 0))
            o = p.get(b + ".pos", (0, 0, 0))
            tracks.setdefault((b, "rotation"), []).append([t] + [rot[k] + r[k] for k in range(3)])
            tracks.setdefault((b, "position"), []).append([t] + [pos[k] + o[k] for k in range(3)])
    return {"length": length, "wrapMode": wrap,
            "tracks": [{"path": b, "property": prop, "keys": keys} for (b, prop), keys in tracks.items()]}


def deer_clips():
    R = DEER_REST
    out = {}

    def idle(t):
        p = TW * t / 2.4
        return {"Body.pos": (0, 0.008 * S(p), 0), "Body/Neck": (2 * S(p), 0, 0),
                "Body/Neck/Head": (3 * S(p + 1), 8 * S(p * 0.5), 0),
                "Body/Neck/Head/EarL": (0, 0, 12 * max(0, S(p * 3))), "Body/Neck/Head/EarR": (0, 0, -6 * S(p)),
                "Body/Tail": (6 * max(0, S(p * 2)), 0, 0)}
    out["idle"] = clip(R, "deer_idle", 2.4, "Loop", idle, 16)

    def walk(t):
        p = TW * t / 0.9
        sw = 22 * S(p)
        return {"Body.pos": (0, 0.015 * math.cos(2 * p), 0), "Body": (0, 0, 1.5 * S(p)),
                "Body/LegFL": (-sw, 0, 0), "Body/LegBR": (-sw, 0, 0),
                "Body/LegFR": (sw, 0, 0), "Body/LegBL": (sw, 0, 0),
                "Body/Neck": (4 * math.cos(2 * p), 0, 0), "Body/Tail": (5 * S(2 * p), 0, 0)}
    out["walk"] = clip(R, "deer_walk", 0.9, "Loop", walk)

    def run(t):
        # A bounding gallop: the forelegs reach together, the hind legs push
        # together, and the white tail flags straight up.
        p = TW * t / 0.55
        return {"Body.pos": (0, 0.09 * max(0, S(p)), 0), "Body": (8 * S(p + math.pi / 2), 0, 0),
                "Body/LegFL": (-50 * S(p), 0, 0), "Body/LegFR": (-50 * S(p - 0.3), 0, 0),
                "Body/LegBL": (50 * S(p + 0.4), 0, 0), "Body/LegBR": (50 * S(p + 0.1), 0, 0),
                "Body/Neck": (-12 + 6 * S(p), 0, 0), "Body/Neck/Head": (-6 * S(p), 0, 0),
                "Body/Neck/Head/EarL": (-30, 0, 0), "Body/Neck/Head/EarR": (-30, 0, 0),
                "Body/Tail": (95, 0, 0)}
    out["run"] = clip(R, "deer_run", 0.55, "Loop", run)

    def hit(t):
        k = ramp(t, [(0, 0), (0.08, 1), (0.35, 0)])
        return {"Body.pos": (0, 0.03 * k, -0.12 * k), "Body": (-12 * k, 0, 5 * k),
                "Body/Neck": (-25 * k, 0, 0), "Body/Neck/Head": (-10 * k, 0, 0),
                "Body/Neck/Head/EarL": (-40 * k, 0, 0), "Body/Neck/Head/EarR": (-40 * k, 0, 0),
                "Body/LegFL": (-25 * k, 0, 0), "Body/LegFR": (-25 * k, 0, 0), "Body/Tail": (70 * k, 0, 0)}
    out["hit"] = clip(R, "deer_hit", 0.35, "Once", hit, 8)

    def eat(t):
        # Grazing: the long neck reaches down to the grass between the forelegs.
        p = TW * t / 1.4
        return {"Body": (5, 0, 0), "Body/Neck": (85 + 4 * S(p), 0, 0), "Body/Neck/Head": (20 + 10 * S(2 * p), 0, 0),
                "Body/LegFL": (-8, 0, -4), "Body/LegFR": (-8, 0, 4), "Body/Tail": (10 * max(0, S(p)), 0, 0)}
    out["eat"] = clip(R, "deer_eat", 1.4, "Loop", eat)

    def love(t):
        p = TW * t / 1.2
        return {"Body": (0, 0, 2 * S(p)), "Body/Neck": (-8, 10 * S(p), 0), "Body/Neck/Head": (0, 0, 14 * S(p)),
                "Body/Neck/Head/EarL": (0, 0, 15 * S(2 * p)), "Body/Neck/Head/EarR": (0, 0, -15 * S(2 * p)),
                "Body/Tail": (60 + 25 * S(4 * p), 0, 0)}
    out["love"] = clip(R, "deer_love", 1.2, "Loop", love)

    def bite(t):
        k = ramp(t, [(0, 0), (0.1, -0.5), (0.22, 1), (0.5, 0)])
        return {"Body.pos": (0, 0, 0.08 * k), "Body": (4 * k, 0, 0),
                "Body/Neck.pos": (0, 0, 0.08 * k), "Body/Neck": (40 * k, 0, 0), "Body/Neck/Head": (-10 * k, 0, 0),
                "Body/Neck/Head/EarL": (-20 * k, 0, 0), "Body/Neck/Head/EarR": (-20 * k, 0, 0)}
    out["bite"] = clip(R, "deer_bite", 0.5, "Clamp", bite, 10)

    def kick(t):
        # Rears and strikes down with both forehooves.
        up = ramp(t, [(0, 0), (0.16, 1), (0.28, -0.3), (0.55, 0)])
        return {"Body.pos": (0, 0.12 * max(up, 0), 0.05 * max(up, 0)), "Body": (-22 * up, 0, 0),
                "Body/LegFL": (-80 * up, 0, 0), "Body/LegFR": (-70 * up, 0, 0),
                "Body/LegBL": (20 * up, 0, 0), "Body/LegBR": (20 * up, 0, 0),
                "Body/Neck": (12 * up, 0, 0), "Body/Tail": (40 * up, 0, 0)}
    out["kick"] = clip(R, "deer_kick", 0.55, "Clamp", kick, 12)

    def butt(t):
        # Lowers the head and rams forward.
        k = ramp(t, [(0, 0), (0.15, -0.4), (0.3, 1), (0.6, 0)])
        low = ramp(t, [(0, 0), (0.12, 1), (0.45, 1), (0.6, 0)])
        return {"Body.pos": (0, -0.04 * low, 0.18 * max(k, 0)), "Body": (8 * low, 0, 0),
                "Body/Neck": (55 * low, 0, 0), "Body/Neck/Head": (-30 * low + 15 * k, 0, 0),
                "Body/LegBL": (25 * max(k, 0), 0, 0), "Body/LegBR": (25 * max(k, 0), 0, 0),
                "Body/LegFL": (-15 * max(k, 0), 0, 0), "Body/LegFR": (-15 * max(k, 0), 0, 0)}
    out["butt"] = clip(R, "deer_butt", 0.6, "Clamp", butt, 12)

    out["death"] = death_clip(R, "deer_death", {
        "Body/LegFL": (-75, 0, -20), "Body/LegFR": (-75, 0, 20), "Body/LegBL": (70, 0, -20),
        "Body/LegBR": (70, 0, 20), "Body/Neck": (70, 0, 20), "Body/Neck/Head": (20, 0, 35),
        "Body/Neck/Head/EarL": (-30, 0, 0), "Body/Neck/Head/EarR": (-30, 0, 0), "Body/Tail": (-20, 0, 0)})
    return out


def goose_clips():
    R = GOOSE_REST
    out = {}

    def idle(t):
        p = TW * t / 2.0
        return {"Body.pos": (0, 0.006 * S(p), 0), "Body/Neck": (3 * S(p), 0, 0),
                "Body/Neck/Head": (5 * S(p + 1), 18 * S(p * 0.5), 0),
                "Body/WingL": (0, 0, -4 * max(0, S(p * 2))), "Body/WingR": (0, 0, 4 * max(0, S(p * 2))),
                "Body/Tail": (0, 10 * S(p * 2), 0)}
    out["idle"] = clip(R, "goose_idle", 2.0, "Loop", idle, 16)

    def walk(t):
        # A waddle: the body rolls over each planted foot, the head bobs.
        p = TW * t / 0.7
        return {"Body.pos": (0, 0.015 * abs(S(p)), 0), "Body": (0, 6 * S(p), 9 * S(p)),
                "Body/LegL": (-30 * S(p), 0, -9 * S(p)), "Body/LegR": (30 * S(p), 0, -9 * S(p)),
                "Body/Neck": (6 * math.cos(2 * p), 0, -6 * S(p)), "Body/Neck/Head": (-6 * math.cos(2 * p), 0, 0),
                "Body/Tail": (0, 12 * S(p), 0)}
    out["walk"] = clip(R, "goose_walk", 0.7, "Loop", walk)

    def run(t):
        # Running with the wings half open and beating, the neck stretched ahead.
        p = TW * t / 0.4
        return {"Body.pos": (0, 0.04 * abs(S(p)), 0), "Body": (12, 0, 6 * S(p)),
                "Body/LegL": (-50 * S(p), 0, 0), "Body/LegR": (50 * S(p), 0, 0),
                "Body/Neck": (35, 0, 0), "Body/Neck/Head": (-30, 0, 0),
                "Body/WingL": (0, 0, -60 - 35 * S(p)), "Body/WingR": (0, 0, 60 + 35 * S(p)), "Body/Tail": (-10, 0, 0)}
    out["run"] = clip(R, "goose_run", 0.4, "Loop", run)

    def hit(t):
        k = ramp(t, [(0, 0), (0.08, 1), (0.35, 0)])
        return {"Body.pos": (0, 0.04 * k, -0.1 * k), "Body": (-15 * k, 0, 6 * k),
                "Body/Neck": (-30 * k, 0, 0), "Body/Neck/Head": (20 * k, 0, 0),
                "Body/WingL": (0, 0, -80 * k), "Body/WingR": (0, 0, 80 * k), "Body/Tail": (25 * k, 0, 0)}
    out["hit"] = clip(R, "goose_hit", 0.35, "Once", hit, 8)

    def eat(t):
        # Grazing: the bill nibbles at the grass in quick little pulls.
        p = TW * t / 1.0
        return {"Body": (10, 0, 0), "Body/Neck": (95 + 5 * S(2 * p), 0, 0),
                "Body/Neck/Head": (10 + 12 * S(4 * p), 0, 0), "Body/Tail": (15, 10 * S(p), 0)}
    out["eat"] = clip(R, "goose_eat", 1.0, "Loop", eat)

    def love(t):
        # Courting: neck up, bobbing, wings lifted a little, tail wagging.
        p = TW * t / 1.0
        return {"Body": (-6, 0, 0), "Body/Neck": (-10 + 14 * max(0, S(2 * p)), 0, 0),
                "Body/Neck/Head": (10 * S(2 * p), 0, 10 * S(p)),
                "Body/WingL": (0, 0, -25 - 10 * S(2 * p)), "Body/WingR": (0, 0, 25 + 10 * S(2 * p)),
                "Body/Tail": (10, 30 * S(4 * p), 0)}
    out["love"] = clip(R, "goose_love", 1.0, "Loop", love)

    def peck(t):
        k = ramp(t, [(0, 0), (0.1, -0.6), (0.22, 1), (0.5, 0)])
        return {"Body.pos": (0, 0, 0.06 * k), "Body": (8 * k, 0, 0),
                "Body/Neck.pos": (0, 0, 0.06 * k), "Body/Neck": (65 * k, 0, 0), "Body/Neck/Head": (-5 * k, 0, 0),
                "Body/WingL": (0, 0, -15 * abs(k)), "Body/WingR": (0, 0, 15 * abs(k))}
    out["peck"] = clip(R, "goose_peck", 0.5, "Clamp", peck, 10)

    def flap(t):
        # A wing strike: both wings thrown open and beaten forward.
        k = ramp(t, [(0, 0), (0.12, 1), (0.25, 0.3), (0.36, 1), (0.55, 0)])
        return {"Body.pos": (0, 0.06 * k, 0.04 * k), "Body": (-10 * k, 0, 0),
                "Body/WingL": (20 * k, 0, -105 * k), "Body/WingR": (20 * k, 0, 105 * k),
                "Body/Neck": (-15 * k, 0, 0), "Body/Neck/Head": (15 * k, 0, 0), "Body/Tail": (20 * k, 0, 0)}
    out["flap"] = clip(R, "goose_flap", 0.55, "Clamp", flap, 12)

    def lunge(t):
        # Hissing lunge: the neck low and straight out, the body thrown after it.
        low = ramp(t, [(0, 0), (0.15, 1), (0.45, 1), (0.6, 0)])
        k = ramp(t, [(0, 0), (0.2, -0.3), (0.32, 1), (0.6, 0)])
        return {"Body.pos": (0, 0, 0.2 * max(k, 0)), "Body": (15 * low, 0, 0),
                "Body/Neck": (70 * low, 0, 0), "Body/Neck/Head": (-60 * low, 0, 0),
                "Body/WingL": (0, 0, -45 * low), "Body/WingR": (0, 0, 45 * low),
                "Body/LegL": (30 * max(k, 0), 0, 0), "Body/LegR": (30 * max(k, 0), 0, 0)}
    out["lunge"] = clip(R, "goose_lunge", 0.6, "Clamp", lunge, 12)

    out["death"] = death_clip(R, "goose_death", {
        "Body/LegL": (70, 0, -20), "Body/LegR": (70, 0, 20), "Body/Neck": (80, 0, 45),
        "Body/Neck/Head": (10, 0, 40), "Body/WingL": (0, 0, -55), "Body/WingR": (0, 0, 30), "Body/Tail": (-15, 0, 0)})
    return out


def death_clip(rest, name, final):
    """The corpse's clip: from the standing pose to `final`. The Body bone is
    left to the corpse's rigid body, so only the bones below it are keyed."""
    def pose(t):
        k = ramp(t, [(0, 0), (0.6, 1)])
        return {b: tuple(v * k for v in rot) for b, rot in final.items()}
    c = clip(rest, name, 0.6, "Clamp", pose, 8)
    c["tracks"] = [t for t in c["tracks"] if t["path"] != "Body"]
    return c


# ---- templates ---------------------------------------------------------------------------

DEER = dict(name="Deer", prefix="deer", bones=deer_bones, bodyY=DEER_Y, bodyScale=1.0,
            attacks=[("bite", 0.22), ("kick", 0.2), ("butt", 0.3)],
            mover=dict(radius=0.42, height=1.62, center=[0, 0.81, 0]), attackOffset=[0, 0.7, 0],
            corpse=dict(width=0.46, length=1.2, mass=5),
            slots=[("Body/Neck/Head", "MouthSlot", (0, -0.1, 0.2), None),
                   ("Body/Neck", "CollarSlot", (0, 0.22, 0.1), (28, 0, 0)),
                   ("Body", "BackSlot", (0, 0.2, -0.12), None),
                   ("Body", "ShoulderSlot", (0, 0.14, 0.24), None)])
GOOSE = dict(name="Goose", prefix="goose", bones=goose_bones, bodyY=GOOSE_Y, bodyScale=GOOSE_SCALE,
             attacks=[("peck", 0.22), ("flap", 0.12), ("lunge", 0.32)],
             mover=dict(radius=0.45, height=1.3, center=[0, 0.65, 0]), attackOffset=[0, 0.5, 0],
             corpse=dict(width=0.5, length=0.9, mass=2),
             slots=[("Body/Neck/Head", "MouthSlot", (0, -0.05, 0.17), None),
                    ("Body/Neck", "CollarSlot", (0, 0.12, 0.02), None),
                    ("Body", "BackSlot", (0, 0.19, -0.1), None),
                    ("Body", "ShoulderSlot", (0, 0.14, 0.16), None)])
CLIPS = ["idle", "walk", "run", "hit", "eat", "love"]
# What the hit label over the bitten foe says for each attack.
HIT_TEXT = {"bite": "Bite!", "kick": "Kick!", "butt": "Butt!", "peck": "Peck!", "flap": "Wing slap!",
            "lunge": "Lunge!"}


def animal(a):
    """The player's animal: mover, motor, character, status, attack, animation,
    worn-item slots, starter items and skills (as the fox carries them)."""
    P = a["prefix"]
    attacks = [{"AttackName": P + "_" + n, "AttackTime": at, "HitText": HIT_TEXT[n]} for n, at in a["attacks"]]
    clips = [P + "_" + c for c in CLIPS] + [P + "_" + n for n, _ in a["attacks"]]
    body = a["bones"]()
    comps = [
        {"type": "CharacterController", "radius": a["mover"]["radius"], "height": a["mover"]["height"],
         "center": a["mover"]["center"], "stepOffset": 0.3},
        {"type": "CharacterMotor"},
        {"type": "CharacterSystem", "PoseIdle": P + "_idle", "PoseRun": P + "_run", "PoseHit": P + "_hit",
         "PoseEat": P + "_eat", "PoseLove": P + "_love", "AttackAnimations": attacks,
         "ComboAttackLists": ["0,1,2"], "Kinegraph": False},
        # Figures of a fight: docs/combat.md.
        {"type": "CharacterStatus", "HP": 100, "DeadbodyModel": {"template": a["name"] + "Corpse"},
         "ParticleObject": {"template": "HitEffect"}, "DamagePerLevel": 1, "DefendPerLevel": 1},
        {"type": "CharacterAttack", "Offset": a["attackOffset"], "MeleeDirection": 0.35},
        {"type": "Animation", "clip": P + "_idle", "clips": clips, "playAutomatically": True},
        {"type": "CharacterInventory", "ItemEmbedSlot": fw.add_embed_slots(body, a["slots"])},
        # Item indices of the scenes' catalogue: fangs and a collar; the roar first for the SKILL button.
        {"type": "CharacterStarterItem", "StarterItem": [0, 2]},
        {"type": "CharacterSkillManager", "SkillIndex": [1, 0, 3], "SkillLevel": [1, 1, 1]},
    ]
    return {"name": a["name"], "components": comps, "children": [body]}


def corpse(a):
    """The corpse: the same bones under one rigid body that reaches the feet."""
    P = a["prefix"]
    body = a["bones"]()
    c = a["corpse"]
    k = a["bodyScale"]  # the collider is scaled with the Body bone: sizes are written unscaled
    reach = (a["bodyY"] - 0.02) / k
    body["components"] = [
        {"type": "BoxCollider", "center": [0, -reach * 0.4, 0.02], "size": [c["width"], reach + 0.2, c["length"]]},
        {"type": "Rigidbody", "mass": c["mass"], "drag": 0.3, "angularDrag": 0.5}]
    return {"name": a["name"] + "Corpse", "components": [
        {"type": "Animation", "clip": P + "_death", "clips": [P + "_death"], "playAutomatically": True}],
        "children": [body]}


def family_member(name, prefix, body, scale=None, love_zone=False):
    """A mate or a baby: the animal's model breathing in its idle clip; the
    mate carries the love volume (tag "Woman") that enables the love button."""
    o = {"name": name, "components": [
        {"type": "Animation", "clip": prefix + "_idle", "clips": [prefix + "_idle"], "playAutomatically": True}],
        "children": [body]}
    if scale:
        o["scale"] = [scale, scale, scale]
    if love_zone:
        o["children"].append({"name": "LoveZone", "tag": "Woman", "position": [0, 0.8, 0], "components": [
            {"type": "SphereCollider", "isTrigger": True, "radius": 3.0}]})
    return o


def goose_egg():
    """A big cream egg in a nest of straw."""
    straw = (0.8, 0.66, 0.32, 1)
    parts = [mesh("Nest", "cylinder", (0, 0.07, 0), (0.95, 0.14, 0.95), (0.55, 0.42, 0.22, 1)),
             mesh("Shell", "sphere", (0, 0.33, 0), (0.36, 0.48, 0.36), (0.98, 0.96, 0.88, 1))]
    for i in range(6):
        ang = i * 60
        x, z = 0.3 * math.sin(math.radians(ang)), 0.3 * math.cos(math.radians(ang))
        parts.append(mesh("Straw%d" % i, "box", (x, 0.15, z), (0.28, 0.04, 0.06), straw, euler=(0, ang + 90, 8)))
    return {"name": "GooseEgg", "children": parts}


def templates():
    write("content/templates/Deer.json", animal(DEER))
    write("content/templates/Goose.json", animal(GOOSE))
    write("content/templates/DeerCorpse.json", corpse(DEER))
    write("content/templates/GooseCorpse.json", corpse(GOOSE))
    # The doe's mate is a stag: a little bigger, darker, with antlers.
    write("content/templates/DeerMate.json",
          family_member("DeerMate", "deer", deer_bones(DEER_DARK_COAT, antlers=True), 1.08, love_zone=True))
    write("content/templates/DeerBaby.json", family_member("DeerBaby", "deer", deer_bones(spots=True), 0.5))
    # The gander: the goose's colours, a little bigger.
    write("content/templates/GooseMate.json", family_member("GooseMate", "goose", goose_bones(), 1.1, love_zone=True))
    write("content/templates/GooseBaby.json", family_member(
        "GooseBaby", "goose", goose_bones(GOSLING, GOSLING_BACK, GOSLING_BACK, GOSLING, GOSLING, GOSLING, GOSLING_BILL,
                                          GOSLING_BILL), 0.5))
    write("content/templates/GooseEgg.json", goose_egg())


def clips():
    for prefix, out in (("deer", deer_clips()), ("goose", goose_clips())):
        for n, c in out.items():
            write("content/anim/%s_%s.json" % (prefix, n), c)


# ---- portraits ---------------------------------------------------------------------------
# Shapes are signed distances in picture units (negative inside), painted in
# order over a clear ground, each with a dark outline, sampled 3 x 3 per pixel.


def ellipse(cx, cy, rx, ry, turn=0.0):
    c, s = math.cos(math.radians(turn)), math.sin(math.radians(turn))

    def d(u, v):
        x, y = u - cx, v - cy
        x, y = x * c + y * s, -x * s + y * c
        return (math.hypot(x / rx, y / ry) - 1) * min(rx, ry)
    return d


def stroke(ax, ay, bx, by, r):
    def d(u, v):
        px, py, dx, dy = u - ax, v - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - dx * t, py - dy * t) - r
    return d


OUTLINE = (0.2, 0.12, 0.06)


def paint(shapes, size=96, outline=0.022):
    rows = []
    for y in range(size):
        row = bytearray([0])  # PNG filter: none
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(3):
                for sx in range(3):
                    u, v = (x + (sx + 0.5) / 3) / size, (y + (sy + 0.5) / 3) / size
                    col, a = (0.0, 0.0, 0.0), 0.0
                    for d, rgb, lined in shapes:
                        dist = d(u, v)
                        if lined and dist < outline:
                            col, a = OUTLINE, 1.0
                        if dist < 0:
                            col, a = rgb, 1.0
                    for k in range(3):
                        acc[k] += col[k] * a
                    acc[3] += a
            alpha = acc[3] / 9
            rgb = [acc[k] / acc[3] if acc[3] else 0 for k in range(3)]
            row += bytes(int(round(max(0, min(1, c)) * 255)) for c in rgb + [alpha])
        rows.append(bytes(row))
    return picture.encode_png_stable(size, size, [r[1:] for r in rows])


def rgb(c):
    return tuple(c[:3])


def icons():
    deer = [
        (ellipse(0.22, 0.3, 0.17, 0.08, -30), rgb(DEER_COAT), True),
        (ellipse(0.78, 0.3, 0.17, 0.08, 30), rgb(DEER_COAT), True),
        (ellipse(0.23, 0.3, 0.11, 0.045, -30), rgb(DEER_TAN), False),
        (ellipse(0.77, 0.3, 0.11, 0.045, 30), rgb(DEER_TAN), False),
        (ellipse(0.5, 0.5, 0.22, 0.31), rgb(DEER_COAT), True),
        (ellipse(0.5, 0.72, 0.14, 0.13), rgb(DEER_TAN), True),
        (ellipse(0.5, 0.69, 0.075, 0.05), rgb(DARK), False),
        (ellipse(0.39, 0.45, 0.036, 0.042), rgb(DARK), False),
        (ellipse(0.61, 0.45, 0.036, 0.042), rgb(DARK), False),
    ]
    goose = [
        (ellipse(0.42, 1.02, 0.42, 0.2), rgb(GOOSE_COAT), True),
        (stroke(0.4, 0.95, 0.47, 0.42, 0.085), rgb(BLACK), True),
        (ellipse(0.79, 0.35, 0.13, 0.05, 8), rgb(ORANGE), True),
        (ellipse(0.54, 0.33, 0.18, 0.135), rgb(BLACK), True),
        (ellipse(0.49, 0.41, 0.1, 0.065, -15), rgb(WHITE), False),
        (ellipse(0.6, 0.27, 0.024, 0.024), (0.9, 0.85, 0.7), False),
    ]
    os.makedirs(os.path.join(fw.ROOT, "content/textures"), exist_ok=True)
    for name, shapes in (("icon_deer", deer), ("icon_goose", goose)):
        with open(os.path.join(fw.ROOT, "content/textures/%s.png" % name), "wb") as f:
            f.write(paint(shapes))


if __name__ == "__main__":
    # An optional argument: the folder to write content/ into (the repository by default).
    if len(sys.argv) > 1:
        fw.ROOT = sys.argv[1]
    templates()
    clips()
    icons()
