#!/usr/bin/env python3
"""Builds the low-poly animal templates (content/templates/Fox*.json, Wolf*.json)
and their keyframe clips (content/anim/fox_*.json, wolf_*.json, wolf.controller.json).

The animal and its corpse share one bone tree, so the corpse can take the
animal's pose bone by bone at death. Run it from the repository root after
changing a shape, a colour or a clip:  python3 content/anim/fox_wolf_build.py
"""
import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def mesh(name, shape, pos, scale, color, euler=None):
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "MeshRenderer", "mesh": shape, "material": {"color": list(color)}}]}
    if euler:
        o["euler"] = list(euler)
    return o


def bone(name, pos, children, euler=None):
    o = {"name": name, "position": list(pos), "children": children}
    if euler:
        o["euler"] = list(euler)
    return o


# ---- the two animals -------------------------------------------------------------------

FOX = dict(
    prefix="fox",
    coat=(0.93, 0.46, 0.12, 1), light=(0.97, 0.95, 0.90, 1), legs=(0.20, 0.11, 0.07, 1),
    dark=(0.06, 0.05, 0.05, 1), earTip=(0.20, 0.11, 0.07, 1),
    bodyY=0.55, bodyLen=0.95, bodyW=0.40, bodyH=0.36, legLen=0.45, legX=0.12, legZ=0.33,
    neckZ=0.42, headSize=0.32, snoutLen=0.26, earH=0.22, tailLen=0.62, tailW=0.2,
    # The game camera sees the fox from behind and above, where a box trunk
    # with the neck and head stacked on it reads as an upright block. These
    # keep it a fox from there: a rounded trunk, hind legs set wider than the
    # front ones (so all four show) with haunches, wide black-backed ears, and
    # a bushy tail carried nearly level and a little to one side so it leaves
    # the body's outline instead of hanging over the hind legs.
    roundBody=True, hindLegX=0.155, haunch=(0.13, 0.2, 0.24),
    earW=0.16, earBack=(0.10, 0.06, 0.05, 1), tailLift=10, tailSweep=28, tailBush=0.26,
    # Embed slots for worn items, in slot order (ItemInventory.ItemEmbedSlotIndex):
    # 0 the mouth under the snout (fangs), 1 the neck (collar), 2 the back
    # (quills), 3 the shoulders (thick fur). Each is (bone, name, position, euler).
    slots=[("Body/Neck/Head", "MouthSlot", (0, -0.12, 0.3), None),
           ("Body/Neck", "CollarSlot", (0, 0.1, 0.04), (25, 0, 0)),
           ("Body", "BackSlot", (0, 0.16, -0.12), None),
           ("Body", "ShoulderSlot", (0, 0.1, 0.22), None)],
    # Item indices of the scenes' catalogue (templates/ItemCatalogue.json): fangs and a collar.
    starterItems=[0, 2],
    skills=[1, 0, 3],  # the roar first: the SKILL button deploys it
)
WOLF = dict(
    prefix="wolf",
    coat=(0.12, 0.12, 0.14, 1), light=(0.62, 0.62, 0.60, 1), legs=(0.08, 0.08, 0.09, 1),
    dark=(0.02, 0.02, 0.02, 1), earTip=(0.08, 0.08, 0.09, 1),
    bodyY=0.68, bodyLen=1.15, bodyW=0.46, bodyH=0.44, legLen=0.58, legX=0.14, legZ=0.40,
    neckZ=0.50, headSize=0.36, snoutLen=0.32, earH=0.20, tailLen=0.70, tailW=0.18,
)


def body_mesh(a):
    """The trunk: a box, or with roundBody a capsule lying along z."""
    L, W, H = a["bodyLen"], a["bodyW"], a["bodyH"]
    if a.get("roundBody"):
        return mesh("BodyMesh", "capsule", (0, 0, 0), (W, L * 0.5, H), a["coat"], euler=(90, 0, 0))
    return mesh("BodyMesh", "box", (0, 0, 0), (W, H, L), a["coat"])


