#!/usr/bin/env python3
# Writes the splash and the main menu scenes and the den template into content/:
#   scenes/splash.json, scenes/menu.json, templates/Den.json
# Usage: scripts/content/gen_menu.py content
#
# The menu shows the animals of the carousel in 3D on a meadow under the sky;
# its canvas holds the main panel, the selection panel, the confirm dialog,
# six how-to-play pages, the controls window and the settings window. Every button has keys and
# gamepad buttons as the game HUD does; Esc (B on a gamepad) closes the
# topmost window.
import json
import os
import sys

from ui_parts import PANEL_DARK, WHITE, button, image, label, rt, text, ui
from gen_world import dump

# The carousel, in scene-list order of the game scenes (2 + index).
ANIMALS = [("Fox", "Fox"), ("Deer", "Deer"), ("Goose", "Goose")]
GOLD = [1, 0.88, 0.4, 1]
# The windows are nearly opaque: the animals behind would muddle the text.
WINDOW = [0.05, 0.06, 0.11, 0.95]
GREEN = [0.2, 0.62, 0.3, 0.95]
BLUE = [0.22, 0.3, 0.5, 0.95]
RED = [0.75, 0.25, 0.2, 0.95]
MENU = "/Menu"
CLOSE_KEYS = ["Escape", "Pad B"]
OK_KEYS = ["Return", "Space", "Pad A"]


def menu_button(name, rect, caption, op, color=BLUE, keys=(), size=26, comps=()):
    b = button(name, rect, caption, color, click=[(op, "MenuUI", MENU)], size=size)
    for c in b["components"]:
        if c["type"] == "Button" and keys:
            c["keys"] = list(keys)
    b["components"] += list(comps)
    return b


def fade():
    return {"name": "Fade", "components": [{"type": "BlackFade", "BG": "black", "LoadingBG": "loading"}]}


def title(y=-40, size=92):
    return [label("Title", rt((0, y), (560, 110), (0.5, 1), pivot=(0.5, 1)), "WILDHOOD", size,
                  color=[1, 0.62, 0.2, 1]),
            label("Subtitle", rt((0, y - 104), (560, 40), (0.5, 1), pivot=(0.5, 1)),
                  "Survive, grow up, raise a family.", 24, bold=False)]


# The frame-rate display every scene carries (F3 shows it).
FPS = {"template": "FpsDisplay", "name": "Fps"}


def splash_scene():
    canvas = {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
                                                "matchWidthOrHeight": 1}],
              "children": [
                  ui("Background", rt((0, 0), (0, 0), (0, 0), (1, 1)), [image([0.1, 0.18, 0.3, 1], "white")]),
                  label("Title", rt((0, 120), (1000, 120)), "WILDHOOD", 96, color=[1, 0.62, 0.2, 1]),
                  label("Subtitle", rt((0, 30), (1000, 50)), "a little animal in a big world", 30, bold=False),
                  label("Hint", rt((0, 60), (1000, 40), (0.5, 0), pivot=(0.5, 0)), "Loading the meadow...", 20,
                        color=[0.8, 0.85, 1, 1], bold=False)]}
    return {"name": "Splash", "objects": [
        canvas,
        {"name": "Splash", "components": [{"type": "GoToMainScene", "NextSceneTime": 2.5}]},
        fade(), FPS]}


