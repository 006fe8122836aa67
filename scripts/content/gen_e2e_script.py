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
    # window closed, the camera turns to look east-north-east, at the middle
    # of the cat meadow, and the fox runs there: into the spawner's reach
    # well before its first cat is due (8 s in, frame 400), and in the
    # middle, about (53, 12), by frame 475. Every cat the spawner drops
    # there notices the fox (9 units) or soon wanders that near.
    hold(1, 37, "L")
    tap(10, CLOSE)
    hold(20, 475, "W")

if mode in ("hunt", "meat"):
    cat_meadow()
if mode == "hunt":
    # The first cat comes for the fox and bites (1 HP a bite at level 8).
    # The fox bites back at a steady rhythm from 11.6 s to 15.6 s: enough for
    # one cat, and over before the second cat is due (8 s after the first,
    # frame 800). The corpse lies for 5 s, past the end of the run (frame
    # 840), which sees the second cat made.
    bites(580, 780)
elif mode == "meat":
    # Bites until the cat is surely dead (no second cat is due before
    # frame 800). Its meat lands 5 units west and 5 south of where it fell,
    # beside the fox: on the fox's way south-west, give or take a cat's length.
    bites(480, 720)
    hold(725, 793, "L")      # the camera looks south-west
    # Past the meat, 8.5 units, pressing EAT all the way: the presses that
    # come while the fox passes the meat are its bites.
    hold(795, 870, "W")
    taps(800, "Canvas/EatButton", 18, 5)
    # Then round the hollow log to its north side and bite it.
    hold(905, 926, "L")      # the camera looks west
    hold(928, 978, "W")      # 6 units west: north of the log's middle
    hold(985, 1027, "J")     # the camera looks south
    hold(1030, 1090, "W")    # south until the log stops the fox, facing it
    # Three bites: two fell the log (12 HP, 6 to 10 a bite), and three
    # cannot fell the second cat (36 HP, 9 a bite at most) should it have
    # followed the fox, so no second meat lies uneaten. The pieces lie for
    # 5 s, past the end of the run (frame 1300).
    bites(1095, 1125)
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