def chest_mesh(a):
    """The light chest patch, shaped to sit inside the trunk's front."""
    L, W, H = a["bodyLen"], a["bodyW"], a["bodyH"]
    if a.get("roundBody"):
        return mesh("Chest", "sphere", (0, -H * 0.12, L * 0.36), (W * 0.8, H * 0.8, L * 0.3), a["light"])
    return mesh("Chest", "box", (0, -H * 0.1, L * 0.42), (W * 0.82, H * 0.8, L * 0.2), a["light"])


def bones(a):
    """The bone tree below the animal's root: Body with Neck/Head/ears, four legs and the tail."""
    L, W, H = a["bodyLen"], a["bodyW"], a["bodyH"]
    hs = a["headSize"]
    earW = a.get("earW", 0.13)

    def ear(side):
        parts = [
            mesh("EarMesh", "cone", (0, a["earH"] * 0.5, 0), (earW, a["earH"], 0.07), a["coat"]),
            mesh("EarTip", "cone", (0, a["earH"] * 0.85, 0), (0.06, a["earH"] * 0.35, 0.075), a["earTip"]),
        ]
        if "earBack" in a:  # a dark back, seen from behind
            parts.append(mesh("EarBack", "cone", (0, a["earH"] * 0.48, -0.02), (earW * 0.9, a["earH"] * 0.96, 0.05),
                              a["earBack"]))
        return bone("Ear" + side, (0.09 * (-1 if side == "L" else 1), hs * 0.45, -0.03), parts)

    head = bone("Head", (0, 0.24, 0.12), [
        mesh("HeadMesh", "box", (0, 0, 0), (hs, hs * 0.9, hs), a["coat"]),
        mesh("Cheeks", "box", (0, -hs * 0.2, hs * 0.05), (hs * 1.08, hs * 0.4, hs * 0.8), a["light"]),
        mesh("Snout", "box", (0, -hs * 0.18, hs * 0.5 + a["snoutLen"] * 0.4), (hs * 0.45, hs * 0.38, a["snoutLen"]), a["light"]),
        mesh("Nose", "box", (0, -hs * 0.08, hs * 0.5 + a["snoutLen"] * 0.9), (0.07, 0.06, 0.05), a["dark"]),
        mesh("EyeL", "box", (-hs * 0.28, hs * 0.12, hs * 0.5), (0.05, 0.05, 0.02), a["dark"]),
        mesh("EyeR", "box", (hs * 0.28, hs * 0.12, hs * 0.5), (0.05, 0.05, 0.02), a["dark"]),
        ear("L"), ear("R"),
    ])
    neck = bone("Neck", (0, H * 0.3, a["neckZ"]), [
        mesh("NeckMesh", "box", (0, 0.1, 0.04), (W * 0.62, 0.34, W * 0.6), a["coat"], euler=(25, 0, 0)),
        mesh("Throat", "box", (0, 0.02, 0.13), (W * 0.5, 0.26, 0.12), a["light"], euler=(25, 0, 0)),
        head,
    ])

    def leg(name, x, z, hind=False):
        parts = [
            mesh("LegMesh", "box", (0, -a["legLen"] * 0.45, 0), (0.11, a["legLen"] * 0.9, 0.11), a["legs"]),
            mesh("Paw", "box", (0, -a["legLen"] + 0.03, 0.03), (0.13, 0.06, 0.16), a["dark"]),
        ]
        if hind and "haunch" in a:
            w, h, d = a["haunch"]
            parts.insert(0, mesh("Haunch", "box", (0, -h * 0.1, 0), (w, h, d), a["coat"]))
        return bone(name, (x, -H * 0.3, z), parts)

    hindX = a.get("hindLegX", a["legX"])

    tail = bone("Tail", (0, H * 0.25, -L * 0.5), [
        mesh("TailMesh", "capsule", (0, 0, -a["tailLen"] * 0.4), (a.get("tailBush", a["tailW"]), a["tailLen"] * 0.45, a["tailW"]), a["coat"], euler=(90, 0, 0)),
        mesh("TailTip", "sphere", (0, 0, -a["tailLen"] * 0.85), (a["tailW"] * 1.1, a["tailW"] * 1.1, a["tailW"] * 1.5), a["light"]),
    ], euler=tail_pose(a, TAIL_REST))
    body = bone("Body", (0, a["bodyY"], 0), [
        body_mesh(a),
        chest_mesh(a),
        mesh("Belly", "box", (0, -H * 0.42, 0.05), (W * 0.75, H * 0.2, L * 0.7), a["light"]),
        neck,
        leg("LegFL", -a["legX"], a["legZ"]), leg("LegFR", a["legX"], a["legZ"]),
        leg("LegBL", -hindX, -a["legZ"], True), leg("LegBR", hindX, -a["legZ"], True),
        tail,
    ])
    return body