def world():
    """The meadow the animals stand on, under the sky, seen by the menu camera."""
    objs = [
        # The day cycle is not run in the menu: it would keep the saved day
        # moving while nobody plays. The sky keeps its morning look.
        {"template": "Sky", "name": "Sky", "euler": [0, 120, 0], "components": [
            {"type": "DayAndNightControl", "enabled": False}]},
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [60, 0.5, 60], "components": [
            {"type": "MeshRenderer", "mesh": "cylinder", "segments": 24,
             "material": {"color": [0.42, 0.72, 0.3, 1], "mainTexture": "grass", "mainTextureScale": [12, 12]}},
            {"type": "BoxCollider", "size": [1, 2, 1]}]},
    ]
    for i, (x, z, s) in enumerate([(-9, -7, 1.2), (-12, 2, 1.5), (-7, 6.5, 1.0), (-16, -12, 1.6),
                                   (-14, 9, 1.3)]):
        objs.append({"template": "PlaygroundTree", "name": "Tree%d" % i, "position": [x, 0, z], "scale": s})
    for i, (x, z, s) in enumerate([(-3, 3.4, 0.6), (-4.5, -3.8, 0.9), (1.5, -4.5, 0.5)]):
        objs.append({"template": "PlaygroundRock", "name": "Rock%d" % i, "position": [x, 0, z], "scale": s})
    # Looking across the meadow from +x: +z is to the right on the screen, so
    # the animals stand on the right half and the panels sit on the left.
    objs.append({"name": "MainCamera", "tag": "MainCamera", "position": [4.3, 1.3, -1.75],
                 "euler": [9, -90, 0], "components": [
                     {"type": "Camera", "fieldOfView": 50, "farClipPlane": 400},
                     {"type": "AudioListener"}]})
    return objs


def animals():
    """The carousel's animals, turned three-quarters towards the camera."""
    places = [[0, 0, 0.65], [0, 0, -1.2], [0, 0, 0]]
    kids = []
    for i, (template, _) in enumerate(ANIMALS):
        kids.append({"template": template, "name": "Animal%d" % i, "position": places[i],
                     "euler": [0, 115, 0]})
    return {"name": "Characters", "children": kids}


# A line is one text, or (touch, keys, gamepad) words where it names the hands.
HOW_TO_PLAY = [
    ("YOUR NEEDS", [
        "The panel at the top left is your animal:",
        "health (red), experience and level (green),",
        "WATER (blue), FOOD (orange), ENERGY (yellow)",
        "and LOVE (pink). Water and food drain with time:",
        "if either runs out, your animal dies.",
        "Running uses energy; walk or stand to rest."]),
    ("DRINKING AND EATING", [
        "Walk into the lake or a stream: DRINK lights up.",
        ("Hold it to drink.", "Hold it (E, or X on a gamepad) to drink.", "Hold it (X) to drink."),
        ("In a berry meadow EAT lights up: hold it.", "In a berry meadow EAT lights up: hold it (F).",
         "In a berry meadow EAT lights up: hold it (X)."),
        "A small + beside a bar shows it filling.",
        "Below a tenth of a bar a warning comes up:",
        "THIRSTY or HUNGRY. Do not wait that long!"]),
    ("ENEMIES", [
        "Black cats and black dogs roam the valley.",
        ("They chase you and bite. Bite back with BITE,", "They chase you and bite. Bite back: BITE (Space,",
         "They chase you and bite. Bite back: BITE (A),"),
        ("or with the purple skill button", "A on a gamepad), or with the purple skill button",
         "or with the purple skill button"),
        ("that names your skill: ROAR, BURST...", "(Q) that names your skill: ROAR, BURST...",
         "(B) that names your skill: ROAR, BURST..."),
        "Near an enemy its name and health show at the",
        "top; each one you defeat gives experience.",
        "Low on health? Run away and let it heal."]),
    ("TASKS", [
        "The task at the top right says what to do next:",
        "collect water drops, gather straw, find mushrooms...",
        "Each finished task gives experience, and your",
        "animal grows a little bigger. Experience fills the",
        "green bar; when it is full you level up.",
        ("Tap OK to close a task's window.", "Tap OK (Enter) to close a task's window.",
         "Press A (OK) to close a task's window.")]),
    ("BREEDING", [
        "After the third task a mate comes to the valley.",
        ("Stand beside it and hold LOVE", "Stand beside it and hold LOVE (R, Y on a gamepad)",
         "Stand beside it and hold LOVE (Y)"),
        "to fill the pink LOVE bar. When it is full, a",
        "countdown starts, and then your baby is born.",
        "Your baby stays with you from then on.",
        "Choosing another animal starts a new life."]),
    ("DAY AND SEASONS", [
        "A day and its night pass in three minutes.",
        "Every 90 days the season turns: Summer, Autumn,",
        "Winter, Spring. The panel at the top shows the",
        "season, the weather and the time of day, and",
        "how many days remain until the next season.",
        "Rain and snow come and go with the calendar."]),
]


