#!/usr/bin/env python3
# The input script of the end-to-end test (tests/e2e/data/walk_drink_eat_collect.json).
import json, sys

ev = []
def key(f, k, down): ev.append({"frame": f, "keyDown" if down else "keyUp": k})
def hold(f0, f1, k): key(f0, k, True); key(f1, k, False)
def tap(f, path): ev.append({"frame": f, "press": path}); ev.append({"frame": f + 2, "release": path})
def taps(f, path, n, every):
    for i in range(n): tap(f + i * every, path)

CLOSE = "Canvas/QuestWindow/CloseButton"
# North to the lake, over the water drops.
hold(20, 224, "W")
taps(232, "Canvas/WaterButton", 10, 5)
tap(248, "Canvas/TutorialWindow")  # the welcome read, tapped away
tap(300, CLOSE)        # "NEW TASK": find water (already counted on the way)
tap(330, CLOSE)        # "TASK COMPLETED"
hold(340, 415, "D")    # turn round: 1.5 s at 120 degrees a second
hold(420, 874, "W")    # south over the straw to the berry meadow
tap(440, CLOSE)        # "NEW TASK": straw
taps(884, "Canvas/EatButton", 12, 5)
tap(960, CLOSE)        # "TASK COMPLETED": straw
tap(990, CLOSE)        # "NEW TASK": mushrooms
hold(1000, 1220, "W")  # on south over the mushrooms
tap(1260, CLOSE)       # "TASK COMPLETED": mushrooms; the mate appears
if len(sys.argv) > 2 and sys.argv[2] == "breed":
    tap(1280, CLOSE)       # "NEW TASK": the mate
    hold(1300, 1363, "A")  # turn towards the mate (north-east)
    hold(1370, 1607, "W")
    taps(1620, "Canvas/LoveButton", 51, 4)
    tap(2300, CLOSE)       # "TASK COMPLETED": the baby
ev.sort(key=lambda e: e["frame"])
with open(sys.argv[1], "w") as f:
    f.write('{ "events": [\n')
    f.write(",\n".join("  " + json.dumps(e) for e in ev))
    f.write("\n] }\n")
