#!/usr/bin/env python3
"""Builds the enemy animals: the templates content/templates/BlackCat*.json and
BlackDog*.json and their clips content/anim/cat_*.json and dog_*.json (idle,
walk, run, bite, hit, death).

Both are black with a lighter grey muzzle and bright eyes, so they read as
enemies at a glance; the cat is small and slim with tall pointed ears and a
raised tail, the dog larger and square with a long snout and low ears. They
share the fox's bone tree and clip maker (fox_wolf_build.py). Run it from the
repository root after changing a shape, a colour, a tuning or a clip:
    python3 content/anim/cat_dog_build.py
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

BLACK = (0.07, 0.07, 0.08, 1)
MUZZLE = (0.62, 0.60, 0.57, 1)

CAT = dict(
    prefix="cat",
    coat=BLACK, light=MUZZLE, legs=(0.05, 0.05, 0.06, 1), dark=(0.01, 0.01, 0.01, 1), earTip=BLACK,
    bodyY=0.42, bodyLen=0.78, bodyW=0.30, bodyH=0.28, legLen=0.36, legX=0.09, legZ=0.27,
    neckZ=0.34, headSize=0.27, snoutLen=0.1, earH=0.2, tailLen=0.8, tailW=0.09,
    roundBody=True, earW=0.13, tailLift=75, tailSweep=0, tailBush=0.09,
    eyes=(0.85, 0.92, 0.15, 1), eyeSize=(0.07, 0.06, 0.02), chest=(0.16, 0.16, 0.17, 1),
    eyeShine=(0.95, 1.0, 0.45, 0.45),
)
DOG = dict(
    prefix="dog",
    coat=BLACK, light=MUZZLE, legs=(0.05, 0.05, 0.06, 1), dark=(0.01, 0.01, 0.01, 1), earTip=BLACK,
    bodyY=0.62, bodyLen=1.1, bodyW=0.44, bodyH=0.42, legLen=0.52, legX=0.13, legZ=0.38,
    neckZ=0.48, headSize=0.36, snoutLen=0.34, earH=0.16, tailLen=0.5, tailW=0.12,
    earW=0.15, tailLift=40, tailSweep=0,
    eyes=(0.95, 0.55, 0.1, 1), eyeSize=(0.06, 0.05, 0.02), chest=(0.16, 0.16, 0.17, 1),
    eyeShine=(1.0, 0.75, 0.35, 0.45),
    earDroop=True,
)

# Tuning (docs/combat.md): a level-1 fox (100 HP, damage 3, defence 2)
# beats one cat with about half its health left and loses to three.
TUNING = {
    "cat": dict(name="BlackCat", shown="Black Cat", enumName="BlackCat", hp=36, damage=7, defend=1, xp=20,
                speed=0.32, reach=1.6, chase=9, patrol=8, radius=0.32),
    "dog": dict(name="BlackDog", shown="Black Dog", enumName="BlackDog", hp=54, damage=10, defend=2, xp=30,
                speed=0.36, reach=1.9, chase=12, patrol=10, radius=0.42,
                # The drooping ears leave the head the dog's highest point: the
                # mover ends there instead of a hand above it.
                height=1.22),
}
CLIPS = ["idle", "walk", "run", "hit", "bite", "death"]


def recolour(node, a):
    """The muzzle light, the chest and belly only a little lighter than the coat, bright eyes."""
    for ch in node.get("children", []):
        recolour(ch, a)
    name = node.get("name", "")
    for c in node.get("components", []):
        if c.get("type") != "MeshRenderer":
            continue
        if name in ("Chest", "Belly", "Throat"):
            c["material"]["color"] = list(a["chest"])
        elif name == "TailTip":
            c["material"]["color"] = list(a["coat"])
        elif name in ("EyeL", "EyeR"):
            c["material"]["color"] = list(a["eyes"])
            c["material"]["unlit"] = True
    if name in ("EyeL", "EyeR"):
        node["scale"] = list(a["eyeSize"])
    if a.get("earDroop") and name in ("EarL", "EarR"):
        node["euler"] = [0, 0, 110 if name == "EarL" else -110]
    return node


def bones(a):
    return recolour(fw.bones(a), a)


def eye_shine(a, body):
    """A soft unlit glow around each eye, so the black animals read in the dark."""
    hs = a["headSize"]
    head = body
    for part in ("Neck", "Head"):
        head = next(c for c in head["children"] if c["name"] == part)
    glows = []
    for side, sign in (("L", -1), ("R", 1)):
        glows.append({"name": "Glow" + side, "position": [sign * hs * 0.28, hs * 0.12, hs * 0.5 + 0.012],
                      "scale": [a["eyeSize"][0] * 1.8, a["eyeSize"][1] * 1.8, 0.03],
                      "components": [{"type": "MeshRenderer", "mesh": "sphere", "segments": 8,
                                      "material": {"color": list(a["eyeShine"]), "unlit": True,
                                                   "transparent": True}}]})
    after = next(i for i, c in enumerate(head["children"]) if c["name"] == "EyeR")
    head["children"].insert(after + 1, {"name": "EyeShine", "children": glows})
    return body


def death_clip(a):
    """Legs stretch out, the head sinks, the tail lies flat. The Body bone is
    left to the corpse's rigid body, so only the bones below it are keyed."""
    def pose(t):
        k = fw.ramp(t, [(0, 0), (0.6, 1)])
        return {"Body/LegFL": (-70 * k, 0, -25 * k), "Body/LegFR": (-70 * k, 0, 25 * k),
                "Body/LegBL": (70 * k, 0, -25 * k), "Body/LegBR": (70 * k, 0, 25 * k),
                "Body/Neck": (45 * k, 0, 0), "Body/Neck/Head": (25 * k, 0, 30 * k),
                "Body/Neck/Head/EarL": (-40 * k, 0, 0), "Body/Neck/Head/EarR": (-40 * k, 0, 0),
                "Body/Tail": (-25 + 25 * k - fw.tail_pose(a, (0, 0, 0))[0] * k, 0, 0)}
    c = fw.clip(a, a["prefix"] + "_death", 0.6, "Clamp", pose, 8)
    c["tracks"] = [t for t in c["tracks"] if t["path"] != "Body"]
    return c