def how_to_play_page(i, heading, lines):
    kids = [
        compact(label("Title", rt((0, -18), (860, 48), (0.5, 1), pivot=(0.5, 1)), heading, 36, color=GOLD),
                (0, -14), (620, 48)),
        compact(label("Page", rt((-30, -26), (120, 30), (1, 1), pivot=(1, 1)), "%d / %d" % (i + 1, len(HOW_TO_PLAY)),
                      18, color=[0.8, 0.85, 1, 1], bold=False), (-20, -22), (90, 30)),
        compact(ui("Picture", rt((34, -84), (448, 252), (0, 1), pivot=(0, 1)), [image(WHITE, "howto_%d" % i)]),
                (20, -76), (336, 189)),
    ]
    y = -90
    for n, ln in enumerate(lines):
        # A line that names the hands has words for touch, keys and a gamepad.
        words = ln if isinstance(ln, tuple) else None
        line = label("Line%d" % n, rt((500, y), (440, 38), (0, 1), pivot=(0, 1)), words[1] if words else ln, 19,
                     "MiddleLeft", bold=False)
        compact(line, (372, -76 - 40 * n), (450, 38))
        if words:
            line["components"].append({"type": "InputPrompt", "touch": words[0], "keys": words[1], "pad": words[2]})
        kids.append(line)
        y -= 40
    kids += [
        menu_button("BackButton", rt((-200, 24), (170, 70), (0.5, 0), pivot=(0.5, 0)), "< BACK", "HowToPlayBack",
                    keys=["Left", "A", "Pad Left", "Pad LB"], size=24),
        menu_button("NextButton", rt((0, 24), (170, 70), (0.5, 0), pivot=(0.5, 0)), "NEXT >", "HowToPlayNext",
                    GREEN, keys=["Right", "D", "Pad Right", "Pad RB", "Return"], size=24),
        menu_button("CloseButton", rt((200, 24), (170, 70), (0.5, 0), pivot=(0.5, 0)), "CLOSE", "Close", RED,
                    keys=CLOSE_KEYS, size=24),
    ]
    return compact(ui("HowToPlay%d" % i, rt((0, 0), (980, 480)), [image(WINDOW, "rounded", True),
                                                                  {"type": "ModalWindow"}], kids, active=False),
                   (0, 0), (840, 460))


# The controls window follows the README's controls table.
CONTROLS = [
    ("", "PHONE (TOUCH)", "KEYS AND MOUSE", "GAMEPAD"),
    ("Walk / run", "movement stick", "W A S D or arrows", "left stick"),
    ("Turn the camera", "camera stick", "right-drag; J L, I K", "right stick"),
    ("Drink / eat", "DRINK / EAT", "E / F", "X"),
    ("Love", "LOVE", "R", "Y"),
    ("Bite", "BITE", "Space", "A"),
    ("Skill (ROAR, BURST...)", "its purple button", "Q", "B"),
    ("Camera switch / map", "CAM / MAP", "C / M", "RB / Back"),
    ("Pause", "II (top right)", "Esc or P", "Start"),
    ("Close a window", "its button (OK)", "Enter or Esc", "A or B"),
    ("Enter a door", "its Enter button", "Enter", "LB"),
    ("Quills (Playground)", "QUILLS", "G", ""),
    ("Frame rate", "pause, FPS", "F3", ""),
    ("Fullscreen", "", "F11", ""),
]


# A phone's canvas (a reference pixel stays at least 0.75 points, so the
# canvas is smaller than 1280x720): windows and panels that would not fit
# take a second, tighter place there.
COMPACT = {"maxWidth": 1000, "maxHeight": 640}


def compact(obj, pos, size, amin=None, pivot=None):
    """Gives obj (its RectTransform first) a CompactLayout: pos and size, and
    its own anchors and pivot unless given."""
    r = obj["components"][0]
    assert r["type"] == "RectTransform"
    a = list(amin) if amin else r["anchorMin"]
    obj["components"].append(dict({"type": "CompactLayout"}, **COMPACT, **{
        "anchorMin": a, "anchorMax": list(amin) if amin else r["anchorMax"],
        "pivot": list(pivot) if pivot else r["pivot"], "anchoredPosition": list(pos), "sizeDelta": list(size)}))
    return obj