def corpse_body(a, body):
    """The corpse's Body: the same tree with one physics body covering trunk and legs."""
    b = json.loads(json.dumps(body))
    reach = a["bodyY"] - 0.02
    b["components"] = [
        {"type": "BoxCollider", "center": [0, -reach * 0.35, 0.05],
         "size": [a["bodyW"] + 0.1, a["bodyH"] * 0.5 + reach, a["bodyLen"] + 0.25]},
        {"type": "Rigidbody", "mass": 3, "drag": 0.3, "angularDrag": 0.5},
    ]
    return b


def rounded(x):
    if isinstance(x, float):
        r = round(x, 4)
        return 0.0 if r == 0 else r
    if isinstance(x, list):
        return [rounded(v) for v in x]
    if isinstance(x, dict):
        return {k: rounded(v) for k, v in x.items()}
    return x


def write(rel, data):
    path = os.path.join(ROOT, rel)
    with open(path, "w") as f:
        json.dump(rounded(data), f, indent=1)
        f.write("\n")


# ---- clips -------------------------------------------------------------------------------
# Every clip keys every bone, so that a cross-fade or a higher layer never leaves
# a bone where another clip put it. Rotations are Euler degrees (x pitch: positive
# tips the bone's lower end backwards; z roll), positions are local.

BONES = ["Body", "Body/Neck", "Body/Neck/Head", "Body/Neck/Head/EarL", "Body/Neck/Head/EarR",
         "Body/LegFL", "Body/LegFR", "Body/LegBL", "Body/LegBR", "Body/Tail"]
TAIL_REST = (-25, 0, 0)


def tail_pose(a, rot):
    """A tail rotation of the clips below, raised by tailLift and swung aside by tailSweep."""
    return (rot[0] + a.get("tailLift", 0), rot[1] + a.get("tailSweep", 0), rot[2])


def clip(a, name, length, wrap, pose, samples=12):
    """pose(t) -> {"Body.pos": (x, y, z), bone: (ex, ey, ez), ...}; missing bones rest."""
    H = a["bodyH"]
    rest_pos = {"Body": (0, a["bodyY"], 0), "Body/Neck": (0, H * 0.3, a["neckZ"])}
    times = [length * i / samples for i in range(samples + 1)]
    tracks = {}
    for t in times:
        p = pose(t)
        for b in BONES:
            rot = p.get(b, TAIL_REST if b == "Body/Tail" else (0, 0, 0))
            if b == "Body/Tail":
                rot = tail_pose(a, rot)
            tracks.setdefault((b, "rotation"), []).append([t] + list(rot))
        for b, rest in rest_pos.items():
            off = p.get(b + ".pos", (0, 0, 0))
            tracks.setdefault((b, "position"), []).append([t] + [rest[i] + off[i] for i in range(3)])
    return {"length": length, "wrapMode": wrap,
            "tracks": [{"path": b, "property": prop, "keys": keys} for (b, prop), keys in tracks.items()]}


def ramp(t, keys):
    """Piecewise-linear value through [(time, value), ...]."""
    if t <= keys[0][0]:
        return keys[0][1]
    for (t0, v0), (t1, v1) in zip(keys, keys[1:]):
        if t <= t1:
            u = (t - t0) / (t1 - t0) if t1 > t0 else 1
            u = u * u * (3 - 2 * u)  # eased
            return v0 + (v1 - v0) * u
    return keys[-1][1]


def S(x):
    return math.sin(x)


