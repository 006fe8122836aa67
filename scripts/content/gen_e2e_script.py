#!/usr/bin/env python3
# The input scripts of the end-to-end runs in the game scene:
#   gen_e2e_script.py OUT            tests/e2e/data/walk_drink_eat_collect.json
#   gen_e2e_script.py OUT breed      tests/e2e/data/breed_to_birth.json
#   gen_e2e_script.py OUT hunt       tests/e2e/data/hunt_black_cats.json
#   gen_e2e_script.py OUT meat       tests/e2e/data/bite_log_eat_meat.json
# Frames run at the headless 0.02 s. The camera turns about 2.16 degrees a
# frame while J or L is held (42 frames are a quarter turn), and W walks the
# animal the way the camera looks, about 6 units a second.
import json, sys

ev = []
def key(f, k, down): ev.append({"frame": f, "keyDown" if down else "keyUp": k})
def hold(f0, f1, k): key(f0, k, True); key(f1, k, False)
def tap(f, path): ev.append({"frame": f, "press": path}); ev.append({"frame": f + 2, "release": path})
def taps(f, path, n, every):
    for i in range(n): tap(f + i * every, path)
def bites(f0, f1, every=15):
    for f in range(f0, f1 + 1, every): hold(f, f + 2, "Space")

CLOSE = "Canvas/QuestWindow/CloseButton"
mode = sys.argv[2] if len(sys.argv) > 2 else ""

def cat_meadow():
    # The kill task is current (the runs start from saved progress). Its
    # window closed, the camera turns a quarter to the east and the fox runs
    # east past the hollow log, into the spawner's reach well before its
    # first cat is due (8 s in, frame 400); then north into the meadow, where
    # it stands about (48.5, 10) and the cat it woke comes for it.
    hold(1, 43, "L")
    tap(10, CLOSE)
    hold(20, 420, "W")
    hold(425, 467, "J")    # a quarter back: the camera looks north
    hold(470, 560, "W")

if mode in ("hunt", "meat"):
    cat_meadow()
if mode == "hunt":
    # The first cat is there by frame 560 and bites (1 a bite at level 8).
    # The fox bites back at a steady rhythm from 12 s to 15.6 s: more than
    # enough for one cat, and over before the second cat is due (8 s after
    # the first, frame 800). The corpse then lies for 5 s, past the end of the
    # run (frame 840), which sees the second cat made.
    bites(600, 780)
elif mode == "meat":
    # Bites until the cat is surely dead; its meat lands 5 units west and
    # 5 south of where it fell, so of where the fox stands.
    bites(565, 745)
    hold(750, 813, "J")      # the camera looks south-west
    hold(815, 875, "W")      # 7 units: onto the meat
    taps(880, "Canvas/EatButton", 6, 8)
    # Round the log's east end to its north side: the meat lies about level
    # with the log, a little east of it.
    hold(930, 993, "L")      # the camera looks north
    hold(995, 1023, "W")     # 2.5 units north
    hold(1025, 1067, "J")    # the camera looks west
    hold(1070, 1098, "W")    # 2.5 units west: north of the log's middle
    hold(1100, 1142, "J")    # the camera looks south
    hold(1145, 1205, "W")    # south until the log stops the fox, facing it
    # Two bites fell it (12 HP); its pieces lie for 5 s, past the end of the
    # run (frame 1400).
    bites(1210, 1360)
else:
    # North to the lake, over the water drops.
    hold(20, 224, "W")
    taps(232, "Canvas/WaterButton", 10, 5)
    tap(248, "Canvas/TutorialWindow")  # the welcome read, tapped away
    tap(300, CLOSE)        # "NEW TASK": find water (already counted on the way)
    tap(330, CLOSE)        # "TASK COMPLETED"
    hold(402, 874, "S")    # back south over the straw to the berry meadow
    tap(440, CLOSE)        # "NEW TASK": straw
    taps(884, "Canvas/EatButton", 12, 5)
    tap(960, CLOSE)        # "TASK COMPLETED": straw
    tap(990, CLOSE)        # "NEW TASK": mushrooms
    hold(1000, 1220, "S")  # on south over the mushrooms
    tap(1260, CLOSE)       # "TASK COMPLETED": mushrooms; the mate appears
    if mode == "breed":
        hold(1240, 1253, "L")  # the camera turns towards the mate
        tap(1280, CLOSE)       # "NEW TASK": the mate
        ev.append({"frame": 1300, "gamepad": {"left": [0, 1]}})
        ev.append({"frame": 1553, "gamepad": {"left": [0, 0]}})
        taps(1620, "Canvas/LoveButton", 51, 4)
        tap(2300, CLOSE)       # "TASK COMPLETED": the baby
ev.sort(key=lambda e: e["frame"])
with open(sys.argv[1], "w") as f:
    f.write('{ "events": [\n')
    f.write(",\n".join("  " + json.dumps(e) for e in ev))
    f.write("\n] }\n")