# The cells that name keys follow the player's controls: a ControlPrompt
# fills the names in braces with the bindings of the moment.
PROMPTS = {
    (1, 2): "{MoveForward} {MoveLeft} {MoveBack} {MoveRight} or arrows",
    (2, 2): "right-drag; {TurnLeft} {TurnRight}, {LookUp} {LookDown}",
    (3, 2): "{Drink} / {Eat}", (3, 3): "{pad:Drink} / {pad:Eat}",
    (4, 2): "{Love}", (4, 3): "{pad:Love}",
    (5, 2): "{Attack}", (5, 3): "{pad:Attack}",
    (6, 2): "{Skill}", (6, 3): "{pad:Skill}",
    (7, 2): "{Camera} / {Map}", (7, 3): "{pad:Camera} / {pad:Map}",
    (8, 2): "Esc or {Pause}", (8, 3): "{pad:Pause}",
}


def controls_window():
    kids = [compact(label("Title", rt((0, -18), (900, 48), (0.5, 1), pivot=(0.5, 1)), "CONTROLS", 36, color=GOLD),
                    (0, -8), (800, 40))]
    xs = [(40, 250), (300, 200), (510, 240), (760, 190)]
    # Tighter columns and rows on a phone's canvas.
    cxs = [(20, 210), (235, 190), (430, 220), (655, 170)]
    y = -80
    for r, row in enumerate(CONTROLS):
        for c, cell in enumerate(row):
            x, w = xs[c]
            head = r == 0 or c == 0
            cell_label = label("R%dC%d" % (r, c), rt((x, y), (w, 32), (0, 1), pivot=(0, 1)), cell,
                               17 if r else 16, "MiddleLeft", GOLD if r == 0 else WHITE, bold=head)
            if (r, c) in PROMPTS:
                cell_label["components"].append({"type": "ControlPrompt", "Format": PROMPTS[(r, c)]})
            kids.append(compact(cell_label, (cxs[c][0], -52 - 21 * r), (cxs[c][1], 24)))
        y -= 30
    kids.append(compact(label("Mouse", rt((0, 100), (900, 30), (0.5, 0), pivot=(0.5, 0)),
                              "On a desktop the left mouse button is a finger: click the buttons and drag the sticks.",
                              16, color=[0.8, 0.85, 1, 1], bold=False), (0, 82), (820, 26)))
    kids.append(compact(menu_button("CloseButton", rt((0, 20), (220, 70), (0.5, 0), pivot=(0.5, 0)), "CLOSE",
                                    "Close", RED, keys=CLOSE_KEYS, size=24), (0, 10), (200, 66)))
    return compact(ui("ControlsWindow", rt((0, 0), (960, 640)), [image(WINDOW, "rounded", True),
                                                                 {"type": "ModalWindow"}], kids, active=False),
                   (0, 0), (840, 470))


def settings_button(rect):
    b = button("SettingsButton", rect, "SETTINGS", BLUE, click=[("Open", "SettingsWindow", "/Canvas/SettingsWindow")],
               size=28)
    for c in b["components"]:
        if c["type"] == "Button":
            c["keys"] = ["O", "Pad Back"]
    return b


def settings_window():
    """The player's settings; it draws its own pages (SettingsWindow)."""
    return {"name": "SettingsWindow", "active": False, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
        {"type": "ModalWindow"}, {"type": "SettingsWindow", "Click": "click"},
        {"type": "AudioSource", "playOnAwake": False}]}


