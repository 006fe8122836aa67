#!/usr/bin/env python3
# Writes the first game scene and its templates into content/:
#   scenes/game.json,
#   templates/GameWorld.json, Mate.json, Baby.json, Egg.json, Collectible*.json
# Usage: scripts/content/gen_scene.py content
import copy, json, sys

import gen_hud
import gen_props
import gen_world
from gen_world import dump, height, obj

# Where the play starts and where the quest items lie. The animal starts
# facing north (+z): the lake lies ahead, the berry meadow behind it.
SPAWN = (0.0, 0.0)
# Enough of each for its quest's target (water 5, straw 8, mushrooms 6,
# cows 4) on the path the tutorial suggests, and a few more further away.
WATER_DROPS = [(0, 5), (0, 8.5), (0, 12), (0, 15.5), (0, 19), (-9, 25), (9, 25), (22, 47), (-21, 40)]
STRAW = [(0, -8), (0, -10.5), (0, -13), (0, -15.5), (0, -18), (0, -20.5), (0, -23), (0, -25.5),
         (-30, 8), (-38, 16), (28, -12), (34, -20)]
MUSHROOMS = [(0, -40), (0, -43), (0, -46), (0, -49), (0, -52), (0, -55), (-24, -12), (-52, -56), (10, -41)]
CALVES = [(36, -4), (44, -10), (46, 4), (-44, 36), (30, 62), (-58, -30)]
MATE = (14.0, -30.0)
BABY = (12.0, -27.5)
EGG = (15.5, -27.0)


def on_ground(x, z, dy=0.0):
    return [x, round(height(x, z) + dy, 3), z]


NOT_REFS = {"type", "CharacterName", "CharacterImage", "Drink", "Click", "Eat"}


def prefix_refs(component, prefix):
    """Scene paths for a component whose references were written relative to the Canvas."""
    return {k: (prefix + v if isinstance(v, str) and k not in NOT_REFS else v) for k, v in component.items()}


def fix_bindings(node, prefix):
    """Binding targets "." of the HUD generator become the Canvas path."""
    for c in node.get("components", []):
        for key in ("onPress", "onRelease", "onClick"):
            for b in c.get(key, []):
                if b["target"] == ".":
                    b["target"] = prefix
    for ch in node.get("children", []):
        fix_bindings(ch, prefix)


