#!/usr/bin/env python3
# Writes the game scenes of the three animals (content/scenes/game.json for
# the fox, game_deer.json, game_goose.json). They share the world, sky, HUD,
# cameras, sticks, collectibles, enemies, quests and catalogues as templates
# (content/templates/Game*.json and the others named below); a scene holds only
# its animal, the animal's mate, baby and egg, the HUD's name and portrait,
# whether the baby hatches from an egg, and the wiring between the shared parts.
# Usage: scripts/content/gen_game_scenes.py content
import json
import sys

# Where the play starts and where the family waits (on the ground of the
# GameWorld terrain; gen_world.height gives the same figures).
SPAWN = [0.0, 3.582, 0.0]
MATE = [14.0, 2.339, -30.0]
BABY = [12.0, 2.371, -27.5]
EGG = [15.5, 2.44, -27.0]

# The den near the start, its door turned towards the spawn; its burrow at
# the back is a tunnel that comes out past the berry meadow, by the mushrooms.
DEN = [-18.0, 2.94, -10.0]
DEN_YAW = 60.9
TUNNEL_EXIT = [-4.0, 3.2, -42.0]
# An advert card every five minutes of play.
ADVERT_SECONDS = 300

GRASS = ["footstep_grass_1", "footstep_grass_2", "footstep_grass_3"]
WATER = ["footstep_water_1", "footstep_water_2"]

# The animals in carousel order; the scene list holds their scenes from number 2 on.
# `template`: the player's animal; `clips`: the prefix of its clips; `mate`, `baby`, `egg`:
# the family's templates; `eggSystem`: the baby hatches from the egg. The HUD's portrait:
# the fox's face is drawn by the HUD itself (an orange circle with a muzzle and eyes); the
# others bring a picture of their own (`portrait`), shown untinted without the fox's muzzle
# and eyes. `attack` renames the attack button (the HUD says BITE). `den`: the scene has a
# den by the start (DEN below).
ANIMALS = [
    dict(scene="Game", file="game.json", template="Fox", name="Fox", icon="circle", clips="fox",
         mate="Mate", baby="Baby", egg="Egg", eggSystem=False, den=True),
    dict(scene="GameDeer", file="game_deer.json", template="Deer", name="Deer", icon="icon_deer",
         portrait=True, clips="deer", mate="DeerMate", baby="DeerBaby", egg="Egg", eggSystem=False, den=True),
    dict(scene="GameGoose", file="game_goose.json", template="Goose", name="Goose", icon="icon_goose",
         portrait=True, attack="PECK", clips="goose", mate="GooseMate", baby="GooseBaby", egg="GooseEgg",
         eggSystem=True, den=True),
]

HUD_WIRING = {"Minimap": {"components": [{"type": "BinnacleScript", "player": "/Player", "playerCamera": "/MainCamera", "miniMapCamera": "/MinimapCamera"}]}, "MapWindow/MapView": {"components": [{"type": "BinnacleScript", "player": "/Player", "playerCamera": "/MainCamera", "miniMapCamera": "/MapCamera", "reverseCompassingObjects": ["Canvas/MapWindow/MapView/PlayerArrow"]}]}, "LevelUpEffect/LevelUpLabelSpawner": {"components": [{"type": "LabelSpawner", "At": "/Player"}]}, "PauseWindow/FpsButton": {"components": [{"type": "Button", "onClick": [{"target": "/Fps", "component": "FpsToggle", "op": "Toggle"}]}]}}

WINDOW_SOUNDS = [("TutorialWindow", "window_open"), ("MapWindow", "window_open"), ("PauseWindow", "window_open"),
                 ("DialogWindow", "window_open"), ("DeadWindow", "window_death")]

DAY_CYCLE = ["SeasonImage", "WeatherImage", "DayStateImage", "SeasonText", "WeatherText", "DayStateText",
             "RemainingText"]