def main_panel():
    col = lambda name, y, cap, op, color=BLUE, keys=(), size=28: menu_button(
        name, rt((0, y), (380, 84), (0.5, 1), pivot=(0.5, 1)), cap, op, color, keys, size)
    links = []
    for i, (link, cap, op) in enumerate([("Facebook", "f", "FacebookButton"), ("Twitter", "t", "TwitterButton"),
                                         ("Instagram", "ig", "InstagramButton"),
                                         ("MoreGames", "+", "MoreGamesButton")]):
        links.append(menu_button(link + "Button", rt((-135 + 90 * i, 26), (72, 72), (0.5, 0), pivot=(0.5, 0)), cap,
                                 op, PANEL_DARK, size=24,
                                 comps=[{"type": "MenuLinkButton", "Menu": MENU, "Link": link}]))
    play = col("PlayButton", -200, "PLAY", "Open", GREEN, OK_KEYS, 40)
    for c in play["components"]:
        if c["type"] == "Button":
            c["onClick"] = [{"target": MENU, "component": "SaveSlotsMenu", "op": "Open"}]
    # On a phone's canvas the column closes up to stay above the home bar.
    kids = title() + [
        compact(play, (0, -184), (380, 66)),
        compact(col("HowToPlayButton", -300, "HOW TO PLAY", "HowToPlayButton", keys=["H", "F1", "Pad Y"]),
                (0, -262), (380, 66)),
        compact(col("ControlsButton", -400, "CONTROLS", "ControlsButton", keys=["K", "Pad X"]), (0, -340),
                (380, 66)),
        compact(settings_button(rt((0, -500), (380, 84), (0.5, 1), pivot=(0.5, 1))), (0, -418), (380, 66)),
    ] + links
    # No panel behind the column: the outlined text reads over the meadow.
    return ui("MainPanel", rt((40, 0), (560, 0), (0, 0), (0, 1), pivot=(0, 0.5)), [], kids)


def select_panel():
    kids = [
        compact(label("Heading", rt((0, -40), (520, 50), (0.5, 1), pivot=(0.5, 1)), "CHOOSE YOUR ANIMAL", 34,
                      color=GOLD), (0, -14), (520, 50)),
        compact(menu_button("MinusButton", rt((-190, -130), (96, 96), (0.5, 1), pivot=(0.5, 1)), "<",
                            "CharacterMinus", PANEL_DARK, ["Left", "A", "Pad Left", "Pad LB"], 44), (-190, -74), (96, 96)),
        compact(label("CharacterName", rt((0, -145), (260, 66), (0.5, 1), pivot=(0.5, 1)), ANIMALS[0][1], 44),
                (0, -89), (260, 66)),
        compact(menu_button("PlusButton", rt((190, -130), (96, 96), (0.5, 1), pivot=(0.5, 1)), ">", "CharacterPlus",
                            PANEL_DARK, ["Right", "D", "Pad Right", "Pad RB"], 44), (190, -74), (96, 96)),
        compact(ui("ChooseEffect", rt((0, -236), (300, 44), (0.5, 1), pivot=(0.5, 1)), [image([0.95, 0.75, 0.2, 0.9])], [
            ui("Label", rt((0, 0), (0, 0), (0, 0), (1, 1)),
               [text("YOUR ANIMAL", 22, color=[0.15, 0.1, 0.02, 1], outline=False)])], active=False),
                (0, -182), (300, 44)),
        # Select and Play are never usable at once, so they share Enter.
        # On a phone's canvas SELECT and PLAY sit side by side.
        compact(menu_button("SelectButton", rt((0, -300), (380, 90), (0.5, 1), pivot=(0.5, 1)), "SELECT", "Select",
                            BLUE, OK_KEYS, 32), (-105, -240), (190, 84)),
        compact(menu_button("PlayButton", rt((0, -404), (380, 100), (0.5, 1), pivot=(0.5, 1)), "PLAY", "Play", GREEN,
                            OK_KEYS, 40), (105, -240), (190, 84)),
        compact(label("Hint", rt((0, -516), (520, 60), (0.5, 1), pivot=(0.5, 1)),
                      "Select an animal, then Play.\nA new animal starts a new life.", 18, color=[0.8, 0.85, 1, 1],
                      bold=False), (0, -334), (520, 48)),
        menu_button("BackButton", rt((0, 26), (220, 70), (0.5, 0), pivot=(0.5, 0)), "BACK", "CharacterBack",
                    PANEL_DARK, ["Escape", "Backspace", "Pad B"], 26),
    ]
    return ui("CharacterSelectPanel", rt((40, 0), (560, 0), (0, 0), (0, 1), pivot=(0, 0.5)), [], kids,
              active=False)


