#!/usr/bin/env python3
# The game HUD (content/templates/Hud.json): a Canvas laid out for a phone held
# in landscape at a 1280x720 reference resolution, with GameUI on its root.
import json

PANEL = [0.05, 0.07, 0.12, 0.55]
PANEL_DARK = [0.04, 0.05, 0.1, 0.82]
WHITE = [1, 1, 1, 1]
OUTLINE = [0.05, 0.05, 0.1, 0.85]
COL = {
    "water": [0.22, 0.6, 1.0, 1],
    "food": [1.0, 0.58, 0.16, 1],
    "energy": [1.0, 0.86, 0.18, 1],
    "breed": [1.0, 0.45, 0.72, 1],
    "health": [0.92, 0.22, 0.2, 1],
    "xp": [0.35, 0.85, 0.3, 1],
}


def rt(pos, size, amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def ui(name, rect, comps=(), children=(), active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = [rect] + list(comps)
    if children:
        o["children"] = list(children)
    return o


def image(color, sprite="rounded", raycast=False):
    return {"type": "Image", "color": color, "sprite": sprite, "raycastTarget": raycast}


def text(s, size=20, align="MiddleCenter", color=WHITE, bold=True, outline=True):
    # Small text keeps a thin edge, so the outline does not swallow the glyphs.
    d = 2 if size >= 20 else 1
    return {"type": "Text", "text": s, "fontSize": size, "alignment": align, "color": color, "bold": bold,
            "outline": outline, "shadow": not outline, "effectColor": OUTLINE, "effectDistance": [d, -d]}


def label(name, rect, s, size=20, align="MiddleCenter", color=WHITE, active=True, bold=True):
    return ui(name, rect, [text(s, size, align, color, bold)], active=active)


def slider(color, maxv=1.0, value=1.0):
    return {"type": "Slider", "minValue": 0, "maxValue": maxv, "value": value, "fillColor": color,
            "backgroundColor": [0, 0, 0, 0.5], "fillSprite": "rounded", "backgroundSprite": "rounded"}


def bind(op, component="GameUI", target="."):
    return {"target": target, "component": component, "op": op}


def button(name, rect, caption, color, press=(), release=(), click=(), interactable=True, size=24,
           children=()):
    b = {"type": "Button", "interactable": interactable}
    if press:
        b["onPress"] = [bind(*p) if isinstance(p, tuple) else bind(p) for p in press]
    if release:
        b["onRelease"] = [bind(*p) if isinstance(p, tuple) else bind(p) for p in release]
    if click:
        b["onClick"] = [bind(*p) if isinstance(p, tuple) else bind(p) for p in click]
    kids = [label("Label", rt((0, 0), (0, 0), (0, 0), (1, 1)), caption, size)] + list(children)
    return ui(name, rect, [image(color, "rounded", True), b], kids)


def need_row(key, caption, y, value_field):
    """One need: caption, bar, number, plus indicator. Returns objects and names."""
    c = COL[key]
    name = key.capitalize()
    rows = [
        label(name + "Caption", rt((12, y), (86, 26), (0, 1), pivot=(0, 0.5)), caption, 17, "MiddleLeft", c),
        ui(name + "Bar", rt((100, y), (180, 22), (0, 1), pivot=(0, 0.5)), [slider(c)]),
        label(name + "ValueText", rt((290, y), (92, 26), (0, 1), pivot=(0, 0.5)), "100 / 100", 17,
              "MiddleLeft"),
        ui(name + "PlusBG", rt((386, y), (34, 26), (0, 1), pivot=(0, 0.5)), [image([0.1, 0.6, 0.25, 0.85])],
           active=False),
        label(name + "Plus", rt((386, y), (34, 26), (0, 1), pivot=(0, 0.5)), "+", 22, active=False),
    ]
    return rows


def hud():
    status_children = [
        ui("iconbg", rt((12, -12), (84, 84), (0, 1), pivot=(0, 1)), [image([1, 1, 1, 0.22])], [
            ui("icon", rt((0, 0), (-12, -12), (0, 0), (1, 1)), [image([0.95, 0.5, 0.15, 1], "circle")], [
                ui("Muzzle", rt((0, -12), (34, 24), (0.5, 0.5)), [image([1, 0.95, 0.9, 1], "circle")]),
                ui("EyeL", rt((-13, 6), (9, 9), (0.5, 0.5)), [image([0.1, 0.08, 0.08, 1], "circle")]),
                ui("EyeR", rt((13, 6), (9, 9), (0.5, 0.5)), [image([0.1, 0.08, 0.08, 1], "circle")]),
            ]),
        ]),
        label("Name", rt((108, -14), (200, 32), (0, 1), pivot=(0, 1)), "Fox", 26, "MiddleLeft"),
        label("LevelText", rt((300, -14), (116, 32), (0, 1), pivot=(0, 1)), "LEVEL :  1", 17, "MiddleRight",
              COL["xp"]),
        ui("HPBar", rt((108, -56), (230, 20), (0, 1), pivot=(0, 0.5)), [slider(COL["health"], 100, 100)], [
            label("HPValueText", rt((0, 0), (0, 0), (0, 0), (1, 1)), "100 / 100", 15)]),
        ui("XPBar", rt((108, -84), (230, 16), (0, 1), pivot=(0, 0.5)), [slider(COL["xp"], 100, 0)], [
            label("XPValueText", rt((0, 0), (0, 0), (0, 0), (1, 1)), "0 / 100", 13)]),
        label("XPPlus", rt((346, -84), (60, 22), (0, 1), pivot=(0, 0.5)), "+XP", 16, color=COL["xp"],
              active=False),
    ]
    y = -122
    for key, cap in (("water", "WATER"), ("food", "FOOD"), ("energy", "ENERGY"), ("breed", "LOVE")):
        status_children += need_row(key, cap, y, None)
        y -= 34
    status = ui("CharacterStatus", rt((14, -14), (432, 246), (0, 1), pivot=(0, 1)), [image(PANEL)],
                status_children)

    # Day, season and weather at the top centre.
    def cell(name, x, caption, tint):
        return [ui(name + "Image", rt((x, -8), (40, 40), (0.5, 1), pivot=(0.5, 1)), [image(tint, "circle")]),
                label(name + "Text", rt((x, -50), (150, 22), (0.5, 1), pivot=(0.5, 1)), caption, 16)]
    day = ui("DayCycle", rt((40, -10), (440, 100), (0.5, 1), pivot=(0.5, 1)), [image(PANEL)],
             cell("Season", -140, "Summer", [0.7, 0.95, 0.55, 1]) + cell("Weather", 0, "Clear", [0.75, 0.88, 1, 1]) +
             cell("DayState", 140, "Morning", [1, 0.86, 0.45, 1]) +
             [label("RemainingText", rt((0, 6), (420, 20), (0.5, 0), pivot=(0.5, 0)),
                    "90 days remaining to next season", 14, color=[0.85, 0.9, 1, 1], bold=False)])

    # Round buttons at the top right: pause, map, camera.
    top = [
        button("PauseButton", rt((-16, -14), (84, 84), (1, 1), pivot=(1, 1)), "II", PANEL_DARK,
               click=["OpenPauseMenu"], size=30),
        button("MapButton", rt((-110, -14), (84, 84), (1, 1), pivot=(1, 1)), "MAP", PANEL_DARK,
               click=["OpenMap"], size=20),
        button("CameraButton", rt((-204, -14), (84, 84), (1, 1), pivot=(1, 1)), "CAM", PANEL_DARK,
               click=["Switch_Camera"], size=20),
    ]
    questlog = ui("QuestLog", rt((-16, -110), (404, 80), (1, 1), pivot=(1, 1)), [image(PANEL)], [
        label("QuestNumber", rt((14, -8), (376, 30), (0, 1), pivot=(0, 1)), "Quest:  1", 20, "MiddleLeft",
              [1, 0.88, 0.4, 1]),
        label("QuestDefination", rt((14, -42), (376, 28), (0, 1), pivot=(0, 1)), "", 16, "MiddleLeft"),
    ], active=False)

    # Short warnings under the day panel, between the status panel and the
    # quest log, clear of the fox.
    def warn(name, y, msg, color, size=24):
        return label(name, rt((0, y), (400, 32), (0.5, 1), pivot=(0.5, 1)), msg, size, color=color, active=False)
    warnings = ui("Warnings", rt((0, -116), (400, 170), (0.5, 1), pivot=(0.5, 1)), [], [
        warn("LowWater", 0, "Thirsty! Find water.", [0.55, 0.8, 1, 1]),
        warn("LowFood", -32, "Hungry! Find berries.", [1, 0.72, 0.4, 1]),
        warn("Tired", -64, "Tired! Walk or rest.", [1, 0.92, 0.45, 1]),
        warn("NewEgg", -96, "Your family is growing!", [1, 0.6, 0.8, 1]),
        warn("BirthTimeText", -130, "To Birth: 10", [1, 0.75, 0.88, 1], 28),
    ])

    # Action buttons for the right thumb, the attack button the largest.
    actions = [
        button("AttackButton", rt((-40, 40), (170, 170), (1, 0), pivot=(1, 0)), "BITE", [0.75, 0.2, 0.18, 0.85],
               press=["Attack"], size=30),
        button("WaterButton", rt((-232, 40), (120, 120), (1, 0), pivot=(1, 0)), "DRINK",
               [0.18, 0.5, 0.95, 0.85], press=["WaterButtonPress", "AddWater"], release=["WaterButtonRelase"],
               interactable=False, size=22),
        button("EatButton", rt((-40, 232), (120, 120), (1, 0), pivot=(1, 0)), "EAT", [0.95, 0.52, 0.12, 0.85],
               press=["EatButtonPress", "AddFood"], release=["EatButtonRelase"], interactable=False, size=22),
        button("LoveButton", rt((-190, 190), (104, 104), (1, 0), pivot=(1, 0)), "LOVE",
               [0.95, 0.38, 0.65, 0.85], press=["LoveButtonPress"], release=["LoveButtonRelase"],
               interactable=False, size=20),
    ]

    enemy = ui("EnemyDefination", rt((0, -118), (360, 64), (0.5, 1), pivot=(0.5, 1)), [image(PANEL)], [
        label("EnemyNameText", rt((0, -6), (340, 24), (0.5, 1), pivot=(0.5, 1)), "Black Cat", 18,
              color=[1, 0.6, 0.55, 1]),
        ui("EnemyHPBar", rt((0, 10), (320, 18), (0.5, 0), pivot=(0.5, 0)), [slider(COL["health"], 100, 100)], [
            label("EnemyHpValueText", rt((0, 0), (0, 0), (0, 0), (1, 1)), "100", 13)]),
    ], active=False)

    level_up = label("LevelUpEffect", rt((0, 40), (600, 80), (0.5, 0.5)), "LEVEL UP!", 56,
                     color=[1, 0.85, 0.3, 1], active=False)

    def window(name, size, title, lines, buttons, active=False, color=PANEL_DARK, y0=0):
        kids = [label("Title", rt((0, -16), (size[0] - 40, 44), (0.5, 1), pivot=(0.5, 1)), title, 32,
                      color=[1, 0.88, 0.4, 1])]
        y = -70
        for ln in lines:
            kids.append(label("Line%d" % (len(kids)), rt((0, y), (size[0] - 60, 28), (0.5, 1), pivot=(0.5, 1)),
                              ln, 20, bold=False))
            y -= 31
        kids += buttons
        return ui(name, rt((0, y0), size, (0.5, 0.5)), [image(color, "rounded", True)], kids, active=active)

    # Above the fox, which stands in the lower middle of the screen.
    tutorial = window("TutorialWindow", (780, 272), "WELCOME, LITTLE FOX", [
        "Left stick (or W A S D): move. You run while you have energy,",
        "and walk when you are tired. Right stick (or Q E): turn.",
        "Stand in water and tap DRINK; in a berry meadow tap EAT.",
        "Your water and food drain with time: do not let them run out!",
        "Tap BITE to fight back. Follow the tasks at the top right",
        "to grow up, find a mate and raise a baby.",
    ], [], active=False, y0=112)

    quest_window = ui("QuestWindow", rt((0, 70), (600, 300), (0.5, 0.5)), [image(PANEL_DARK, "rounded", True)], [
        label("QuestTitle", rt((0, -14), (600, 46), (0.5, 1), pivot=(0.5, 1)), "NEW TASK", 34,
              color=[1, 0.88, 0.4, 1]),
        ui("QuestIcon", rt((0, -66), (84, 84), (0.5, 1), pivot=(0.5, 1)), [image([1, 1, 1, 1], "circle")]),
        label("QuestInfo", rt((0, -160), (580, 40), (0.5, 1), pivot=(0.5, 1)), "", 18, bold=False),
        button("CloseButton", rt((0, 18), (220, 76), (0.5, 0), pivot=(0.5, 0)), "OK", [0.2, 0.62, 0.3, 0.95],
               click=[("TaskClose", "QuestManager", "/Quests")], size=28),
    ], active=False)

    btn = lambda name, y, cap, op, color=[0.22, 0.3, 0.5, 0.95]: button(
        name, rt((0, y), (300, 76), (0.5, 1), pivot=(0.5, 1)), cap, color, click=[op], size=24)
    pause = window("PauseWindow", (420, 420), "PAUSED", [], [
        btn("ResumeButton", -84, "RESUME", "Back", [0.2, 0.62, 0.3, 0.95]),
        btn("ResetButton", -174, "NEW LIFE", "ResetGame", [0.7, 0.45, 0.15, 0.95]),
        btn("MenuButton", -264, "MAIN MENU", "GoToMainMenu"),
    ])
    dialog = window("DialogWindow", (560, 300), "START A NEW LIFE?", [
        "All your progress will be lost.",
    ], [
        button("YesButton", rt((-120, 30), (200, 80), (0.5, 0), pivot=(0.5, 0)), "YES", [0.75, 0.25, 0.2, 0.95],
               click=["Yes"], size=26),
        button("NoButton", rt((120, 30), (200, 80), (0.5, 0), pivot=(0.5, 0)), "NO", [0.2, 0.62, 0.3, 0.95],
               click=["Back"], size=26),
    ])
    dead = window("DeadWindow", (560, 320), "YOU DIED", [
        "Your little fox did not survive.",
    ], [
        button("RestartButton", rt((0, 36), (260, 86), (0.5, 0), pivot=(0.5, 0)), "RESTART",
               [0.2, 0.62, 0.3, 0.95], click=["Restart"], size=28),
    ], color=[0.25, 0.04, 0.04, 0.88])
    map_window = ui("MapWindow", rt((0, 0), (0, 0), (0, 0), (1, 1)), [image([0, 0, 0, 0.7], "white", True)], [
        ui("MapView", rt((0, 0), (620, 620), (0.5, 0.5)), [
            {"type": "RawImage", "texture": "MapView", "color": WHITE}]),
        button("CloseMap", rt((-24, -24), (90, 90), (1, 1), pivot=(1, 1)), "X", PANEL_DARK, click=["OpenMap"],
               size=34),
    ], active=False)

    gameui = {"type": "GameUI", "CharacterName": "Fox", "CharacterImage": "circle",
              "HPBar": "CharacterStatus/HPBar", "XPBar": "CharacterStatus/XPBar",
              "HPValueText": "CharacterStatus/HPBar/HPValueText",
              "XPValueText": "CharacterStatus/XPBar/XPValueText", "LevelText": "CharacterStatus/LevelText",
              "EggSystem": False, "BabyBornTimeLimit": 10, "BirthTimeText": "Warnings/BirthTimeText",
              "WaterBar_Value": 0.8, "BreedBar_Value": 0, "FoodBar_Value": 0.75, "EnergyBar_Value": 1,
              "LowWater": "Warnings/LowWater", "LowFood": "Warnings/LowFood", "NewEgg": "Warnings/NewEgg",
              "Tired": "Warnings/Tired", "Drink": "drink", "Click": "click", "Eat": "eat",
              "PauseWindow": "PauseWindow", "DialogWindow": "DialogWindow", "TutorialWindow": "TutorialWindow",
              "MapWindow": "MapWindow", "CharacterStatusWindow": "CharacterStatus", "DeadWindow": "DeadWindow",
              "LoveButton": "LoveButton", "WaterButton": "WaterButton", "EatButton": "EatButton",
              "EnemyNameText": "EnemyDefination/EnemyNameText", "EnemyHPBar": "EnemyDefination/EnemyHPBar",
              "EnemyHpValueText": "EnemyDefination/EnemyHPBar/EnemyHpValueText",
              "EnemyDefination": "EnemyDefination"}
    for key, name in (("water", "Water"), ("food", "Food"), ("energy", "Energy"), ("breed", "Breed")):
        gameui[name + "Bar"] = "CharacterStatus/%sBar" % name
        gameui[name + "ValueText"] = "CharacterStatus/%sValueText" % name
        gameui[name + "Plus"] = "CharacterStatus/%sPlus" % name
        gameui[name + "PlusBG"] = "CharacterStatus/%sPlusBG" % name

    return {
        "name": "Canvas",
        "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1},
                       gameui, {"type": "AudioSource"}],
        "children": [status, day, questlog, warnings, enemy, level_up] + top + actions +
                    [tutorial, quest_window, map_window, pause, dialog, dead],
    }