def game_scene(a):
    c = a["clips"]
    objects = [
        {"template": "GameWorld", "name": "World"},
        {"template": "BirdFlock", "name": "Birds"},
        {"template": "AmbientLife", "name": "AmbientLife"},
        # The player's reduced effects (a phone's battery) hide the birds and ripples.
        {"name": "Effects", "components": [{"type": "ReducedEffects", "Hide": ["Birds", "AmbientLife/Ripples"]}]},
        # The meadow's music and its ambience (birds by day, crickets by night,
        # wind, and water near the lake).
        {"name": "Soundscape", "components": [
            {"type": "Soundscape", "Music": "music_meadow", "MusicVolume": 0.22, "Birds": "ambience_birds",
             "Crickets": "ambience_crickets", "Wind": "ambience_wind", "Water": "ambience_water",
             "AmbienceVolume": 0.5}]},
        {"template": "ItemCatalogue", "name": "Items"},
        # The sky turned half round: the morning sun then shines from behind
        # the camera onto the animal and the lake ahead of it.
        {"template": "Sky", "name": "Sky", "euler": [0, 180, 0], "components": [
            dict({"type": "DayAndNightControl"}, **{k: "Canvas/DayCycle/" + k for k in DAY_CYCLE}),
            # Night stays a readable dark blue on the ground too.
            {"type": "RenderSettings", "ambientNight": [0.22, 0.27, 0.48, 1]}]},
        {"template": a["template"], "name": "Player", "tag": "Player", "position": SPAWN, "euler": [0, 0, 0],
         "components": [
             {"type": "CharacterSystem", "main_character": True},
             {"type": "CharacterStatus", "main_character": True, "SoundHit": ["hit"]},
             {"type": "PlayerManager"},
             {"type": "AudioSource", "playOnAwake": False, "volume": 0.6},
             {"type": "MainCharacterMovement", "IdleAnimation": c + "_idle", "WalkAnimation": c + "_walk",
              "RunAnimation": c + "_run", "Run_Sound": GRASS, "Walk_Sound": GRASS, "Water_Walk_Sound": WATER}],
         # The second camera of the camera switch rides behind the animal; the
         # map marker floats high over it where only the map camera sees it.
         "children": [{"template": "GameRideCamera", "name": "MainCamera2"},
                      {"template": "GameMapMarker", "name": "MapMarker"}]},
        {"template": "GameCamera", "name": "MainCamera", "components": [
            {"type": "OrbitSceneObject", "Target": "Player"},
            {"type": "OrbitFollow", "Target": "Player", "Stick": "CameraJoystick", "MoveStick": "MovementJoystick"}]},
        {"template": "GameMapCamera", "name": "MapCamera"},
        {"template": "MinimapCamera", "name": "MinimapCamera"},
        {"template": "GameMoveStick", "name": "MovementJoystick", "components": [
            {"type": "VirtualJoystick", "target": "Player", "frame": "MainCamera"}]},
        {"template": "GameCameraStick", "name": "CameraJoystick"},
        # Every animal's mate shows on the map (its heart) once it is in the world.
        {"template": a["mate"], "name": "Mate", "position": MATE, "euler": [0, 200, 0], "active": False,
         "components": [{"type": "BinnacleTrackedObjectScript", "radarMarkerImage": {"template": "MarkerMate"}}]},
        {"template": a["baby"], "name": "Baby", "position": BABY, "euler": [0, 160, 0], "active": False},
        {"template": a["egg"], "name": "Egg", "position": EGG, "active": False},
        {"template": "GameCollectibles", "name": "Collectibles"},
        {"template": "WorldPickups"},
        {"template": "GameEnemies", "name": "Enemies"},
        {"template": "GameSafeAreas", "name": "SafeAreas"},
        {"template": "Quests", "name": "Quests", "components": [
            {"type": "QuestManager", "MainCharacter": "Player", "Woman": "Mate", "Quest_Take": "quest_take",
             "Quest_Complete": "quest_complete", "Click": "click",
             "QuestWindow": "Canvas/QuestWindow", "QuestTitle": "Canvas/QuestWindow/QuestTitle",
             "QuestInfo": "Canvas/QuestWindow/QuestInfo", "QuestIcon": "Canvas/QuestWindow/QuestIcon",
             "QuestLogWindow": "Canvas/QuestLog", "QuestNumber": "Canvas/QuestLog/QuestNumber",
             "QuestDefination": "Canvas/QuestLog/QuestDefination"}]},
        {"template": "LevelSystem", "name": "LevelSystem", "components": [
            {"type": "LevelManager", "XPPlus": "Canvas/CharacterStatus/XPPlus",
             "LevelUpEffect": "Canvas/LevelUpEffect"}]},
        {"template": "SkillCatalogue", "name": "Skills"},
        {"template": "GameHUD", "name": "Canvas", "components": [
            {"type": "GameUI", "CharacterName": a["name"], "CharacterImage": a["icon"],
             "EggSystem": a["eggSystem"], "CharacterStatus": "Player", "CharacterSystem": "Player",
             "Baby": "Baby", "BabyEgg": "Egg", "MainCamera": "MainCamera", "MainCamera2": "Player/MainCamera2"}],
         "override": {
             "SkillButton": {"components": [
                 {"type": "Button", "onPress": [
                     {"target": "/Player", "component": "CharacterSkillManager", "op": "DeployWithAttacking"}]},
                 {"type": "SkillButton", "Skills": "/Player"}]},
             "QuestWindow/CloseButton": {"components": [
                 {"type": "Button", "onClick": [{"target": "/Quests", "component": "QuestManager",
                                                 "op": "TaskClose"}]}]}}},
    ]
    hud = objects[-1]["override"]
    # The minimap, the map window's icons, the level-up label and the pause
    # menu's frame-rate button reach the scene's player, cameras and display.
    hud.update(HUD_WIRING)
    # The welcome window greets the animal played and names its attack button.
    hud["TutorialWindow/Title"] = {"components": [{"type": "Text", "text": "WELCOME, LITTLE " + a["name"].upper()}]}
    if "attack" in a:
        hud["AttackButton/Label"] = {"components": [{"type": "Text", "text": a["attack"]}]}
        keys = a["attack"] + " (Space) fights back; Esc pauses. Follow the tasks"
        hud["TutorialWindow/Line5"] = {"components": [
            {"type": "Text", "text": keys},
            {"type": "InputPrompt", "touch": a["attack"] + " fights back; II pauses. Follow the tasks", "keys": keys,
             "pad": a["attack"] + " (A) fights back; Start pauses. Follow the tasks"}]}
    objects += [
        {"name": "Adverts", "components": [{"type": "ADSC", "advtime": ADVERT_SECONDS}]},
        {"name": "Fade", "components": [{"type": "BlackFade", "BG": "black", "LoadingBG": "loading"}]},
    ]
    if a.get("den"):
        objects.append({"template": "Den", "name": "Den", "position": DEN, "euler": [0, DEN_YAW, 0], "components": [
            {"type": "TeleporterHitEnter", "SceneNameToGo": a["scene"],
             "SpawnOffset": [round(t - d, 3) for t, d in zip(TUNNEL_EXIT, DEN)]}]})
    if a.get("portrait"):
        icon = "CharacterStatus/iconbg/icon"
        hud[icon] = {"components": [{"type": "Image", "color": [1, 1, 1, 1]}]}
        for part in ("Muzzle", "EyeL", "EyeR"):
            hud[icon + "/" + part] = {"active": False}
    # A window sounds as it opens; the death window has a sound of its own.
    for window, clip in WINDOW_SOUNDS:
        hud[window] = {"components": [{"type": "AudioSource", "clip": clip, "playOnAwake": True, "volume": 0.7}]}
    # In a browser that may clear its storage, the first pause says so and
    # offers the export.
    hud["PauseWindow"]["components"].append({"type": "StorageNotice"})
    objects.append({"template": "FpsDisplay", "name": "Fps"})
    return {"name": a["scene"], "objects": objects}


def dump(data, path):
    with open(path, "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")


def main(content, only=None):
    for a in ANIMALS:
        if only and a["scene"] not in only:
            continue
        dump(game_scene(a), "%s/scenes/%s" % (content, a["file"]))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