def dialog():
    return ui("DialogWindow", rt((0, 0), (620, 320)), [image(WINDOW, "rounded", True), {"type": "ModalWindow"}], [
        label("Title", rt((0, -20), (580, 48), (0.5, 1), pivot=(0.5, 1)), "PLAY AS THIS ANIMAL?", 34, color=GOLD),
        label("Line0", rt((0, -84), (580, 30), (0.5, 1), pivot=(0.5, 1)), "All animals share one life:", 21,
              bold=False),
        label("Line1", rt((0, -116), (580, 30), (0.5, 1), pivot=(0.5, 1)),
              "your tasks, levels, growth and baby start over.", 21, bold=False),
        menu_button("YesButton", rt((-130, 30), (220, 84), (0.5, 0), pivot=(0.5, 0)), "YES", "Yes", GREEN, OK_KEYS,
                    30),
        menu_button("NoButton", rt((130, 30), (220, 84), (0.5, 0), pivot=(0.5, 0)), "NO", "No", RED, CLOSE_KEYS, 30),
    ], active=False)


# The tasks by quest index, as the game scenes' quest list names them.
def task_names():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "..", "content", "templates", "Quests.json")) as f:
        quests = json.load(f)
    for c in quests["components"]:
        if c["type"] == "QuestManager":
            return [q["takeinfo"] for q in c["QuestList"]]
    return []


SLOTS = 3


# On a phone's canvas a slot's buttons stand in one line, each a thumb's size:
# the x of each of the four places, from the row's right edge.
COMPACT_SLOT_X = {"ContinueButton": -391, "NewButton": -391, "ExportButton": -264, "DeleteButton": -137,
                  "ImportButton": -10}


def slot_button(name, x, y, caption, op, slot, color, keys=(), active=True):
    b = button(name, rt((x, y), (176, 56), (1, 1), pivot=(1, 1)), caption, color,
               click=[(op, "SaveSlotsMenu", MENU)], size=21)
    compact(b, (COMPACT_SLOT_X[name], -16), (116, 66))
    for c in b["components"]:
        if c["type"] == "Button":
            c["onClick"][0]["arg"] = slot
            if keys:
                c["keys"] = list(keys)
    if not active:
        b["active"] = False
    return b


def slot_row(slot):
    """One saved run: its name and summary on the left, its buttons in a grid on the right."""
    y = -78 - (slot - 1) * 140
    kids = [
        compact(label("Title", rt((20, -10), (440, 36), (0, 1), pivot=(0, 1)), "SLOT %d" % slot, 26, "MiddleLeft",
                      GOLD), (16, -4), (320, 30)),
        compact(label("Summary", rt((20, -48), (480, 76), (0, 1), pivot=(0, 1)), "Empty", 20, "UpperLeft",
                      bold=False), (16, -34), (320, 60)),
        slot_button("ContinueButton", -200, -10, "CONTINUE", "Continue", slot, GREEN, [str(slot)], False),
        slot_button("NewButton", -200, -10, "NEW GAME", "New", slot, GREEN, [str(slot)]),
        slot_button("ExportButton", -12, -10, "EXPORT", "Export", slot, BLUE, active=False),
        slot_button("DeleteButton", -200, -72, "DELETE", "Delete", slot, RED, active=False),
        slot_button("ImportButton", -12, -72, "IMPORT", "Import", slot, BLUE, active=False),
    ]
    return compact(ui("Slot%d" % slot, rt((0, y), (900, 132), (0.5, 1), pivot=(0.5, 1)),
                      [image([1, 1, 1, 0.07], "rounded")], kids), (0, -46 - (slot - 1) * 104), (850, 98))