def animal_clips(a):
    P = a["prefix"]
    tw = 2 * math.pi
    out = {}

    def idle(t):
        p = tw * t / 2.0
        return {"Body.pos": (0, 0.012 * S(p), 0), "Body": (S(p) * 0.8, 0, 0),
                "Body/Neck/Head": (3 * S(p + 1), 4 * S(p * 0.5), 0),
                "Body/Neck/Head/EarL": (0, 0, -6 * max(0, S(p * 2))),
                "Body/Tail": (-25 + 4 * S(p), 12 * S(p), 0)}
    out["idle"] = clip(a, P + "_idle", 2.0, "Loop", idle, 16)

    def walk(t):
        p = tw * t / 0.8
        sw = 24 * S(p)
        return {"Body.pos": (0, 0.02 * math.cos(2 * p), 0), "Body": (0, 0, 2 * S(p)),
                "Body/LegFL": (-sw, 0, 0), "Body/LegBR": (-sw, 0, 0),
                "Body/LegFR": (sw, 0, 0), "Body/LegBL": (sw, 0, 0),
                "Body/Neck/Head": (3 * math.cos(2 * p), 0, 0),
                "Body/Tail": (-20, 10 * S(p), 0)}
    out["walk"] = clip(a, P + "_walk", 0.8, "Loop", walk)

    def run(t):
        p = tw * t / 0.6
        return {"Body.pos": (0, 0.06 * S(p * 1) ** 2, 0), "Body": (7 * S(p + math.pi / 2), 0, 0),
                "Body/LegFL": (-45 * S(p), 0, 0), "Body/LegFR": (-45 * S(p - 0.5), 0, 0),
                "Body/LegBL": (45 * S(p + 0.3), 0, 0), "Body/LegBR": (45 * S(p - 0.2), 0, 0),
                "Body/Neck": (8 * S(p), 0, 0), "Body/Neck/Head": (-6 * S(p), 0, 0),
                "Body/Neck/Head/EarL": (-25, 0, 0), "Body/Neck/Head/EarR": (-25, 0, 0),
                "Body/Tail": (-5 + 12 * S(p), 0, 0)}
    out["run"] = clip(a, P + "_run", 0.6, "Loop", run)

    def hit(t):
        k = ramp(t, [(0, 0), (0.08, 1), (0.35, 0)])
        return {"Body.pos": (0, 0.02 * k, -0.1 * k), "Body": (-16 * k, 0, 6 * k),
                "Body/Neck": (-20 * k, 0, 0), "Body/Neck/Head": (-15 * k, 0, 0),
                "Body/Neck/Head/EarL": (-35 * k, 0, 0), "Body/Neck/Head/EarR": (-35 * k, 0, 0),
                "Body/Tail": (-25 + 30 * k, 0, 0)}
    out["hit"] = clip(a, P + "_hit", 0.35, "Once", hit, 8)

    def eat(t):
        p = tw * t / 1.2
        return {"Body": (6, 0, 0), "Body/Neck": (60 + 6 * S(p), 0, 0), "Body/Neck/Head": (15 + 8 * S(2 * p), 0, 0),
                "Body/LegFL": (-6, 0, 0), "Body/LegFR": (-6, 0, 0),
                "Body/Tail": (-20, 10 * S(p), 0)}
    out["eat"] = clip(a, P + "_eat", 1.2, "Loop", eat)

    def love(t):
        p = tw * t / 1.0
        return {"Body": (0, 0, 3 * S(p)), "Body/Neck/Head": (-5, 0, 14 * S(p)),
                "Body/Neck/Head/EarL": (0, 0, -10 * S(2 * p)), "Body/Neck/Head/EarR": (0, 0, 10 * S(2 * p)),
                "Body/Tail": (-35, 32 * S(4 * p), 0)}
    out["love"] = clip(a, P + "_love", 1.0, "Loop", love)

    def bite(t):
        k = ramp(t, [(0, 0), (0.1, -0.5), (0.22, 1), (0.5, 0)])
        return {"Body.pos": (0, 0, 0.08 * k), "Body": (5 * k, 0, 0),
                "Body/Neck.pos": (0, 0, 0.12 * k), "Body/Neck": (35 * k, 0, 0), "Body/Neck/Head": (-15 * k, 0, 0),
                "Body/LegFL": (-10 * k, 0, 0), "Body/LegFR": (-10 * k, 0, 0), "Body/Tail": (-25 - 15 * k, 0, 0)}
    out["bite"] = clip(a, P + "_bite", 0.5, "Clamp", bite, 10)

    def swipe(t):
        up = ramp(t, [(0, 0), (0.14, 1), (0.25, 0.2), (0.5, 0)])
        side = ramp(t, [(0, 0), (0.14, -1), (0.25, 1), (0.5, 0)])
        return {"Body": (-10 * up, 0, 6 * side), "Body/LegFL": (-95 * up, 0, -20 * side),
                "Body/LegFR": (-15 * up, 0, 0), "Body/Neck/Head": (0, 15 * side, 0), "Body/Tail": (-25, -15 * side, 0)}
    out["swipe"] = clip(a, P + "_swipe", 0.5, "Clamp", swipe, 10)

    def pounce(t):
        k = ramp(t, [(0, 0), (0.15, -1), (0.35, 1), (0.6, 0)])
        h = ramp(t, [(0, 0), (0.25, 1), (0.45, 0)])
        return {"Body.pos": (0, 0.3 * h, 0.25 * h), "Body": (22 * k, 0, 0),
                "Body/LegFL": (-60 * h, 0, 0), "Body/LegFR": (-60 * h, 0, 0),
                "Body/LegBL": (35 * h, 0, 0), "Body/LegBR": (35 * h, 0, 0),
                "Body/Neck": (10 * k, 0, 0), "Body/Tail": (-10, 0, 0)}
    out["pounce"] = clip(a, P + "_pounce", 0.6, "Clamp", pounce, 12)
    for name, c in out.items():
        write("content/anim/%s_%s.json" % (P, name), c)