def clips(a):
    written = {}
    real_write = fw.write

    def keep(rel, data):
        written[rel] = data
    fw.write = keep
    try:
        fw.animal_clips(a)
    finally:
        fw.write = real_write
    P = a["prefix"]
    for name in CLIPS:
        rel = "content/anim/%s_%s.json" % (P, name)
        if name == "death":
            fw.write(rel, death_clip(a))
        else:
            fw.write(rel, written[rel])


def enemy(a, navmesh):
    P = a["prefix"]
    t = TUNING[P]
    height = t.get("height", a["bodyY"] * 2 + 0.1)
    comps = [
        {"type": "CharacterController", "radius": t["radius"], "height": height,
         "center": [0, height / 2, 0], "stepOffset": 0.3},
        {"type": "CharacterMotor"},
        {"type": "CharacterSystem", "PoseIdle": P + "_idle", "PoseRun": P + "_run", "PoseHit": P + "_hit",
         "AttackAnimations": [{"AttackName": P + "_bite", "AttackTime": 0.22, "HitText": "Bite!"}],
         "ComboAttackLists": ["0"], "Speed": t["speed"], "TargetTag": ["Player"]},
        {"type": "CharacterStatus", "ParticleObject": {"template": "HitEffect"}, "HP": t["hp"], "BaseDamage": t["damage"], "BaseDefend": t["defend"],
         "DefendInventory": 0, "PrimaryWeaponDistance": t["reach"], "BlackCatDog": True, "isenemy": True,
         "XpReward": t["xp"], "DeadbodyModel": {"template": t["name"] + "Corpse"},
         "SoundHit": ["hit"], "SoundLaunch": ["bite"]},
        {"type": "CharacterAttack", "Offset": [0, 0.4, 0]},
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.6},
        {"type": "Animation", "clip": P + "_idle", "clips": [P + "_" + c for c in CLIPS if c != "death"],
         "playAutomatically": True},
        {"type": "AIInstance"},
    ]
    # Hunters: they bite whenever in reach; the mood still varies their wandering.
    ai = {"TargetTag": ["Player"], "DistanceMoveTo": t["chase"], "PatrolRange": t["patrol"], "BrutalMode": True}
    if navmesh:
        comps.append(dict({"type": "AINavAgentCharacterController"}, **ai))
        comps.append({"type": "NavMeshAgent", "radius": t["radius"], "height": a["bodyY"] * 2, "speed": 3})
        # The dog's bomb (the scenes' skill catalogue, index 2): its AI
        # deploys it on about one bite in five.
        comps.append({"type": "CharacterSkillManager", "SkillIndex": [2], "SkillLevel": [1]})
    else:
        comps.append(dict({"type": "AICharacterController"}, **ai))
    # The minimap's enemy marker follows it.
    comps.append({"type": "BinnacleTrackedObjectScript", "radarMarkerImage": {"template": "MarkerEnemy"}})
    status = {"name": "Status", "active": False,
              "components": [{"type": "EnemyStatus", "charactername": t["enumName"], "EnemyName": t["shown"]}]}
    status_range = {"name": "StatusRange", "position": [0, a["bodyY"], 0],
                    "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 4.5},
                                   {"type": "EnemyStatusActive", "Status": "Status"}]}
    return {"name": t["name"], "tag": "Enemy", "components": comps,
            "children": [eye_shine(a, bones(a)), status_range, status]}


def corpse(a):
    P = a["prefix"]
    t = TUNING[P]
    return {"name": t["name"] + "Corpse", "components": [
        {"type": "Animation", "clip": P + "_death", "clips": [P + "_death"], "playAutomatically": True},
        # A kill leaves meat to eat.
        {"type": "DropMeat", "ItemDropAfterDead": [{"template": "Meat"}]}],
        "children": [fw.corpse_body(a, bones(a))]}


def templates():
    fw.write("content/templates/BlackCat.json", enemy(CAT, False))
    fw.write("content/templates/BlackDog.json", enemy(DOG, True))
    fw.write("content/templates/BlackCatCorpse.json", corpse(CAT))
    fw.write("content/templates/BlackDogCorpse.json", corpse(DOG))
    # The dog's look alone (with its eye shine), for scenes that only show it.
    fw.write("content/templates/BlackDogModel.json", {"name": "BlackDogModel", "children": [eye_shine(DOG, bones(DOG))]})


if __name__ == "__main__":
    # An optional argument: the folder to write content/ into (the repository by default).
    if len(sys.argv) > 1:
        fw.ROOT = sys.argv[1]
    templates()
    clips(CAT)
    clips(DOG)