def slots_panel():
    # On a phone's canvas the panel closes up to fit between the insets, its
    # buttons still a thumb's size.
    kids = [compact(label("Heading", rt((0, -16), (600, 50), (0.5, 1), pivot=(0.5, 1)), "SAVED GAMES", 34,
                          color=GOLD), (0, -4), (600, 40))]
    kids += [slot_row(n) for n in range(1, SLOTS + 1)]
    kids += [
        compact(label("Status", rt((0, 96), (900, 56), (0.5, 0), pivot=(0.5, 0)), "", 17, color=[0.8, 0.85, 1, 1],
                      bold=False), (0, 72), (840, 30)),
        compact(menu_button("BackButton", rt((0, 18), (220, 70), (0.5, 0), pivot=(0.5, 0)), "BACK", "Close",
                            PANEL_DARK, ["Escape", "Backspace", "Pad B"], 26), (0, 6), (200, 64)),
    ]
    for c in kids[-1]["components"]:
        if c["type"] == "Button":
            c["onClick"] = [{"target": MENU, "component": "SaveSlotsMenu", "op": "Close"}]
    return compact(ui("SlotsPanel", rt((0, 0), (960, 660)), [image(WINDOW, "rounded", True), {"type": "ModalWindow"}],
                      kids, active=False), (0, 0), (870, 480))


def delete_dialog():
    def choice(name, x, caption, op, color, keys):
        b = menu_button(name, rt((x, 30), (220, 84), (0.5, 0), pivot=(0.5, 0)), caption, op, color, keys, 30)
        for c in b["components"]:
            if c["type"] == "Button":
                c["onClick"] = [{"target": MENU, "component": "SaveSlotsMenu", "op": op}]
        return b
    return ui("DeleteDialog", rt((0, 0), (640, 340)), [image(WINDOW, "rounded", True), {"type": "ModalWindow"}], [
        label("Title", rt((0, -20), (600, 48), (0.5, 1), pivot=(0.5, 1)), "DELETE THIS GAME?", 34, color=GOLD),
        label("Line0", rt((0, -80), (600, 70), (0.5, 1), pivot=(0.5, 1)), "", 19, bold=False),
        label("Line1", rt((0, -156), (600, 30), (0.5, 1), pivot=(0.5, 1)),
              "Its animal, levels, tasks and baby are gone for good.", 19, bold=False),
        choice("YesButton", -130, "DELETE", "ConfirmDelete", RED, OK_KEYS),
        choice("NoButton", 130, "KEEP", "CancelDelete", GREEN, CLOSE_KEYS),
    ], active=False)


def slots_component():
    rows = ["Canvas/SlotsPanel/Slot%d" % n for n in range(1, SLOTS + 1)]
    return {"type": "SaveSlotsMenu", "Menu": MENU, "SlotsPanel": "Canvas/SlotsPanel",
            "SlotTitles": [r + "/Title" for r in rows], "SlotTexts": [r + "/Summary" for r in rows],
            "ContinueButtons": [r + "/ContinueButton" for r in rows],
            "NewButtons": [r + "/NewButton" for r in rows],
            "DeleteButtons": [r + "/DeleteButton" for r in rows],
            "ExportButtons": [r + "/ExportButton" for r in rows],
            "ImportButtons": [r + "/ImportButton" for r in rows],
            "DeleteDialog": "Canvas/DeleteDialog", "DeleteDialogText": "Canvas/DeleteDialog/Line0",
            "StatusText": "Canvas/SlotsPanel/Status",
            "AnimalNames": [n for _, n in ANIMALS], "TaskNames": task_names()}


def menu_scene():
    canvas = {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
                                                "matchWidthOrHeight": 1}],
              "children": [main_panel(), select_panel()] +
                          [how_to_play_page(i, h, ls) for i, (h, ls) in enumerate(HOW_TO_PLAY)] +
                          [controls_window(), dialog(), slots_panel(), delete_dialog(), settings_window()]}
    menu = {"name": "Menu", "components": [
        {"type": "MenuUI", "MainPanel": "Canvas/MainPanel", "CharacterSelectPanel": "Canvas/CharacterSelectPanel",
         "MenuCharacters": ["Characters/Animal%d" % i for i in range(len(ANIMALS))],
         "HowToPlayWindows": ["Canvas/HowToPlay%d" % i for i in range(len(HOW_TO_PLAY))],
         "ControlsWindow": "Canvas/ControlsWindow", "DialogWindow": "Canvas/DialogWindow",
         "PlayButton": "Canvas/CharacterSelectPanel/PlayButton",
         "SelectButton": "Canvas/CharacterSelectPanel/SelectButton",
         "ChooseEffect": "Canvas/CharacterSelectPanel/ChooseEffect",
         "PlusButton": "Canvas/CharacterSelectPanel/PlusButton",
         "MinusButton": "Canvas/CharacterSelectPanel/MinusButton",
         "MenuCharacterNames": [n for _, n in ANIMALS],
         "CharacterNameText": "Canvas/CharacterSelectPanel/CharacterName",
         "characterindex": 0, "FacebookURL": "", "TwitterURL": "", "Instagram": "", "MoreGamesURL": "",
         "Multiplayer": True, "Click": "click"},
        slots_component(),
        {"type": "AudioSource", "playOnAwake": False},
        # A swipe over the animals turns the carousel as its arrows do.
        {"type": "CarouselSwipe", "Menu": "/Menu", "Panel": "Canvas/CharacterSelectPanel"}]}
    return {"name": "MenuScene", "objects": world() + [animals(), menu, canvas, fade(), FPS]}