def game_scene():
    canvas = gen_hud.hud()
    fix_bindings(canvas, "/Canvas")
    comps = []
    for c in canvas["components"]:
        if c["type"] == "GameUI":
            c = prefix_refs(c, "Canvas/")
            c.update({"CharacterStatus": "Player", "CharacterSystem": "Player", "Baby": "Baby", "BabyEgg": "Egg",
                      "MainCamera": "MainCamera", "MainCamera2": "Player/MainCamera2"})
        comps.append(c)
    canvas["components"] = comps

    objects = []
    objects.append({"template": "GameWorld", "name": "World"})
    # The sky turned half round: the morning sun then shines from behind the
    # camera onto the fox and the lake ahead of it.
    objects.append({"template": "Sky", "name": "Sky", "euler": [0, 180, 0], "components": [
        {"type": "DayAndNightControl",
         "SeasonImage": "Canvas/DayCycle/SeasonImage", "WeatherImage": "Canvas/DayCycle/WeatherImage",
         "DayStateImage": "Canvas/DayCycle/DayStateImage", "SeasonText": "Canvas/DayCycle/SeasonText",
         "WeatherText": "Canvas/DayCycle/WeatherText", "DayStateText": "Canvas/DayCycle/DayStateText",
         "RemainingText": "Canvas/DayCycle/RemainingText"},
        # Night stays a readable dark blue on the ground too.
        {"type": "RenderSettings", "ambientNight": [0.22, 0.27, 0.48, 1]}]})

    player = {"template": "Fox", "name": "Player", "tag": "Player", "position": on_ground(*SPAWN, 0.05),
              "euler": [0, 0, 0], "components": [
                  {"type": "CharacterSystem", "main_character": True},
                  {"type": "CharacterStatus", "main_character": True},
                  {"type": "PlayerManager"},
                  {"type": "AudioSource", "playOnAwake": False, "volume": 0.6},
                  {"type": "MainCharacterMovement", "IdleAnimation": "fox_idle", "WalkAnimation": "fox_walk",
                   "RunAnimation": "fox_run", "Run_Sound": ["footstep_grass_1", "footstep_grass_2", "footstep_grass_3"],
                   "Walk_Sound": ["footstep_grass_1", "footstep_grass_2", "footstep_grass_3"],
                   "Water_Walk_Sound": ["footstep_water_1", "footstep_water_2"]}],
              "children": [
                  # The second camera of the camera switch rides behind the fox and
                  # turns with it.
                  {"name": "MainCamera2", "tag": "MainCamera", "active": False, "position": [0, 2.6, -5.6],
                   "euler": [16, 0, 0], "components": [
                       {"type": "Camera", "fieldOfView": 60, "farClipPlane": 600},
                       {"type": "AudioListener"}]},
                  {"name": "MapMarker", "position": [0, 14, 0], "scale": [9, 0.2, 9], "components": [
                  {"type": "MeshRenderer", "mesh": "cylinder", "segments": 12,
                   "material": {"color": [1, 0.45, 0.05, 1], "unlit": True}}]}]}
    objects.append(player)

    objects.append({"name": "MainCamera", "tag": "MainCamera", "position": [0, 4, -7], "components": [
        {"type": "Camera", "fieldOfView": 60, "farClipPlane": 600},
        {"type": "OrbitSceneObject", "Target": "Player", "CameraLength": -5.5, "AngleOffset": [0, -0.2],
         "OrbitOffset": [0, -0.8], "TargetOffset": [0, 0.9, 0]},
        {"type": "OrbitFollow", "Orbit": "MainCamera", "Target": "Player", "FollowRate": 1.5},
        {"type": "AudioListener"}]})
    # The map: the whole valley from above, below the clouds; the fox carries
    # a marker high over its head that only this camera looks at.
    objects.append({"name": "MapCamera", "position": [0, 60, 0], "euler": [90, 0, 0], "components": [
        {"type": "Camera", "orthographic": True, "orthographicSize": 128, "targetTexture": "MapView",
         "textureWidth": 512, "textureHeight": 512, "depth": -10, "nearClipPlane": 0.3, "farClipPlane": 80}]})

    objects.append({"name": "MovementJoystick", "components": [
        {"type": "VirtualJoystick", "joystickName": "MovementJoystick", "area": [0, 0, 0.42, 0.62],
         "center": [0.13, 0.24], "radius": 95, "dynamicCenter": True, "keys": "movement", "target": "Player",
         "actionX": "turn", "actionY": "forward", "speedX": 40, "speedY": 10}]})
    objects.append({"name": "CameraJoystick", "components": [
        {"type": "VirtualJoystick", "joystickName": "CameraJoystick", "area": [0.42, 0, 0.3, 0.55],
         "center": [0.57, 0.22], "radius": 80, "dynamicCenter": True, "keys": "camera", "target": "Player",
         "actionX": "turn", "actionY": "none", "speedX": 20, "speedY": 5}]})

    objects.append({"template": "Mate", "name": "Mate", "position": on_ground(*MATE), "euler": [0, 200, 0],
                    "active": False})
    objects.append({"template": "Baby", "name": "Baby", "position": on_ground(*BABY), "euler": [0, 160, 0],
                    "active": False})
    objects.append({"template": "Egg", "name": "Egg", "position": on_ground(*EGG), "active": False})

    items = []
    for tname, places, label in (("CollectibleWater", WATER_DROPS, "WaterDrop"),
                                 ("CollectibleStraw", STRAW, "Straw"),
                                 ("CollectibleMushroom", MUSHROOMS, "Mushroom"),
                                 ("CollectibleCow", CALVES, "Calf")):
        for i, (x, z) in enumerate(places):
            items.append({"template": tname, "name": "%s%d" % (label, i), "position": on_ground(x, z)})
    objects.append({"name": "Collectibles", "children": items})

    objects.append({"template": "Quests", "name": "Quests", "components": [
        {"type": "QuestManager", "MainCharacter": "Player", "Woman": "Mate", "Quest_Take": "quest_take",
         "Quest_Complete": "quest_complete", "Click": "click",
         "QuestWindow": "Canvas/QuestWindow", "QuestTitle": "Canvas/QuestWindow/QuestTitle",
         "QuestInfo": "Canvas/QuestWindow/QuestInfo", "QuestIcon": "Canvas/QuestWindow/QuestIcon",
         "QuestLogWindow": "Canvas/QuestLog", "QuestNumber": "Canvas/QuestLog/QuestNumber",
         "QuestDefination": "Canvas/QuestLog/QuestDefination"}]})
    objects.append({"template": "LevelSystem", "name": "LevelSystem", "components": [
        {"type": "LevelManager", "XPPlus": "Canvas/CharacterStatus/XPPlus",
         "LevelUpEffect": "Canvas/LevelUpEffect"}]})

    objects.append(canvas)
    return {"name": "Game", "objects": objects}


def main(content):
    dump(game_scene(), content + "/scenes/game.json")
    dump(gen_world.world(), content + "/templates/GameWorld.json")
    dump(gen_props.mate(), content + "/templates/Mate.json")
    dump(gen_props.baby(), content + "/templates/Baby.json")
    dump(gen_props.egg(), content + "/templates/Egg.json")
    for name, t in gen_props.collectibles().items():
        dump(t, content + "/templates/%s.json" % name)


if __name__ == "__main__":
    main(sys.argv[1])