def animal_graph(a):
    """The state machine of an animal on the Kinegraph path. It honours the
    parameters State (0 idle, 1 moving, 2 attacking, 3 hit), AttackType (the
    active combo list) and AttackIndex (the step in it); attack states carry the
    tag "Attack". Combo list 0 plays bite, swipe, pounce at steps 0, 1, 2."""
    P = a["prefix"]
    attacks = ["bite", "swipe", "pounce"]
    states = [{"name": "Idle", "clip": P + "_idle"},
              {"name": "Move", "clip": P + "_run"},
              {"name": "Hit", "clip": P + "_hit", "loop": False}]
    states += [{"name": "Attack%d" % i, "clip": P + "_" + n, "tag": "Attack", "loop": False}
               for i, n in enumerate(attacks)]
    names = [st["name"] for st in states]
    tr = [{"from": "", "to": "Hit", "conditions": [["State", "Equals", 3]], "duration": 0.05}]
    for src in names:
        for i in range(len(attacks)):
            dst = "Attack%d" % i
            if dst != src:
                tr.append({"from": src, "to": dst, "duration": 0.06,
                           "conditions": [["State", "Equals", 2], ["AttackType", "Equals", 0],
                                          ["AttackIndex", "Equals", i]]})
        if src != "Idle":
            tr.append({"from": src, "to": "Idle", "conditions": [["State", "Equals", 0]], "duration": 0.15})
        if src != "Move":
            tr.append({"from": src, "to": "Move", "conditions": [["State", "Equals", 1]], "duration": 0.15})
    write("content/anim/%s.controller.json" % P, {
        "parameters": {"State": 0, "AttackType": 0, "AttackIndex": 0},
        "defaultState": "Idle", "states": states, "transitions": tr})