def den():
    """A small low-poly den mound with a dark entrance facing +z.

    The front door (the Door child's Teleporter) shows "Enter - Den" above the
    entrance and leads home to the main menu. The burrow at the back (the
    root's TeleporterHitEnter) is a tunnel that enters at once: each scene
    that places a den names itself in SceneNameToGo and gives in SpawnOffset
    the spot, from the den, where the tunnel comes out.
    """
    earth = {"color": [0.45, 0.33, 0.22, 1]}
    dark = {"color": [0.06, 0.04, 0.03, 1], "unlit": True}
    return {"name": "Den", "components": [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.5, -2.5], "size": [1.2, 1.0, 0.8]},
        {"type": "TeleporterHitEnter", "DoorName": "Burrow", "DoorID": "BURROW", "ShowGUI": False},
        # The den's house icon on the minimap and the map window.
        {"type": "BinnacleTrackedObjectScript", "radarMarkerImage": {"template": "MarkerDen"}}],
        "children": [
            {"name": "Mound", "scale": [3.6, 2.2, 3.6], "components": [
                {"type": "MeshRenderer", "mesh": "sphere", "segments": 9, "material": earth},
                {"type": "BoxCollider", "size": [1, 1, 1]}]},
            {"name": "Cap", "position": [0.3, 0.95, -0.2], "scale": [2.2, 0.7, 2.0], "euler": [0, 30, 0],
             "components": [{"type": "MeshRenderer", "mesh": "sphere", "segments": 7,
                             "material": {"color": [0.36, 0.55, 0.24, 1]}}]},
            {"name": "Entrance", "position": [0, 0.45, 1.62], "scale": [1.0, 0.9, 0.5], "euler": [-8, 0, 0],
             "components": [{"type": "MeshRenderer", "mesh": "sphere", "segments": 8, "material": dark}]},
            {"name": "Sill", "position": [0, 0.04, 1.85], "scale": [1.3, 0.08, 0.5], "components": [
                {"type": "MeshRenderer", "mesh": "box", "material": {"color": [0.35, 0.26, 0.18, 1]}}]},
            {"name": "Stone", "position": [-1.5, 0.15, 1.2], "scale": [0.5, 0.35, 0.45], "euler": [0, 20, 10],
             "components": [{"type": "MeshRenderer", "mesh": "box", "material": {"color": [0.55, 0.55, 0.52, 1]}}]},
            {"name": "Door", "position": [0, 0, 2.1], "components": [
                {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.8, 0.1], "size": [1.8, 1.6, 1.4]},
                {"type": "Teleporter", "DoorName": "Den", "SceneNameToGo": "MenuScene", "DoorID": "DEN"}]},
            {"name": "Hole", "position": [0, 0.25, -2.25], "scale": [0.7, 0.5, 0.35], "components": [
                {"type": "MeshRenderer", "mesh": "sphere", "segments": 8, "material": dark}]},
        ]}


def main(content):
    dump(splash_scene(), content + "/scenes/splash.json")
    dump(menu_scene(), content + "/scenes/menu.json")
    dump(den(), content + "/templates/Den.json")


if __name__ == "__main__":
    main(sys.argv[1])