def animal(a, name, kinegraph):
    """The whole animal: mover, motor, character, status, attack, animation, and the bones."""
    P = a["prefix"]
    attacks = [{"AttackName": P + "_bite", "AttackTime": 0.22, "HitText": "Bite!"},
               {"AttackName": P + "_swipe", "AttackTime": 0.25, "HitText": "Swipe!"},
               {"AttackName": P + "_pounce", "AttackTime": 0.32, "HitText": "Pounce!"}]
    if kinegraph:  # the state machine measures the damage moment in passes of the clip
        attacks = [{"AttackName": P + "_bite", "AttackTime": 0.45, "HitText": "Bite!"},
                   {"AttackName": P + "_swipe", "AttackTime": 0.5, "HitText": "Swipe!"},
                   {"AttackName": P + "_pounce", "AttackTime": 0.55, "HitText": "Pounce!"}]
    system = {"type": "CharacterSystem", "PoseIdle": P + "_idle", "PoseRun": P + "_run", "PoseHit": P + "_hit",
              "PoseEat": P + "_eat", "PoseLove": P + "_love", "AttackAnimations": attacks,
              "ComboAttackLists": ["0,1,2"], "Kinegraph": kinegraph}
    comps = [
        {"type": "CharacterController", "radius": 0.42, "height": a["bodyY"] * 2 + 0.1,
         "center": [0, a["bodyY"] + 0.05, 0], "stepOffset": 0.3},
        {"type": "CharacterMotor"},
        system,
        # The player's fox (docs/combat.md) grows stronger with its level and
        # bites in a wide cone; the wolf is a foe with the fox's body.
        {"type": "CharacterStatus", "HP": 100, "DeadbodyModel": {"template": name + "Corpse"},
         "ParticleObject": {"template": "HitLabel"}} if kinegraph else
        {"type": "CharacterStatus", "ParticleObject": {"template": "HitEffect"}, "HP": 100,
         "DeadbodyModel": {"template": name + "Corpse"}, "DamagePerLevel": 1, "DefendPerLevel": 1},
        {"type": "CharacterAttack", "Offset": [0, 0.5, 0]} if kinegraph else
        {"type": "CharacterAttack", "Offset": [0, 0.5, 0], "MeleeDirection": 0.35},
    ]
    if kinegraph:
        comps.append({"type": "Animator", "controller": P})
    else:
        comps.append({"type": "Animation", "clip": P + "_idle",
                      "clips": [P + "_" + c for c in CLIPS], "playAutomatically": True})
    body = bones(a)
    if "slots" in a:  # an animal that carries items: its embed slots and its starter set
        paths = add_embed_slots(body, a["slots"])
        comps.append({"type": "CharacterInventory", "ItemEmbedSlot": paths})
        comps.append({"type": "CharacterStarterItem", "StarterItem": a["starterItems"]})
    if "skills" in a:  # an animal with skills: catalogue indices and their levels
        comps.append({"type": "CharacterSkillManager", "SkillIndex": a["skills"],
                      "SkillLevel": [1] * len(a["skills"])})
    return {"name": name, "components": comps, "children": [body]}


def add_embed_slots(body, slots):
    """Adds the empty attachment points (embed slots) under their bones; returns their paths in slot order."""
    paths = []
    for bone_path, name, pos, euler in slots:
        node = body
        for part in bone_path.split("/")[1:]:
            node = next(c for c in node["children"] if c["name"] == part)
        slot = {"name": name, "position": list(pos)}
        if euler:
            slot["euler"] = list(euler)
        node["children"].append(slot)
        paths.append(bone_path + "/" + name)
    return paths


CLIPS = ["idle", "walk", "run", "hit", "eat", "love", "bite", "swipe", "pounce"]


def templates():
    write("content/templates/Fox.json", animal(FOX, "Fox", False))
    write("content/templates/Wolf.json", animal(WOLF, "Wolf", True))
    write("content/templates/FoxCorpse.json", {"name": "FoxCorpse", "children": [corpse_body(FOX, bones(FOX))]})
    write("content/templates/WolfCorpse.json", {"name": "WolfCorpse", "children": [corpse_body(WOLF, bones(WOLF))]})
    # The fox's look alone, without mover, status or AI: for scenes that only show it.
    write("content/templates/FoxModel.json", {"name": "FoxModel", "children": [bones(FOX)]})


if __name__ == "__main__":
    # An optional argument: the folder to write content/ into (the repository by default).
    if len(sys.argv) > 1:
        ROOT = sys.argv[1]
    templates()
    animal_clips(FOX)
    animal_clips(WOLF)
    animal_graph(WOLF)
